// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class ResultsRecord;

// What the staff are told about the results file, always from the cover,
// between two candidates.
namespace ResultsNotices {

// The notice at start-up when the file cannot be opened for appending.
QString startText(const ResultsRecord &results);

// The question asked when the program is to end with rows still unwritten:
// how many, where and why.
QString endText(const ResultsRecord &results);

inline const QString title = QStringLiteral("Risultati");

} // namespace ResultsNotices
