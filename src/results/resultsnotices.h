// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class ResultsRecord;

// What the staff are told about the results file, always from the cover,
// between two candidates.
namespace ResultsNotices {

// What the staff are told at start-up, with the cover on view: that the
// file cannot be opened for appending, or what became of rows an earlier
// session left waiting (written now, or still waiting). Empty when there is
// nothing to tell. Opens the file to find out; the program goes on either way.
QString atStart(ResultsRecord &results);

// The text of that notice when the file cannot be opened, with where the
// rows wait meanwhile.
QString startText(const ResultsRecord &results);

// What became of rows an earlier session left waiting; empty when none.
QString earlierText(const ResultsRecord &results);

// The question asked when the program is to end with rows still unwritten:
// how many, where they should go and why they cannot, and where they are
// kept meanwhile (or that "No" loses the ones held only in memory).
QString endText(const ResultsRecord &results);

// Once per start, the first time the results file's file system is found
// unsafe: what is wrong, where the rows wait, and how to mount a share so
// that it can be written. Empty at every other call.
QString unsafeOnce(ResultsRecord &results);

inline const QString title = QStringLiteral("Risultati");

} // namespace ResultsNotices
