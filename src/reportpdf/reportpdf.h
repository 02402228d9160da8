// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/reportstats.h"
#include "report/resultsreader.h"

#include <QList>
#include <QString>
#include <QStringList>

// The staff's report as an A4 PDF, in Italian: for each set of questions
// the event's figures with the histogram of the scores, the candidates in
// order of score, and the questions with their indices and flags; then how
// to read the indices and what was found in the files. Needs an
// application object with widgets (the charts are graphics items).
namespace ReportPdf {

// One results file given to the report: how many of its rows were
// counted, or why it was not read at all.
struct FileRead
{
    QString path;
    int rows = 0;
    QString problem; // empty when the file was read
};

struct Content
{
    QList<FileRead> files; // the results files given, in order
    QList<ReportStats::Event> events; // one per set of questions
    QList<ResultsReader::Notice> notices;
    int copies = 0;
    int rowsLeftOut = 0;
    QString program; // the program as the staff type it, full path, for the hint of --domande
};

// Writes the report to `path`, whole or not at all; the reason in `error`.
bool write(const QString &path, const Content &content, QString *error);

} // namespace ReportPdf
