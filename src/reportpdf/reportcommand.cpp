// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf/reportcommand.h"

#include "core/questionfile.h"
#include "platform/documentopener.h"
#include "report/reportstats.h"
#include "report/resultsreader.h"
#include "reportpdf/reportpdf.h"
#include "results/resultsfile.h"
#include "widgets/richtext.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace ReportCommand {

namespace {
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

// The questions of `set`, or why the report shows only their numbers.
const QuestionSet *questionsFor(const QString &set, const Questions &given, const QString &path, QString *why)
{
    if (set == u"interne")
        return &QuestionSet::interne();
    const QString file = ReportStats::fileOf(set);
    if (path.isEmpty()) {
        *why = QStringLiteral("Le righe usano le domande del file %1, che non è stato dato al rapporto: "
                              "qui compaiono solo i numeri delle domande, senza testi, e senza la risposta "
                              "giusta non si calcolano facilità e discriminazione. Per averle: "
                              "quiz-informatica --rapporto … --domande %1")
                       .arg(file);
        return nullptr;
    }
    if (!given.set) {
        *why = QStringLiteral("Solo i numeri delle domande: ") + given.problem + u'.';
        return nullptr;
    }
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

QString defaultOutput(const QString &firstFile)
{
    const QFileInfo info(firstFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-rapporto.pdf"));
}

int run(const Request &request, DocumentOpener &viewer, std::FILE *out, std::FILE *err)
{
    const QStringList files
            = request.files.isEmpty() ? QStringList{ResultsFile::defaultPath()} : request.files;
    const QString output = request.output.isEmpty() ? defaultOutput(files.first()) : request.output;
    for (const QString &f : files) {
        if (QFileInfo(f).absoluteFilePath() == QFileInfo(output).absoluteFilePath()) {
            print(err,
                  QStringLiteral("Il rapporto non può andare in %1, che è un file dei risultati.\n")
                          .arg(native(output)));
            return 1;
        }
    }
    ResultsReader::Reading reading = ResultsReader::read(files);
    const Questions given = loadQuestions(request.questions);

    ReportPdf::Content content;
    content.files = files;
    bool questionsUsed = false;
    for (const auto &[set, rows] : ReportStats::bySet(reading.rows)) {
        QString why;
        const QuestionSet *questions = questionsFor(set, given, request.questions, &why);
        questionsUsed = questionsUsed || (given.set && questions == &*given.set);
        content.events.append(ReportStats::compute(set, rows, questions, why));
    }
    if (!request.questions.isEmpty() && !questionsUsed)
        reading.notices.append({request.questions, 0,
                                given.set ? QStringLiteral("nessuna riga usa queste domande (SHA-256 %1…)")
                                                    .arg(ReportStats::hashOf(given.set->nome))
                                          : given.problem,
                                false});
    noteSameNames(content.events, reading.notices);
    content.notices = reading.notices;
    content.copies = reading.copies;
    content.rowsLeftOut = reading.rowsLeftOut;
    for (const ResultsReader::Notice &n : reading.notices)
        print(err, (n.error ? QStringLiteral("Errore. ") : QStringLiteral("Avviso. ")) + n.message() + u'\n');
    QString error;
    if (!ReportPdf::write(output, content, &error)) {
        print(err,
              QStringLiteral("Non riesco a scrivere il rapporto in %1: %2.\n").arg(native(output), error));
        return 1;
    }
    // With nothing to report the PDF still says why, for the staff who
    // asked from the menu and see no terminal.
    if (reading.rows.isEmpty())
        print(err,
              QStringLiteral("Nessun test da riportare: il rapporto in %1 dice perché.\n")
                      .arg(native(output)));
    else
        print(out,
              QStringLiteral("Rapporto di %1 test scritto in %2.\n")
                      .arg(reading.rows.size())
                      .arg(native(output)));
    if (request.output.isEmpty() && !viewer.open(output))
        print(err, QStringLiteral("Non riesco ad aprirlo: lo si apra da %1.\n").arg(native(output)));
    return reading.rows.isEmpty() ? 1 : 0;
}

} // namespace ReportCommand
