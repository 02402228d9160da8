// SPDX-License-Identifier: GPL-3.0-or-later
#include "microbenchmarks.h"

#include "table.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
// The figures Google Benchmark reports for every run, which are not counters.
bool isCounter(const QString &key)
{
    // Built once, on the first call. A numeric key missing from this list shows up among a row's
    // notes, and a counter that shares a name with an entry here is left out of them.
    static const QStringList fixed{QStringLiteral("name"),
                                   QStringLiteral("family_index"),
                                   QStringLiteral("per_family_instance_index"),
                                   QStringLiteral("run_name"),
                                   QStringLiteral("run_type"),
                                   QStringLiteral("repetitions"),
                                   QStringLiteral("repetition_index"),
                                   QStringLiteral("threads"),
                                   QStringLiteral("iterations"),
                                   QStringLiteral("real_time"),
                                   QStringLiteral("cpu_time"),
                                   QStringLiteral("time_unit"),
                                   QStringLiteral("label"),
                                   QStringLiteral("aggregate_name"),
                                   QStringLiteral("aggregate_unit"),
                                   QStringLiteral("error_occurred"),
                                   QStringLiteral("error_message")};
    return !fixed.contains(key);
}

// Two decimals below 10, one from 10 upwards: 3.14159 with "us" gives "3.14 µs", 42.678 gives
// "42.7 µs". The digits are chosen before rounding, so 9.996 comes out as "10.00". The value is
// never converted; only the spelling of "us" changes.
QString time(double value, const QString &unit)
{
    return QStringLiteral("%1 %2")
            .arg(value, 0, 'f', value < 10 ? 2 : 1)
            .arg(unit == u"us" ? QStringLiteral("µs") : unit);
}

// Google Benchmark writes a run's counters as plain members beside its own figures, so they are
// found by elimination: numbers whose key isCounter() does not exclude. Empty when the run has
// none.
QString counters(const QJsonObject &run)
{
    QStringList notes;
    for (auto it = run.begin(); it != run.end(); ++it) {
        // Six significant digits, so 1234567 becomes 1.23457e+06.
        if (isCounter(it.key()) && it.value().isDouble())
            notes.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value().toDouble(), 0, 'g', 6));
    }
    return notes.join(QStringLiteral(", "));
}
} // namespace

bool MicroBenchmarks::addRows(Table &table, const QString &program, const QStringList &arguments,
                              QString *error)
{
    QProcess process;
    // Starting from this process's environment keeps PATH and the like; the offscreen platform
    // replaces an inherited choice, so a Qt benchmark needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    // Only standard output is kept for parsing; the program's errors go straight to this process's
    // standard error and cannot mix with the JSON.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, QStringList{QStringLiteral("--benchmark_format=json")} + arguments);
    // Waits without a time limit; false here includes a program that could not start. The exit
    // status comes before the code, which means something only after a normal exit.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2").arg(program, process.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument report = QJsonDocument::fromJson(process.readAllStandardOutput(), &parseError);
    if (report.isNull()) {
        *error = QStringLiteral("%1 wrote no JSON report: %2").arg(program, parseError.errorString());
        return false;
    }
    // Absent members turn into empty values rather than failures: a report without "benchmarks"
    // adds no rows and still returns true.
    const QJsonArray runs = report.object().value(QStringLiteral("benchmarks")).toArray();
    for (const QJsonValue &value : runs) {
        const QJsonObject run = value.toObject();
        const QString name = run.value(QStringLiteral("name")).toString();
        // A benchmark that reported an error gets a row with its message in place of figures, and
        // the remaining runs are still read.
        if (run.value(QStringLiteral("error_occurred")).toBool()) {
            table.addRow({name, QStringLiteral("error"), QString(), QString(), QString(),
                          run.value(QStringLiteral("error_message")).toString()});
            continue;
        }
        const QString unit = run.value(QStringLiteral("time_unit")).toString();
        QStringList notes{
                QStringLiteral("cpu %1").arg(time(run.value(QStringLiteral("cpu_time")).toDouble(), unit))};
        if (const QString more = counters(run); !more.isEmpty())
            notes.append(more);
        // The two blank cells keep the label fifth and the notes sixth, where the error row has
        // its message too.
        table.addRow({name, time(run.value(QStringLiteral("real_time")).toDouble(), unit), QString(),
                      QString(), run.value(QStringLiteral("label")).toString(),
                      notes.join(QStringLiteral("; "))});
    }
    return true;
}
