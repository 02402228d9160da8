// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <algorithm>

// What the benchmark table says of a series of runs: its median, and the
// lowest and highest as "low–high".
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline QString spread(QList<double> values, int decimals)
{
    std::sort(values.begin(), values.end());
    return QStringLiteral("%1–%2").arg(values.first(), 0, 'f', decimals).arg(values.last(), 0, 'f', decimals);
}
