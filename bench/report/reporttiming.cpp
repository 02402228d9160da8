// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporttiming.h"

#include "../startup/figures.h"
#include "../startup/spawn.h"
#include "../startup/table.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

#include <sys/wait.h>

namespace ReportTiming {

namespace {
// The wall time of one run to its end, in milliseconds; none when it could
// not start or failed.
std::optional<double> timed(const QStringList &arguments, const QByteArrayList &environment)
{
    QByteArrayList argv;
    for (const QString &a : arguments)
        argv.append(a.toLocal8Bit());
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = Spawn::start(argv, environment);
    if (child <= 0)
        return std::nullopt;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

bool addRows(Table &table, const Programs &programs, int runs, QString *error)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("100.csv"));
    const QString large = dir.filePath(QStringLiteral("10000.csv"));
    const QString pdf = dir.filePath(QStringLiteral("rapporto.pdf"));
    // No display: the report needs none, and runs offscreen with or without.
    const QByteArrayList environment = Spawn::environmentFor({});
    if (!timed({programs.rows, QStringLiteral("100"), small}, environment)
        || !timed({programs.rows, QStringLiteral("10000"), large}, environment)) {
        *error = QStringLiteral("%1 could not write the results files").arg(programs.rows);
        return false;
    }
    const QStringList report{programs.program, QStringLiteral("--rapporto"), small,
                             QStringLiteral("--uscita"), pdf};
    const QStringList floor{programs.floor, pdf};
    const QStringList year{programs.program, QStringLiteral("--rapporto"), large, QStringLiteral("--uscita"),
                           pdf};
    QList<double> ours;
    QList<double> bare;
    QList<double> big;
    // One discarded run of each fills the caches; then ABBA.
    for (int i = -1; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool oursNow = (k == 0) == (i % 2 == 0);
            const std::optional<double> ms = timed(oursNow ? report : floor, environment);
            if (!ms) {
                *error = QStringLiteral("%1 failed").arg((oursNow ? report : floor).join(u' '));
                return false;
            }
            if (i >= 0)
                (oursNow ? ours : bare).append(*ms);
        }
        const std::optional<double> ms = timed(year, environment);
        if (!ms) {
            *error = QStringLiteral("%1 failed").arg(year.join(u' '));
            return false;
        }
        if (i >= 0)
            big.append(*ms);
    }
    const double bigMs = median(big);
    table.addRow({QStringLiteral("report of 10,000 rows to a written PDF (median)"),
                  QStringLiteral("%1 ms").arg(bigMs, 0, 'f', 1), QString(), QString(),
                  QStringLiteral("≤ 1000 ms (%1)").arg(bigMs <= 1000 ? u"met" : u"MISSED"),
                  QStringLiteral("range %1 ms; the whole program, %2 runs").arg(spread(big, 1)).arg(runs)});
    const double oursMs = median(ours);
    const double floorMs = median(bare);
    const double ratio = oursMs / floorMs;
    table.addRow({QStringLiteral("report of 100 rows against an empty PDF (median)"),
                  QStringLiteral("%1 ms").arg(oursMs, 0, 'f', 1),
                  QStringLiteral("%1 ms").arg(floorMs, 0, 'f', 1),
                  QStringLiteral("%1×").arg(ratio, 0, 'f', 2),
                  QStringLiteral("≤ 1.20× (%1)").arg(ratio <= 1.2 ? u"met" : u"MISSED"),
                  QStringLiteral("range %1 ms, floor %2 ms; floor: bench/floor/floorpdf.cpp")
                          .arg(spread(ours, 1), spread(bare, 1))});
    return true;
}

} // namespace ReportTiming
