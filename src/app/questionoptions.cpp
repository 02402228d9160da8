// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/questionoptions.h"

#include "app/checkedfiles.h"
#include "core/filebytes.h"
#include "core/giftwriter.h"
#include "core/questionfile.h"
#include "platform/fonts.h"
#include "widgets/messagebox.h"
#include "widgets/questionfit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>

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

QuestionFile::Outcome checkForEvent(const QString &path, const CheckedFiles &checked,
                                    const std::function<QByteArray()> &context,
                                    const std::function<QuestionCheck::Fit()> &measure)
{
    // As QuestionFile::load, with the bytes in hand for their hash.
    const FileBytes::Read read = FileBytes::read(path, QuestionLimits::fileBytesAtMost);
    if (!read.error.isEmpty()) {
        QuestionFile::Outcome out;
        out.errors.append({0, {}, read.error});
        return out;
    }
    const QString name = QuestionFile::setName(path, read.bytes);
    // Every check but the layout's runs at every start, and first: it needs
    // no fonts, so it runs while their configuration is still being read.
    QuestionFile::Outcome outcome = QuestionFile::fromBytes(read.bytes, name, QuestionCheck::anyLength());
    // Where the layout's circumstances cannot be told, nothing is taken
    // from the cache, nor given to it.
    const QByteArray where = context();
    const QByteArray key = where.isEmpty()
            ? QByteArray()
            : CheckedFiles::key(QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256), where);
    if (outcome.ok() && !key.isEmpty() && checked.contains(key))
        return outcome;
    // Checked again with the layout, so that every error comes in the order
    // of the lines.
    outcome = QuestionFile::fromBytes(read.bytes, name, measure());
    if (outcome.ok() && !key.isEmpty())
        checked.add(key);
    return outcome;
}

QByteArray layoutContext()
{
    QByteArray context = QuestionFit::fingerprint();
    if (context.isEmpty())
        return {};
    // The labels are measured at fixed resolutions, so the screen changes
    // no verdict today; a file is measured again all the same when the
    // screen's scale is no longer what it was.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        context += QByteArray::number(screen->devicePixelRatio()) + ' '
                + QByteArray::number(screen->logicalDotsPerInch());
    }
    return context;
}

std::optional<QuestionSet> loadForEvent(const QString &path, MessageBoxes &boxes, bool fileOrder)
{
    const auto context = [] {
        // The fonts are measured only once their configuration is read.
        Fonts::awaitConfiguration();
        return layoutContext();
    };
    QuestionFile::Outcome outcome
            = checkForEvent(path, CheckedFiles(), context, [] { return QuestionFit::forTestScreen(); });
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
