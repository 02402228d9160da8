// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Where the staff's report may be written. A report replaces only a report
// of this program's own: whatever else sits at the path (a results file, a
// spreadsheet, another program's PDF) may be the only record of an event.
// The file is told by what it holds, never by its name, and through any
// links to the file they lead to.
namespace ReportOutput {

// The PDF's creator, as the report's metadata carries it and as the check
// below looks for it. Plain ASCII without parentheses: the PDF writes it
// as UTF-16 with no escapes, so the bytes can be matched as they stand.
QString creator();

// Whether `head`, the start of a file, is a report this program wrote.
bool isReport(const QByteArray &head);

struct Check
{
    QString why; // empty when the report may be written at the path; else why not, in Italian
    QString instead; // then a free name beside it, as a native path
};

// Whether the report may go to `path`.
Check check(const QString &path);

} // namespace ReportOutput
