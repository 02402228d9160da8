// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf/reportcommand.h"

#include "core/questionfile.h"
#include "platform/documentopener.h"
#include "report/reportstats.h"
#include "report/resultsreader.h"
#include "report/rowcheck.h"
#include "reportpdf/reportoutput.h"
#include "reportpdf/reportpdf.h"
#include "results/resultsfile.h"
#include "widgets/messagebox.h"
#include "widgets/richtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <utility>

#include <optional>

namespace ReportCommand {

namespace {
// Makes the PDF report from results files and tells the staff how it went, on the console and, if
// asked, in message boxes. run calls report, which settles the paths, reads the rows, groups them
// by question set, writes the PDF and may open it; tell then turns the returned Outcome into
// boxes. Notices gather in one Reading along the way, so they must all be added before they are
// copied into the PDF's content and printed.
void print(std::FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
    std::fflush(to);
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

struct Questions
{
    std::optional<QuestionSet> set; // the file's, when it passed its checks
    QString problem; // why not, in Italian
};

// An empty path gives neither a set nor a problem, so questionsFor must test the path first, or
// its explanation would end without a reason.
Questions loadQuestions(const QString &path)
{
    if (path.isEmpty())
        return {};
    // The screen's fit was checked when the event ran; the report needs only
    // the texts and the right answers.
    const QuestionFile::Outcome outcome
            = QuestionFile::load(path, QuestionCheck::anyLength(), RichText::reader());
    if (outcome.ok())
        return {outcome.set, {}};
    return {std::nullopt,
            QStringLiteral("il file delle domande %1 ha errori (%2): "
                           "quiz-informatica --verifica-domande li elenca")
                    .arg(native(path), outcome.errors.first().text())};
}

// The program as the staff would type it again: its whole path, quoted
// when it holds a blank, so that the hint works at a Windows prompt too.
QString programCommand()
{
    // The report runs as an executable of its own, beside the program on
    // Windows (and in the build), in the libraries' folder on Linux, where
    // the program is a command on the path.
    const QFileInfo self(QCoreApplication::applicationFilePath());
    // The program is looked for with this executable's own suffix: beside a file ending in .exe it
    // is quiz-informatica.exe, beside one without a suffix plain quiz-informatica.
    const QString suffix = self.suffix().isEmpty() ? QString() : u'.' + self.suffix();
    const QString beside = self.dir().filePath(QStringLiteral("quiz-informatica") + suffix);
    if (!QFileInfo(beside).isFile())
        return QStringLiteral("quiz-informatica");
    const QString path = native(beside);
    return path.contains(u' ') ? u'"' + path + u'"' : path;
}

// The questions of `set`, or why the report shows only their numbers.
const QuestionSet *questionsFor(const QString &set, const Questions &given, const QString &path, QString *why)
{
    // Built-in questions need no file, so whatever was given is ignored for these rows. On success
    // `why` is left untouched; it is filled only together with a null result.
    if (set == u"interne")
        return &QuestionSet::interne();
    const QString file = ReportStats::fileOf(set);
    if (path.isEmpty()) {
        *why = QStringLiteral("Le righe usano le domande del file %1, che non è stato dato al rapporto: "
                              "qui compaiono solo i numeri delle domande, senza testi, e senza la risposta "
                              "giusta non si calcolano facilità e discriminazione. Per averle: "
                              "%2 --rapporto … --domande %1")
                       .arg(file, programCommand());
        return nullptr;
    }
    if (!given.set) {
        *why = QStringLiteral("Solo i numeri delle domande: ") + given.problem + u'.';
        return nullptr;
    }
    // The hashes decide, not the file names: a renamed copy of the right file is accepted, while a
    // file of the same name with another hash is not, as its numbers could show the wrong texts.
    if (ReportStats::hashOf(given.set->nome) != ReportStats::hashOf(set)) {
        *why = QStringLiteral(
                       "Solo i numeri delle domande: il file dato con --domande (%1, SHA-256 %2…) non è "
                       "quello delle righe (%3, SHA-256 %4…).")
                       .arg(native(path), ReportStats::hashOf(given.set->nome), file,
                            ReportStats::hashOf(set));
        return nullptr;
    }
    return &*given.set;
}

// Two sets by the same file name: the file changed between events, and
// its numbers mean other questions.
void noteSameNames(const QList<ReportStats::Event> &events, QList<ResultsReader::Notice> &notices)
{
    // Starting j after i compares each pair once and no set with itself. Three sets with the same
    // file name therefore give three notices.
    for (qsizetype i = 0; i < events.size(); ++i)
        for (qsizetype j = i + 1; j < events.size(); ++j)
            if (ReportStats::fileOf(events[i].set) == ReportStats::fileOf(events[j].set))
                notices.append({ReportStats::fileOf(events[i].set), 0,
                                QStringLiteral("due file di domande con lo stesso nome ma contenuti diversi "
                                               "(%1 e %2): i numeri delle domande non indicano le stesse "
                                               "domande, e sono riportati separatamente")
                                        .arg(events[i].set, events[j].set),
                                false});
}
} // namespace

// A path that is not a folder stays in the list even if nothing exists there, so that it still
// gets its entry among the files read. Folders are not searched below their first level, and one
// without CSV files adds nothing.
QStringList resultsFilesOf(const QStringList &given)
{
    QStringList files;
    for (const QString &path : given) {
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        // A lab's folder: every PC's file, in the order of their names.
        const QDir folder(path);
        const QStringList names = folder.entryList({QStringLiteral("*.csv"), QStringLiteral("*.CSV")},
                                                   QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString &name : names)
            files.append(folder.filePath(name));
    }
    return files;
}

QString defaultOutput(const QString &firstFile)
{
    // Beside a file, inside a folder: a share's mount point's parent is
    // seldom the staff's to write in.
    if (QFileInfo(firstFile).isDir())
        return QDir(firstFile).filePath(QStringLiteral("rapporto.pdf"));
    const QFileInfo info(firstFile);
    // completeBaseName drops only the last suffix: "lab.2.csv" gives "lab.2-rapporto.pdf" in the
    // same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-rapporto.pdf"));
}

namespace {
// Each file given, with the rows it gave or why it was not read: the
// first notice about the whole file that left it out.
QList<ReportPdf::FileRead> filesRead(const QStringList &files, const ResultsReader::Reading &reading,
                                     const QHash<QString, int> &perFile)
{
    QList<ReportPdf::FileRead> read;
    for (const QString &f : files) {
        ReportPdf::FileRead entry{f, 0, {}};
        for (const ResultsReader::Notice &n : reading.notices)
            if (n.file == f && n.line == 0 && n.error) {
                entry.problem = n.text;
                break;
            }
        // A file with no counted rows is not in the hash, and value() then gives 0.
        entry.rows = perFile.value(f);
        read.append(entry);
    }
    return read;
}

// Gives the console and the Outcome the same text, so that tell can show it again in a box. The
// path of the PDF stays empty, as no report was written.
ReportCommand::Outcome refused(const QString &text, std::FILE *err)
{
    print(err, text + u'\n');
    return {ReportCommand::Outcome::Kind::Refused, 1, {}, text, {}};
}
} // namespace

Outcome report(const Request &request, DocumentOpener &viewer, std::FILE *out, std::FILE *err)
{
    const QStringList named
            = request.files.isEmpty() ? QStringList{ResultsFile::defaultPath()} : request.files;
    // Taken from the path as named, before folders are expanded: for a folder the report goes
    // inside it as rapporto.pdf, not beside its first CSV file.
    const QString output = request.output.isEmpty() ? defaultOutput(named.first()) : request.output;
    const QStringList files = resultsFilesOf(named);
    for (const QString &f : named) {
        // An empty folder vanishes from `files` without a trace, so each folder is expanded again
        // by itself to warn about it.
        if (QFileInfo(f).isDir() && resultsFilesOf({f}).isEmpty())
            print(err,
                  QStringLiteral("Avviso. La cartella %1 non contiene file dei risultati (.csv).\n")
                          .arg(native(f)));
    }
    const QString pdf = native(output);
    // Checked before any row is read, so a refused destination costs no work and the user gets
    // another path to type at once.
    if (const ReportOutput::Check where = ReportOutput::check(output); !where.why.isEmpty())
        return refused(QStringLiteral("Il rapporto non va in %1: %2, e il rapporto non lo sostituisce. "
                                      "Si può scrivere in %3, che non esiste ancora: --uscita %3.")
                               .arg(pdf, where.why, where.instead),
                       err);
    // A fresh PC: nothing has been written where the tests' results go,
    // and a PDF about nothing in the program's data folder helps no one.
    if (request.files.isEmpty() && !QFileInfo::exists(files.first())) {
        const QString text
                = QStringLiteral("Non c'è ancora nessun risultato da riportare: su questo computer "
                                 "non è ancora finito nessun test. I risultati vanno nel file %1, "
                                 "che nasce con il primo test finito.")
                          .arg(native(files.first()));
        print(err, text + u'\n');
        return {Outcome::Kind::NoResults, 1, {}, text, {}};
    }
    ResultsReader::Reading reading = ResultsReader::read(files);
    // questionsFor hands out pointers into this object, so it has to outlive the loop below.
    const Questions given = loadQuestions(request.questions);

    ReportPdf::Content content;
    content.program = programCommand();
    bool questionsUsed = false;
    QHash<QString, int> perFile;
    qsizetype counted = 0;
    // The exchange moves the rows out and leaves an empty list behind, which keeps `reading` in a
    // known state for the notices and counts still taken from it.
    for (auto &[set, rows] : ReportStats::bySet(std::exchange(reading.rows, {}))) {
        QString why;
        const QuestionSet *questions = questionsFor(set, given, request.questions, &why);
        // Compares addresses: questionsFor returns the given set itself when the hashes match.
        // Built-in questions or a null result do not count as a use of the file.
        questionsUsed = questionsUsed || (given.set && questions == &*given.set);
        // Only possible with the right answers at hand. It replaces the rows, so the test for an
        // empty list and the counts must come after it.
        if (questions)
            rows = RowCheck::againstKey(std::move(rows), *questions, reading);
        if (rows.isEmpty())
            continue;
        // Counts the rows that are left after the check against the key, so the figures per file
        // add up to `counted`.
        for (const ResultsReader::Row &r : rows)
            ++perFile[r.file];
        counted += rows.size();
        content.events.append(ReportStats::compute(set, std::move(rows), questions, why));
    }
    // Says why a questions file had no effect: either no row uses it or it could not be loaded. It
    // is a warning, so the exit status does not change.
    if (!request.questions.isEmpty() && !questionsUsed)
        reading.notices.append({request.questions, 0,
                                given.set ? QStringLiteral("nessuna riga usa queste domande (SHA-256 %1…)")
                                                    .arg(ReportStats::hashOf(given.set->nome))
                                          : given.problem,
                                false});
    // Has to come before the notices are copied into `content` and printed, or these would be in
    // neither place.
    noteSameNames(content.events, reading.notices);
    content.files = filesRead(files, reading, perFile);
    content.notices = reading.notices;
    content.copies = reading.copies;
    content.rowsLeftOut = reading.rowsLeftOut;
    for (const ResultsReader::Notice &n : reading.notices)
        print(err, (n.error ? QStringLiteral("Errore. ") : QStringLiteral("Avviso. ")) + n.message() + u'\n');
    QString error;
    if (!ReportPdf::write(output, content, &error))
        return refused(QStringLiteral("Non riesco a scrivere il rapporto in %1: %2.").arg(pdf, error), err);

    QStringList unread;
    for (const ReportPdf::FileRead &f : content.files)
        if (!f.problem.isEmpty())
            unread.append(QStringLiteral("%1 (%2)").arg(native(f.path), f.problem));
    // Status 0 needs every file read and at least one test counted. With 40 tests counted and one
    // file of three unread, the report is written but the status is 1.
    Outcome outcome{Outcome::Kind::Written, unread.isEmpty() && counted > 0 ? 0 : 1, pdf, {}, {}};
    // With nothing to report the PDF still says why.
    if (counted == 0)
        outcome.text = QStringLiteral("Nessun test da riportare: il rapporto in %1 dice perché.").arg(pdf);
    else
        outcome.text = QStringLiteral("Rapporto di %1 test scritto in %2.").arg(counted).arg(pdf);
    if (!unread.isEmpty())
        outcome.unread = QStringLiteral("Non letti: %1; la prima pagina del rapporto lo dice.")
                                 .arg(unread.join(QStringLiteral("; ")));
    if (!outcome.unread.isEmpty())
        outcome.text += u' ' + outcome.unread;
    // The closing line follows the status, so a script that reads only the standard output sees it
    // just for a full success.
    print(outcome.status == 0 ? out : err, outcome.text + u'\n');
    // Whoever named the output gets the file without a viewer being started; the kind stays
    // Written.
    if (!request.output.isEmpty())
        return outcome;
    outcome.kind = Outcome::Kind::Opened;
    if (!viewer.open(output)) {
        // The report exists all the same, so the status is not touched. This kind makes tell offer
        // to open the folder instead.
        outcome.kind = Outcome::Kind::NotOpened;
        const QString text = QStringLiteral("Non riesco ad aprirlo: lo si apra da %1.").arg(pdf);
        print(err, text + u'\n');
        outcome.text += u' ' + text;
    }
    return outcome;
}

int run(const Request &request, DocumentOpener &viewer, std::FILE *out, std::FILE *err)
{
    const Outcome outcome = report(request, viewer, out, err);
    // The boxes come on top of the console text and leave the status as it is, whatever the user
    // answers in them.
    if (request.windows) {
        QtMessageBoxes boxes;
        DesktopDocumentOpener folders;
        tell(outcome, boxes, folders);
    }
    return outcome.status;
}

void tell(const Outcome &outcome, MessageBoxes &boxes, DocumentOpener &folders)
{
    const QString title = QStringLiteral("Rapporto dei risultati");
    switch (outcome.kind) {
    case Outcome::Kind::Opened:
    case Outcome::Kind::Written:
        // The viewer shows the report; a file left unread is said there
        // too, but the staff may not read that far.
        if (outcome.status != 0)
            boxes.msgBox(nullptr, outcome.text, MessageBoxes::Exclamation, title);
        return;
    case Outcome::Kind::NoResults:
        boxes.msgBox(nullptr, outcome.text, MessageBoxes::Information, title);
        return;
    case Outcome::Kind::Refused:
        boxes.msgBox(nullptr, outcome.text, MessageBoxes::Critical, title);
        return;
    case Outcome::Kind::NotOpened:
        break;
    }
    // outcome.pdf holds the platform's separators for display; QFileInfo works with forward
    // slashes, so they are turned back first.
    const QString folder = QFileInfo(QDir::fromNativeSeparators(outcome.pdf)).absolutePath();
    const QString question
            = QStringLiteral("Il rapporto è stato scritto, ma su questo computer nessun programma lo ha "
                             "aperto (manca un lettore di PDF?).\n\nIl rapporto è il file:\n%1\n\nAprire la "
                             "cartella che lo contiene?")
                      .arg(outcome.pdf)
            + (outcome.unread.isEmpty() ? QString() : QStringLiteral("\n\n") + outcome.unread);
    // An answer other than Yes ends here, with the path already shown in the question. If the
    // folder does not open either, the last box repeats where the file is.
    if (boxes.msgBox(nullptr, question, MessageBoxes::YesNo | MessageBoxes::Exclamation, title)
        != MessageBoxes::Yes)
        return;
    if (!folders.open(folder))
        boxes.msgBox(nullptr,
                     QStringLiteral("Non riesco ad aprire la cartella %1: il rapporto è il file %2.")
                             .arg(native(folder), outcome.pdf),
                     MessageBoxes::Exclamation, title);
}

} // namespace ReportCommand
