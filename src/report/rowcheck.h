// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/resultsreader.h"

#include <QList>

struct QuestionSet;

// The rows of one set of questions held against that set's own key: a
// row's counts must be what its letters give, each of its questions one of
// the set's. A row that fails (a figure typed over in a spreadsheet, a row
// made up by hand) is named and left out, never counted or ranked.
namespace RowCheck {

// The rows of `rows` that `questions` does not contradict, in their order;
// each other one becomes an error in `reading`'s notices and is counted
// among its rows left out.
QList<ResultsReader::Row> againstKey(QList<ResultsReader::Row> rows, const QuestionSet &questions,
                                     ResultsReader::Reading &reading);

} // namespace RowCheck
