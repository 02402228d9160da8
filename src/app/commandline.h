#pragma once

#include <QString>

class QCommandLineParser;

// The program's options, for the staff: where the results go.
namespace CommandLine {

struct Options
{
    bool resultsOff = false; // --senza-risultati
    QString resultsFile; // --risultati FILE, absolute; empty for the default
    QString error; // a combination the program cannot follow, in Italian
};

// Describes the options (with --help and --version) in Italian.
void describe(QCommandLineParser &parser);

// What a parser that has read the command line asks for.
Options read(const QCommandLineParser &parser);

} // namespace CommandLine
