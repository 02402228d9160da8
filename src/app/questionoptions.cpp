// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/questionoptions.h"

#include "app/checkedfiles.h"
#include "core/filebytes.h"
#include "core/giftwriter.h"
#include "core/questionfile.h"
#include "platform/fonts.h"
#include "platform/standardoutput.h"
#include "widgets/messagebox.h"
#include "widgets/questionfit.h"
#include "widgets/richtext.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QScreen>

#include <algorithm>

namespace QuestionOptions {

namespace {
// A box shows this many; the check from the command line shows them all.
constexpr int errorsInBox = 8;

// False when the text did not reach `to`; a check's report is UTF-8, as
// the file beside the questions that it goes to on Windows.
bool print(std::FILE *to, const QString &text)
{
    return StandardOutput::write(to, text.toUtf8());
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QuestionFile::Outcome loaded(const QString &path)
{
    return QuestionFile::load(path, QuestionFit::forTestScreen(), RichText::reader());
}

// The command that lists every error, as the staff can type it where they
// are: on Windows the program has no console of its own and is not on the
// path, so the Command Prompt gets its full path and a report file beside
// the questions.
QString verifyCommand(const QString &path)
{
    const QString program = native(QCoreApplication::applicationFilePath());
#ifdef Q_OS_WIN
    return QStringLiteral("da Esegui (Windows+R) o nel Prompt dei comandi:\n\"%1\" --verifica-domande \"%2\"\n"
                          "Una finestra dice com'è andata, e l'elenco è scritto in %3.")
            .arg(program, native(path), native(reportPath(path)));
#else
    return QStringLiteral("in un terminale:\n\"%1\" --verifica-domande \"%2\"").arg(program, native(path));
#endif
}

// The check's report: its first line says in words whether the file can
// be used.
QString checkReport(const QString &path, const QuestionFile::Outcome &outcome, bool fileOrder)
{
    QString report;
    if (outcome.ok()) {
        report = QStringLiteral("%1: il file va bene.\n").arg(native(path)) + QuestionFile::summary(outcome, fileOrder);
    } else {
        report = outcome.faults() == 1
                ? QStringLiteral("%1: un errore, il file non può essere usato.\n").arg(native(path))
                : QStringLiteral("%1: %2 errori, il file non può essere usato.\n")
                          .arg(native(path))
                          .arg(outcome.faults());
        for (const QuestionProblem &problem : outcome.errors)
            report += problem.text() + u'\n';
    }
    for (const QuestionProblem &note : outcome.notes)
        report += QStringLiteral("Nota. ") + note.text() + u'\n';
    return report;
}
} // namespace

int verify(const QString &path, std::FILE *out, bool fileOrder)
{
    const QuestionFile::Outcome outcome = loaded(path);
    if (!print(out, checkReport(path, outcome, fileOrder)))
        return 1;
    return outcome.ok() ? 0 : 1;
}

QString reportPath(const QString &path)
{
    const QFileInfo file(path);
    return file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral("-verifica.txt"));
}

int verifyInWindow(const QString &path, MessageBoxes &boxes, bool fileOrder)
{
    const QuestionFile::Outcome outcome = loaded(path);
    const QString report = checkReport(path, outcome, fileOrder);
    // Notepad, which opens a .txt, reads UTF-8 by its mark and wants CR LF.
    QString written = report;
#ifdef Q_OS_WIN
    written.replace(u'\n', QStringLiteral("\r\n"));
#endif
    const QString saved = reportPath(path);
    QSaveFile file(saved);
    const bool wrote = file.open(QIODevice::WriteOnly) && file.write("\xEF\xBB\xBF") == 3
            && file.write(written.toUtf8()) == written.toUtf8().size() && file.commit();
    QString text = outcome.ok()
            ? QStringLiteral("Il file delle domande va bene: si può usare per l'evento.\n\n")
            : QStringLiteral("Il file delle domande non può essere usato: va corretto.\n\n");
    QStringList lines = report.split(u'\n', Qt::SkipEmptyParts);
    const qsizetype shown = std::min<qsizetype>(lines.size(), errorsInBox + 1);
    text += QStringList(lines.mid(0, shown)).join(u'\n') + u'\n';
    if (lines.size() > shown)
        text += QStringLiteral("… e altre %1 righe.\n").arg(lines.size() - shown);
    text += wrote ? QStringLiteral("\nIl rapporto completo è nel file:\n%1").arg(native(saved))
                  : QStringLiteral("\nNon riesco a scrivere il rapporto completo in %1: %2.")
                            .arg(native(saved), file.errorString());
    boxes.msgBox(nullptr, text,
                 MessageBoxes::OkOnly | (outcome.ok() ? MessageBoxes::Information : MessageBoxes::Critical),
                 QStringLiteral("Quiz Informatica - verifica delle domande"));
    return outcome.ok() ? 0 : 1;
}


int exportBuiltIn(const QString &path, std::FILE *out, std::FILE *err)
{
    // A file already there may be a teacher's edited copy: it is never
    // written over, and opening it new refuses one made in the meantime.
    QFile file(path);
    if (QFileInfo::exists(path) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QString why = QFileInfo::exists(path)
                ? QStringLiteral("il file esiste già e non viene sovrascritto; scegliete un altro nome, o "
                                 "spostate prima quel file")
                : file.errorString();
        print(err, QStringLiteral("Non riesco a scrivere %1: %2.\n").arg(native(path), why));
        return 1;
    }
    const QByteArray bytes = GiftWriter::write(QuestionSet::interne());
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        print(err, QStringLiteral("Non riesco a scrivere %1: %2.\n").arg(native(path), file.errorString()));
        file.close();
        file.remove(); // what is there is only part of the questions
        return 1;
    }
    file.close();
    const bool told = print(out,
                            QStringLiteral("Le %1 domande interne sono in %2, in formato GIFT.\n")
                                    .arg(QuestionSet::interne().size())
                                    .arg(native(path)));
    return told ? 0 : 1;
}

