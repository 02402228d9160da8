// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
class ResultsRecord;
struct Services;

// What the staff are told about the results file, always from the cover,
// between two candidates.
namespace ResultsNotices {

// At start-up, with the cover on view: a notice when the file cannot be
// opened for appending, or when rows of an earlier session were found
// waiting (written now, or still waiting). The program goes on either way.
void atStart(Services &services, QWidget *cover);

// The text of that notice when the file cannot be opened, with where the
// rows wait meanwhile.
QString startText(const ResultsRecord &results);

// What became of rows an earlier session left waiting; empty when none.
QString earlierText(const ResultsRecord &results);

// The question asked when the program is to end with rows still unwritten:
// how many, where they should go and why they cannot, and where they are
// kept meanwhile (or that "No" loses the ones held only in memory).
QString endText(const ResultsRecord &results);

inline const QString title = QStringLiteral("Risultati");

} // namespace ResultsNotices
