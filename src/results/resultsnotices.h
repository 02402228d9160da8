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
// opened for appending. The program goes on either way.
void atStart(Services &services, QWidget *cover);

// The text of that notice.
QString startText(const ResultsRecord &results);

// The question asked when the program is to end with rows still unwritten:
// how many, where and why.
QString endText(const ResultsRecord &results);

inline const QString title = QStringLiteral("Risultati");

} // namespace ResultsNotices
