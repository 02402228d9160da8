// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a results file of N tests of the built-in questions, as the
// program writes them, for the report's benchmark:
//   report_rows N FILE
#include "support/eventrows.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: report_rows N FILE\n", stderr);
        return 2;
    }
    const int n = QString::fromLocal8Bit(argv[1]).toInt();
    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // The same rows for the same N, run after run.
    QRandomGenerator random{quint32(n)};
    file.write("\xEF\xBB\xBF");
    file.write(ResultRow::header().toUtf8());
    for (int i = 0; i < n; ++i)
        file.write(EventRows::row(EventRows::randomTest(random, i, 0.3 + 0.6 * random.generateDouble()))
                           .toUtf8());
    return file.commit() ? 0 : 1;
}
