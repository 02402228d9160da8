// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

class DocumentOpener;
class MessageBoxes;

// --rapporto: the staff's report from the results files, as a PDF beside
// the first of them (then opened in the system's viewer) or where --uscita
// says. What was found in the files goes to `err`, file and line named.
namespace ReportCommand {

struct Request
{
    QStringList files; // absolute, files or folders; empty for the default results file
    QString output; // absolute; empty for beside the first file
    QString questions; // --domande: the question file the rows name
    bool windows = false; // the outcome in a window too, as tell() shows it: the menu's action
};

// How a report went, for the staff who asked from the menu and see no
// terminal.
struct Outcome
{
    enum class Kind {
        Opened, // written and handed to the viewer
        Written, // written where --uscita said, not opened
        NotOpened, // written, but nothing opened it
        NoResults, // the default results file does not exist yet
        Refused, // not written: the path holds something else, or it cannot be written
    };
    Kind kind = Kind::Refused;
    int status = 1; // the command's exit status
    QString pdf; // the report's path, native
    QString text; // what happened, in Italian, whole sentences
    QString unread; // the files given that could not be read, and why, as a sentence; empty when none
};

// The files to read: each file given, and for a folder (a lab's, one file
// per PC) every .csv file in it, in the order of their names.
QStringList resultsFilesOf(const QStringList &given);

// The PDF's path when none is given: "gara-rapporto.pdf" beside "gara.csv",
// "rapporto.pdf" inside a folder.
QString defaultOutput(const QString &firstFile);

// Status 0 when the report is written from every file; 1 when it cannot be
// written, when a file could not be read or when no row could be (the PDF
// is then written all the same, saying why). Needs the application
// object, with widgets.
Outcome report(const Request &request, DocumentOpener &viewer, std::FILE *out, std::FILE *err);
// report(), then tell() in the real boxes when the request asks for windows
// (the folder opened by the desktop); the status.
int run(const Request &request, DocumentOpener &viewer, std::FILE *out, std::FILE *err);

// The outcome in a window: where the PDF is when nothing opened it (with
// the offer to open its folder through `folders`), where the results file
// is expected when there is none yet, why it went wrong otherwise.
// Nothing when the viewer shows the report and every file was read.
void tell(const Outcome &outcome, MessageBoxes &boxes, DocumentOpener &folders);

} // namespace ReportCommand
