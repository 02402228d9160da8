// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

class DocumentOpener;

// --rapporto: the staff's report from the results files, as a PDF beside
// the first of them (then opened in the system's viewer) or where --uscita
// says. What was found in the files goes to `err`, file and line named.
namespace ReportCommand {

struct Request
{
    QStringList files; // absolute; empty for the default results file
    QString output; // absolute; empty for beside the first file
    QString questions; // --domande: the question file the rows name
};

// The PDF's path when none is given: "gara-rapporto.pdf" beside "gara.csv".
QString defaultOutput(const QString &firstFile);

// 0 when the report is written; 1 when it cannot be, or when no row could
// be read (then the PDF is written all the same, saying why). Needs the application object, with widgets.
int run(const Request &request, DocumentOpener &viewer, std::FILE *out, std::FILE *err);

} // namespace ReportCommand
