// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/questionoptions.h"

#include "core/giftwriter.h"
#include "core/questionfile.h"
#include "widgets/messagebox.h"
#include "widgets/questionfit.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace QuestionOptions {

namespace {
// A box shows this many; the check from the command line shows them all.
constexpr int errorsInBox = 8;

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
} // namespace

int verify(const QString &path, std::FILE *out)
{
    const QuestionFile::Outcome outcome = QuestionFile::load(path, QuestionFit::forTestScreen());
    QString report;
    if (outcome.ok()) {
        report = QStringLiteral("%1: il file va bene.\n").arg(native(path)) + QuestionFile::summary(outcome);
    } else {
        report = outcome.errors.size() == 1
                ? QStringLiteral("%1: un errore, il file non può essere usato.\n").arg(native(path))
                : QStringLiteral("%1: %2 errori, il file non può essere usato.\n")
                          .arg(native(path))
                          .arg(outcome.errors.size());
        for (const QuestionProblem &problem : outcome.errors)
            report += problem.text() + u'\n';
    }
    for (const QuestionProblem &note : outcome.notes)
        report += QStringLiteral("Nota. ") + note.text() + u'\n';
    print(out, report);
    return outcome.ok() ? 0 : 1;
}

int exportBuiltIn(const QString &path, std::FILE *out, std::FILE *err)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(GiftWriter::write(QuestionSet::interne())) < 0
        || !file.commit()) {
        print(err, QStringLiteral("Non riesco a scrivere %1: %2.\n").arg(native(path), file.errorString()));
        return 1;
    }
    print(out,
          QStringLiteral("Le %1 domande interne sono in %2, in formato GIFT.\n")
                  .arg(QuestionSet::interne().size())
                  .arg(native(path)));
    return 0;
}

QString refusalText(const QString &path, const QList<QString> &errors)
{
    QString text = QStringLiteral("Il file delle domande %1 non può essere usato:\n\n").arg(native(path));
    for (qsizetype i = 0; i < errors.size() && i < errorsInBox; ++i)
        text += QStringLiteral("• ") + errors.at(i) + u'\n';
    if (errors.size() > errorsInBox)
        text += QStringLiteral("… e altri %1 errori.\n").arg(errors.size() - errorsInBox);
    text += QStringLiteral("\nL'elenco completo: quiz-informatica --verifica-domande \"%1\"")
                    .arg(native(path));
    return text;
}

std::optional<QuestionSet> loadForEvent(const QString &path, MessageBoxes &boxes, bool fileOrder)
{
    QuestionFile::Outcome outcome = QuestionFile::load(path, QuestionFit::forTestScreen());
    if (outcome.ok()) {
        if (fileOrder) {
            for (Question &q : outcome.set.domande)
                q.shuffleAnswers = false;
        }
        return outcome.set;
    }
    QList<QString> errors;
    for (const QuestionProblem &problem : outcome.errors)
        errors.append(problem.text());
    boxes.msgBox(nullptr, refusalText(path, errors), MessageBoxes::OkOnly | MessageBoxes::Critical,
                 QStringLiteral("Quiz Informatica - domande"));
    return std::nullopt;
}

} // namespace QuestionOptions
