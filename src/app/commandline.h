// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/questionoptions.h"

#include <QString>

#include <memory>

class QCommandLineParser;
class ResultsRecord;

// The program's options, for the staff: where the results go.
namespace CommandLine {

struct Options
{
    bool help = false; // -h, --help: the program shows the options and ends
    bool resultsOff = false; // --senza-risultati
    QString resultsFile; // --risultati FILE, absolute; empty for the default
    QString error; // a combination the program cannot follow, in Italian
    QuestionOptions::Choice questions; // --domande, --verifica-domande, --esporta-domande
};

// Describes the options (with --help and --version) in Italian.
void describe(QCommandLineParser &parser);

// What a parser that has read the command line asks for.
Options read(const QCommandLineParser &parser);

// The record the options choose: the file named, or risultati.csv in the
// program's data folder (made when missing), or none at all.
std::unique_ptr<ResultsRecord> resultsRecord(const Options &options);

} // namespace CommandLine
