// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/questionoptions.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QCommandLineParser;
class ResultsRecord;

// The program's options, for the staff: where the results go, and which
// questions the test asks. Every option
// is one row of the table in commandline.cpp: its names, its help, its value
// and the check that value gets, and where it lands in Options.
namespace CommandLine {

struct Options
{
    bool help = false; // -h, --help: the program shows the options and ends
    bool version = false; // -v, --version: the program shows its version and ends
    bool resultsOff = false; // --senza-risultati
    QString resultsFile; // --risultati FILE, absolute; empty for the default
    QString resultsFolder; // --cartella-risultati DIR, absolute: this PC's own file there
    QString error; // what the program cannot follow, in Italian
    QString helpText; // with help: the options, as --help shows them
    QuestionOptions::Choice questions; // --domande, --verifica-domande, --esporta-domande
    bool report = false; // --rapporto: the staff's report, with no window
    QStringList reportFiles; // the results files after --rapporto, absolute; none for the default
    QString reportOutput; // --uscita FILE, absolute; empty: beside the first file, then opened
    bool reportWindow = false; // --finestra: the report's outcome in a window too, as the menu asks
    bool chiosco = false; // --chiosco: the kiosk, left only with the staff's code
    bool impostaCodice = false; // --imposta-codice: sets the staff's code, with no window
    int minuti = 0; // --minuti N, 1 to minutesAtMost; 0 when not given: the rules' minutes

    // The command opens no window: it runs where there is no display.
    bool opensNoWindow() const
    {
        return (report && !reportWindow) || impostaCodice || questions.opensNoWindow();
    }
};

// The most minutes --minuti gives a test.
inline constexpr int minutesAtMost = 240;

// Describes the options (with --help and --version) in Italian, and the
// toolkit's own options (-platform, -display ...) hidden from the help.
void describe(QCommandLineParser &parser);

// What a parser that has read the command line asks for: each option given
// at most once, a file's path one that can be a file. Words that are not
// options are left to the caller.
Options read(const QCommandLineParser &parser);

// The whole command line (the program's name first), words that are not
// options included, which the program takes none of.
Options parse(const QStringList &arguments);

// The command line as the system gave it to main, before any application
// object exists.
QStringList arguments(int argc, char **argv);

// Answers --help, --version and every mistake in the options that `first`
// (parse(arguments(argc, argv))) found, printing them and giving the exit
// status, before any window system is asked for: they work without a
// display. Nothing when the program is to start. The application's name
// and version must be set.
std::optional<int> answerBeforeStart(const Options &first, int &argc, char **argv);

// The options again as words of a command line, each file's path absolute:
// what a desktop session starts the program with after a logout.
QStringList restartOptions(const Options &options);

// The record the options choose: the file named, this PC's own file in the
// folder named, or risultati.csv in the program's data folder (made when
// missing), or none at all.
std::unique_ptr<ResultsRecord> resultsRecord(const Options &options);

// The results file of this PC in a lab's shared folder: "risultati-" and
// the PC's name, kept to what any file system takes in a name.
QString resultsFileIn(const QString &folder, const QString &computer);

} // namespace CommandLine
