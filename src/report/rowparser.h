// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/csvrecords.h"
#include "report/resultsreader.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One line of a results file made a row of the report, by the layout of
// the rows (results/resultrow.h) for the positions its header named: every
// field read as this program and a spreadsheet's save write it, the counts
// and score held against the line's own answers.
namespace RowParser {

struct Parsed
{
    std::optional<ResultsReader::Row> row; // none when the line is left out
    QString error; // then why, in Italian
    QStringList warnings; // read all the same
};

Parsed parse(const CsvRecords::Record &record, int positions);

// The positions of a line met with no header before it, from its width.
int guessPositions(const QStringList &fields);

// The time of the test's end: as written (with its offset from UTC), or as
// a spreadsheet that read it as a date saves it back; invalid otherwise.
QDateTime readTime(const QString &text);

} // namespace RowParser
