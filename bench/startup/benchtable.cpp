// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the program's benchmark table: start-up and peak memory against the
// floor program, measured from outside on a private X display, then every
// Google Benchmark micro-benchmark of quiz_bench. Targets are reported here,
// never asserted.
//
//   bench_table [--runs N] [--display :N] [--program PATH] [--floor PATH]
//               [--micro PATH] [--no-micro] [-- options for quiz_bench]
#include "../report/reporttiming.h"
#include "benchsession.h"
#include "figures.h"
#include "firstpaintprobe.h"
#include "microbenchmarks.h"
#include "spawn.h"
#include "table.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {
// The defaults measure a full run on a private display with the paths the build supplies. An empty
// display is what makes main start a session of its own.
struct Options
{
    // An odd count makes the median one of the measured values instead of the mean of two: of 41
    // sorted runs it is the 21st.
    int runs = 41;
    QByteArray display; // empty: a private Xvfb
    QByteArray program = QUIZ_PROGRAM;
    QByteArray floor = QUIZ_FLOOR;
    QByteArray micro = QUIZ_MICRO;
    bool withMicro = true;
    // Handed on as given to the micro-benchmarks, everything after "--".
    QStringList microArguments;
};

// Fills options from args, skipping the program's own name at index 0. An option that needs a
// value and stands last fails its hasValue test, falls through to the last branch and is reported
// as unknown, which makes main return 2.
bool parse(const QStringList &args, Options *options)
{
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        // toInt gives 0 for text that is no number, so "--runs abc" and "--runs 0" both end as one
        // run. The series are thus never empty when their median is taken.
        if (a == u"--runs" && hasValue)
            options->runs = std::max(1, args[++i].toInt());
        else if (a == u"--display" && hasValue)
            options->display = args[++i].toLocal8Bit();
        else if (a == u"--program" && hasValue)
            options->program = args[++i].toLocal8Bit();
        else if (a == u"--floor" && hasValue)
            options->floor = args[++i].toLocal8Bit();
        else if (a == u"--micro" && hasValue)
            options->micro = args[++i].toLocal8Bit();
        else if (a == u"--no-micro")
            options->withMicro = false;
        else if (a == u"--") {
            // What follows "--" is not examined here, so options of the micro-benchmarks cannot be
            // mistaken for unknown ones.
            options->microArguments = args.mid(i + 1);
            break;
        } else {
            std::fprintf(stderr, "bench_table: unknown option %s\n", qPrintable(a));
            return false;
        }
    }
    return true;
}

// The figures of one program over the counted runs. The three lists grow together, so the same
// index means the same run; median and spread need at least one entry in each.
struct Series
{
    QList<double> milliseconds;
    QList<double> cpuMilliseconds;
    QList<double> megabytes;
};

// A command line and where its samples go. The series is not owned: it must outlive the measuring,
// as main's local ones do.
struct Measured
{
    QByteArrayList argv;
    Series *series;
};

