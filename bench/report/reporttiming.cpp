// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporttiming.h"

#include "../startup/figures.h"
#include "../startup/spawn.h"
#include "../startup/table.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

#include <sys/resource.h>
#include <sys/time.h>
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

// The peak resident memory of one run, in kB, as the kernel counted it
// for the child (ru_maxrss); none when it could not start or failed.
std::optional<long> peakKb(const QStringList &arguments, const QByteArrayList &environment)
{
    QByteArrayList argv;
    for (const QString &a : arguments)
        argv.append(a.toLocal8Bit());
    const pid_t child = Spawn::start(argv, environment);
    if (child <= 0)
        return std::nullopt;
    int status = 0;
    struct rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return usage.ru_maxrss;
}

qint64 sizeOf(const QString &path)
{
    return QFileInfo(path).size();
}

// The report's peak memory: for 10,000 rows (target under 100 MB), and how
// it grows from there to 50,000, per byte of the rows added (target at most
// the rows' own bytes, a slope of 1).
bool addMemoryRows(Table &table, const Programs &programs, const QTemporaryDir &dir,
                   const QByteArrayList &environment, QString *error)
{
    const QString pdf = dir.filePath(QStringLiteral("memoria.pdf"));
    QList<std::pair<qint64, long>> measured; // file bytes, peak kB
    for (const int rows : {10000, 50000}) {
        const QString file = dir.filePath(QStringLiteral("m%1.csv").arg(rows));
        if (!timed({programs.rows, QString::number(rows), file}, environment)) {
            *error = QStringLiteral("%1 could not write %2").arg(programs.rows, file);
            return false;
        }
        // The least of three runs: what the report needs, not what the
        // allocator happened to keep.
        std::optional<long> least;
        for (int i = 0; i < 3; ++i) {
            const std::optional<long> kb = peakKb(
                    {programs.program, QStringLiteral("--rapporto"), file, QStringLiteral("--uscita"), pdf},
                    environment);
            if (!kb) {
                *error = QStringLiteral("the report of %1 failed").arg(file);
                return false;
            }
            least = least ? std::min(*least, *kb) : *kb;
        }
        measured.append({sizeOf(file), *least});
    }
    const double mb10k = measured[0].second / 1024.0;
    table.addRow({QStringLiteral("report of 10,000 rows: peak memory (RSS)"),
                  QStringLiteral("%1 MB").arg(mb10k, 0, 'f', 1), QString(), QString(),
                  QStringLiteral("< 100 MB (%1)").arg(mb10k < 100 ? u"met" : u"MISSED"),
                  QStringLiteral("least of 3 runs; the file is %1 MB")
                          .arg(measured[0].first / 1048576.0, 0, 'f', 1)});
    const double slope = double(measured[1].second - measured[0].second) * 1024.0
            / double(measured[1].first - measured[0].first);
    table.addRow({QStringLiteral("report's peak memory per byte of rows, 10,000 to 50,000 rows"),
                  QStringLiteral("%1×").arg(slope, 0, 'f', 2), QString(), QString(),
                  QStringLiteral("≤ 1.00× (%1)").arg(slope <= 1.0 ? u"met" : u"MISSED"),
                  QStringLiteral("peak %1 MB for 50,000 rows (%2 MB of file)")
                          .arg(measured[1].second / 1024.0, 0, 'f', 1)
                          .arg(measured[1].first / 1048576.0, 0, 'f', 1)});
    return true;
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
    // The floor's PDF is another program's, which the report never replaces.
    const QStringList floor{programs.floor, dir.filePath(QStringLiteral("vuoto.pdf"))};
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
    if (!addMemoryRows(table, programs, dir, environment, error))
        return false;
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