QString refusalText(const QString &path, const QList<QString> &errors)
{
    QString text = QStringLiteral("Il file delle domande %1 non può essere usato:\n\n").arg(native(path));
    for (qsizetype i = 0; i < errors.size() && i < errorsInBox; ++i)
        text += QStringLiteral("• ") + errors.at(i) + u'\n';
    const qsizetype more = errors.size() - errorsInBox;
    if (more == 1)
        text += QStringLiteral("… e un altro errore.\n");
    else if (more > 1)
        text += QStringLiteral("… e altri %1 errori.\n").arg(more);
    text += QStringLiteral("\nL'elenco completo, %1").arg(verifyCommand(path));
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
    const QByteArray sha256 = QCryptographicHash::hash(read.bytes, QCryptographicHash::Sha256);
    const QString name = QuestionFile::setNameOfHash(path, sha256);
    // Every check but the layout's runs at every start, and first: it needs
    // no fonts, so it runs while their configuration is still being read.
    QuestionFile::Outcome outcome
            = QuestionFile::fromBytes(read.bytes, name, QuestionCheck::anyLength(), RichText::reader());
    // Where the layout's circumstances cannot be told, nothing is taken
    // from the cache, nor given to it.
    const QByteArray where = context();
    const QByteArray key = where.isEmpty() ? QByteArray() : CheckedFiles::key(sha256, where);
    outcome.set.sha256 = QString::fromLatin1(sha256.toHex());
    if (outcome.ok() && !key.isEmpty() && checked.contains(key))
        return outcome;
    // Checked again with the layout, so that every error comes in the order
    // of the lines.
    outcome = QuestionFile::fromBytes(read.bytes, name, measure(), RichText::reader());
    outcome.set.sha256 = QString::fromLatin1(sha256.toHex());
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