// The programs in turn, the order reversed every round (ABBA, ABCCBA) so
// that a drift of the machine during the run weighs on all alike. One
// discarded run of each first fills the page and font caches, and the
// program's own cache of a checked question file.
bool measureStartUp(FirstPaintProbe &probe, const Options &options, const QByteArrayList &environment,
                    const QList<Measured> &programs)
{
    QString error;
    // Round -1 is the discarded one, so a program is started runs + 1 times.
    for (int i = -1; i < options.runs; ++i) {
        for (qsizetype k = 0; k < programs.size(); ++k) {
            // In C++ -1 % 2 is -1, not 0, so the discarded round runs backwards like the odd ones.
            // With four programs the order is DCBA (discarded), ABCD, DCBA, ABCD.
            const Measured &now = programs.at(i % 2 == 0 ? k : programs.size() - 1 - k);
            // Each program has ten seconds to paint. On success the probe has already killed and
            // reaped it, so no two measured programs run side by side.
            const std::optional<FirstPaintProbe::Sample> sample
                    = probe.measure(now.argv, environment, 10000, &error);
            if (!sample) {
                std::fprintf(stderr, "bench_table: %s\n", qPrintable(error));
                // One failed start gives up the whole measurement, since the series would no
                // longer hold the same number of runs for each program.
                return false;
            }
            if (i >= 0) {
                now.series->milliseconds.append(sample->milliseconds);
                // User and system time together, counted from the start until the probe killed the
                // program.
                now.series->cpuMilliseconds.append(sample->cpuMilliseconds);
                now.series->megabytes.append(sample->peakMegabytes);
            }
            // Lets the window manager forget the window just closed.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    }
    return true;
}

// The built-in bank as the staff export it, in `folder`: what --domande
// reads in the start-up measured with it.
QByteArray exportBank(const Options &options, const QString &folder, QString *error)
{
    const QString path = folder + QStringLiteral("/interne.gift");
    QProcess exporter;
    exporter.start(QString::fromLocal8Bit(options.program), {QStringLiteral("--esporta-domande"), path});
    // waitForFinished is also false when the program could not start or is still running after 30
    // seconds, so those cases end here too.
    if (!exporter.waitForFinished(30000) || exporter.exitStatus() != QProcess::NormalExit
        || exporter.exitCode() != 0) {
        *error = QStringLiteral("cannot export the built-in questions: %1")
                         .arg(QString::fromLocal8Bit(exporter.readAllStandardError()));
        // An empty path is the sign of failure that main tests for.
        return {};
    }
    // The file lives only as long as the folder, which main keeps until all start-ups are
    // measured.
    return path.toLocal8Bit();
}

void addQuestionsRow(Table &table, const Series &withFile, const Series &ours)
{
    const double withMs = median(withFile.milliseconds);
    const double oursMs = median(ours.milliseconds);
    // Both medians come from the same alternating rounds. For 210 ms with the file and 200 ms
    // without, the ratio is 1.05 and the target is met; the verdict uses the unrounded ratio, not
    // the two decimals printed.
    const double ratio = withMs / oursMs;
    table.addRow({QStringLiteral("start-up with --domande on the bank's export (median)"),
                  QStringLiteral("%1 ms").arg(withMs, 0, 'f', 1),
                  QStringLiteral("%1 ms without").arg(oursMs, 0, 'f', 1),
                  QStringLiteral("%1×").arg(ratio, 0, 'f', 2),
                  QStringLiteral("≤ 1.20× without (%1)").arg(ratio <= 1.20 ? u"met" : u"MISSED"),
                  QStringLiteral("range %1 ms; cpu %2 ms, without %3 ms; the file measured once, then "
                                 "from the program's cache")
                          .arg(spread(withFile.milliseconds, 1))
                          .arg(median(withFile.cpuMilliseconds), 0, 'f', 1)
                          .arg(median(ours.cpuMilliseconds), 0, 'f', 1)});
}

// The kiosk's start-up, to the cover's first paint over the backdrops.
void addKioskRow(Table &table, const Series &kiosk, const Series &ours)
{
    const double kioskMs = median(kiosk.milliseconds);
    const double oursMs = median(ours.milliseconds);
    const double ratio = kioskMs / oursMs;
    // The third cell, under the floor's heading, holds the plain start-up here, because the kiosk
    // is compared with the same program without the option.
    table.addRow({QStringLiteral("start-up with --chiosco (median)"), QStringLiteral("%1 ms").arg(kioskMs, 0, 'f', 1),
                  QStringLiteral("%1 ms without").arg(oursMs, 0, 'f', 1), QStringLiteral("%1×").arg(ratio, 0, 'f', 2),
                  QStringLiteral("≤ 1.20× without (%1)").arg(ratio <= 1.20 ? u"met" : u"MISSED"),
                  QStringLiteral("range %1 ms; cpu %2 ms, without %3 ms; one backdrop on the one monitor")
                          .arg(spread(kiosk.milliseconds, 1))
                          .arg(median(kiosk.cpuMilliseconds), 0, 'f', 1)
                          .arg(median(ours.cpuMilliseconds), 0, 'f', 1)});
}

// The staff's code the kiosk needs, set in the session's own folders.
bool setStaffCode(const Options &options, const QByteArrayList &environment, QString *error)
{
    QProcess setter;
    // Starts empty, so the setter sees just the variables of the list, the same ones the measured
    // programs get.
    QProcessEnvironment env;
    for (const QByteArray &variable : environment) {
        // Only the first '=' separates name and value. A bus address such as unix:path=/tmp/bus
        // has one of its own, which must stay in the value.
        const qsizetype equals = variable.indexOf('=');
        env.insert(QString::fromLocal8Bit(variable.left(equals)), QString::fromLocal8Bit(variable.mid(equals + 1)));
    }
    setter.setProcessEnvironment(env);
    setter.start(QString::fromLocal8Bit(options.program), {QStringLiteral("--imposta-codice")});
    // QProcess buffers the line until the program is running. Closing the channel afterwards lets
    // the data go out first and then gives the program an end of input, so it cannot wait for
    // more.
    setter.write("codice-del-banco\n");
    setter.closeWriteChannel();
    if (!setter.waitForFinished(60000) || setter.exitStatus() != QProcess::NormalExit || setter.exitCode() != 0) {
        *error = QStringLiteral("cannot set the staff's code: %1").arg(QString::fromLocal8Bit(setter.readAllStandardError()));
        return false;
    }
    return true;
}

// Adds two rows against the floor program: time is judged by ratio, memory by difference.
void addStartUpRows(Table &table, const Series &ours, const Series &floor)
{
    const double oursMs = median(ours.milliseconds);
    const double floorMs = median(floor.milliseconds);
    const double ratio = oursMs / floorMs;
    table.addRow({QStringLiteral("start-up to the cover's first paint (median)"),
                  QStringLiteral("%1 ms").arg(oursMs, 0, 'f', 1),
                  QStringLiteral("%1 ms").arg(floorMs, 0, 'f', 1),
                  QStringLiteral("%1×").arg(ratio, 0, 'f', 2),
                  QStringLiteral("≤ 1.05× (%1)").arg(ratio <= 1.05 ? u"met" : u"MISSED"),
                  QStringLiteral("range %1 ms, floor %2 ms; cpu %3 ms, floor %4 ms")
                          .arg(spread(ours.milliseconds, 1), spread(floor.milliseconds, 1))
                          .arg(median(ours.cpuMilliseconds), 0, 'f', 1)
                          .arg(median(floor.cpuMilliseconds), 0, 'f', 1)});
    const double oursMb = median(ours.megabytes);
    const double floorMb = median(floor.megabytes);
    const double extra = oursMb - floorMb;
    table.addRow({QStringLiteral("peak resident memory (median)"),
                  QStringLiteral("%1 MB").arg(oursMb, 0, 'f', 1),
                  QStringLiteral("%1 MB").arg(floorMb, 0, 'f', 1),
                  QStringLiteral("%1%2 MB").arg(extra >= 0 ? u"+" : u"").arg(extra, 0, 'f', 1),
                  QStringLiteral("≤ floor + 10 MB (%1)").arg(extra <= 10 ? u"met" : u"MISSED"),
                  QStringLiteral("range %1 MB, floor %2 MB")
                          .arg(spread(ours.megabytes, 1), spread(floor.megabytes, 1))});
}
} // namespace

// Returns 2 for bad options and 1 when something failed. Progress and errors go to stderr, so
// stdout carries only the table and its legend.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(QCoreApplication::arguments(), &options))
        return 2;

    QString error;
    // Declared before the probe, so it is destroyed after it: the probe disconnects while the
    // private display still runs.
    BenchSession session;
    QByteArray display = options.display;
    QByteArrayList sessionEnvironment{"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"};
    QString where = QStringLiteral("display %1").arg(QString::fromLocal8Bit(display));
    if (display.isEmpty()) {
        if (!session.start(&error)) {
            std::fprintf(stderr, "bench_table: %s\n", qPrintable(error));
            return 1;
        }
        display = session.display();
        sessionEnvironment = session.environment();
        where = session.description();
    }
    const QByteArrayList environment = Spawn::environmentFor(sessionEnvironment);
    FirstPaintProbe probe(display);
    // The probe's constructor cannot report failure and stops early without a display or DAMAGE,
    // so this must pass before the first measure.
    if (!probe.isReady(&error)) {
        std::fprintf(stderr, "bench_table: %s\n", qPrintable(error));
        return 1;
    }

    // Holds the exported questions and the configuration folder, both read by the measured
    // programs, and removes them when main ends.
    const QTemporaryDir files;
    const QByteArray questions = exportBank(options, files.path(), &error);
    if (questions.isEmpty()) {
        std::fprintf(stderr, "bench_table: %s\n", qPrintable(error));
        return 1;
    }

    // The staff's code the kiosk needs, in a folder of the bench's own
    // rather than the user's; every program measured gets the same.
    QByteArrayList measuredEnvironment;
    // An inherited entry is dropped first, so that the name occurs once and the bench's folder is
    // the one found.
    for (const QByteArray &variable : environment) {
        if (!variable.startsWith("XDG_CONFIG_HOME="))
            measuredEnvironment.append(variable);
    }
    measuredEnvironment.append("XDG_CONFIG_HOME=" + QFile::encodeName(files.path()) + "/config");
    if (!setStaffCode(options, measuredEnvironment, &error)) {
        std::fprintf(stderr, "bench_table: %s\n", qPrintable(error));
        return 1;
    }

    // Filled through the pointers given to measureStartUp, and read only after it has succeeded.
    Series ours;
    Series floor;
    Series withQuestions;
    Series inKiosk;
    std::fprintf(stderr, "bench_table: %d start-ups of each program on %s...\n", options.runs,
                 qPrintable(where));
    // With the default 41 runs this makes 42 rounds of four programs, 168 starts.
    if (!measureStartUp(probe, options, measuredEnvironment,
                        {{{options.program}, &ours},
                         {{options.floor}, &floor},
                         {{options.program, "--domande", questions}, &withQuestions},
                         {{options.program, "--chiosco"}, &inKiosk}}))
        return 1;

    // The rows built in this program give their six cells in this order.
    Table table({QStringLiteral("Measure"), QStringLiteral("quiz-informatica"), QStringLiteral("floor"),
                 QStringLiteral("compared"), QStringLiteral("target"), QStringLiteral("notes")});
    addStartUpRows(table, ours, floor);
    addQuestionsRow(table, withQuestions, ours);
    addKioskRow(table, inKiosk, ours);
    // A run of the 10,000 rows takes half a second: fewer runs than the
    // start-up's.
    const int reportRuns = std::min(options.runs, 21);

    // From here on a failure is remembered in the exit status but no longer keeps the table from
    // being printed.
    int status = 0;
    std::fprintf(stderr, "bench_table: the staff's report, %d runs...\n", reportRuns);
    // A program without the report (an older build given with --program)
    // still gets the rest of the table.
    if (!ReportTiming::addRows(table,
                               {QString::fromLocal8Bit(options.program), QStringLiteral(QUIZ_FLOOR_PDF),
                                QStringLiteral(QUIZ_REPORT_ROWS)},
                               reportRuns, &error)) {
        // No report row is in the table then: addRows finishes all its measuring before it adds
        // the first one.
        std::fprintf(stderr, "bench_table: %s\n", qPrintable(error));
        status = 1;
    }
    if (options.withMicro) {
        std::fprintf(stderr, "bench_table: micro-benchmarks...\n");
        if (!MicroBenchmarks::addRows(table, QString::fromLocal8Bit(options.micro), options.microArguments,
                                      &error)) {
            std::fprintf(stderr, "bench_table: %s\n", qPrintable(error));
            status = 1;
        }
    }
    std::printf("Start-up: %d runs of each program, alternating, on %s; first paint seen through X DAMAGE.\n"
                "Report: the whole program to its end, PDF written, against a bare Qt program's empty PDF.\n"
                "Micro-benchmarks: Google Benchmark, offscreen.\n\n",
                options.runs, qPrintable(where));
    // Written as UTF-8 whatever the locale, because the cells contain signs such as × and ≤.
    std::fputs(table.toText().toUtf8().constData(), stdout);
    return status;
}
