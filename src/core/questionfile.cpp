// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/questionfile.h"

#include "core/aikenreader.h"
#include "core/filebytes.h"
#include "core/giftreader.h"
#include "core/moodlexmlreader.h"
#include "core/textlines.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace QuestionFile {

namespace {
// A text from a Mac or the web may spell "è" as "e" and a combining accent;
// the screen and the comparisons want the single character.
void compose(QString &text)
{
    // Below the combining marks every character is already composed.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x300; }))
        text = text.normalized(QString::NormalizationForm_C);
}

void composeAccents(QList<Question> &questions)
{
    for (Question &q : questions) {
        compose(q.text);
        for (QString &answer : q.answers)
            compose(answer);
    }
}

QString shown(const QString &caption)
{
    return QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// A note kept once for many questions says how many more it stands for.
void countRepeats(QList<QuestionProblem> &notes)
{
    for (QuestionProblem &note : notes) {
        if (note.faults == 2)
            note.message += QStringLiteral(" Lo stesso vale per un'altra riga del file.");
        else if (note.faults > 2)
            note.message
                    += QStringLiteral(" Lo stesso vale per altre %1 righe del file.").arg(note.faults - 1);
    }
}

// Each format's reader; a format added to the enum and not here is a
// warning of the build, an error where warnings are.
QuestionParse read(Format format, const QByteArray &bytes, const QList<QuestionLine> &lines,
                   const QuestionText::Reader &reader)
{
    switch (format) {
    case Format::Gift:
        return GiftReader::read(lines, reader);
    case Format::Aiken:
        return AikenReader::read(lines);
    case Format::MoodleXml:
        return MoodleXmlReader::read(bytes, reader);
    }
    return {}; // not a Format
}

QuestionParse parse(const QByteArray &bytes, Outcome &out, const QuestionText::Reader &reader)
{
    // The lines are decoded for XML too, so that a byte that is not UTF-8
    // is named on its line, which the XML reader does not tell.
    const TextLines::Decoded decoded = TextLines::decode(bytes);
    out.errors = decoded.errors;
    out.format = MoodleXmlReader::looksLikeXml(bytes) ? Format::MoodleXml : detect(decoded.lines);
    // Lines that could not be read would only add faults that are not there.
    if (!out.ok())
        return {};
    return read(out.format, bytes, decoded.lines, reader);
}
} // namespace

QString formatName(Format format)
{
    switch (format) {
    case Format::Gift:
        return QStringLiteral("GIFT");
    case Format::Aiken:
        return QStringLiteral("Aiken");
    case Format::MoodleXml:
        return QStringLiteral("Moodle XML");
    }
    return {}; // not a Format
}

int Outcome::faults() const
{
    int count = 0;
    for (const QuestionProblem &problem : errors)
        count += problem.faults;
    return count;
}

Format detect(const QList<QuestionLine> &lines)
{
    qsizetype answerLines = 0;
    qsizetype braceLines = 0;
    for (const QuestionLine &line : lines) {
        // Comments may hold braces without being questions, as the heading that GiftWriter puts in
        // its files does.
        if (line.text.trimmed().startsWith(QStringLiteral("//")))
            continue;
        if (AikenReader::isAnswerLine(line.text))
            ++answerLines;
        if (line.text.contains(u'{'))
            ++braceLines;
    }
    // The first condition matters when both counts are 0: a file with neither mark goes to the
    // GIFT reader. With 30 answer lines, a few braces inside the texts still leave the file Aiken.
    return answerLines > 0 && answerLines >= braceLines ? Format::Aiken : Format::Gift;
}

Outcome fromBytes(const QByteArray &bytes, const QString &nome, const QuestionCheck::Fit &fit,
                  const QuestionText::Reader &reader)
{
    Outcome out;
    QuestionParse read = parse(bytes, out, reader);
    if (!out.ok())
        return out;
    out.errors += read.errors;
    out.notes = read.notes;
    countRepeats(out.notes);
    std::stable_sort(out.notes.begin(), out.notes.end(),
                     [](const QuestionProblem &a, const QuestionProblem &b) { return a.line < b.line; });
    composeAccents(read.questions);
    out.errors += QuestionCheck::check(read.questions, fit);
    std::stable_sort(out.errors.begin(), out.errors.end(),
                     [](const QuestionProblem &a, const QuestionProblem &b) {
                         // What concerns the whole file comes last, after the lines in order.
                         const int la = a.line == 0 ? INT_MAX : a.line;
                         const int lb = b.line == 0 ? INT_MAX : b.line;
                         return la < lb;
                     });
    if (out.ok()) {
        out.set.nome = nome;
        out.set.domande = read.questions;
    }
    return out;
}

QString setName(const QString &path, const QByteArray &bytes)
{
    return setNameOfHash(path, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

QString setNameOfHash(const QString &path, const QByteArray &sha256)
{
    return QFileInfo(path).fileName() + u' ' + QString::fromLatin1(sha256.toHex().left(12));
}

Outcome load(const QString &path, const QuestionCheck::Fit &fit, const QuestionText::Reader &reader,
             const std::function<void()> &afterRead)
{
    const FileBytes::Read read = FileBytes::read(path, QuestionLimits::fileBytesAtMost, afterRead);
    if (!read.error.isEmpty()) {
        Outcome out;
        out.errors.append({0, {}, read.error});
        return out;
    }
    return fromBytes(read.bytes, setName(path, read.bytes), fit, reader);
}

QString summary(const Outcome &outcome, bool fileOrder)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QList<Question> &questions = outcome.set.domande;
    QString out = QStringLiteral("%1 domande in formato %2.\n")
                          .arg(italian.toString(questions.size()), formatName(outcome.format));
    const std::array<int, TestRules::answersPerQuestion> perKey = QuestionCheck::rightPerLetter(questions);
    out += QStringLiteral("Risposta giusta: A %1, B %2, C %3, D %4.\n")
                   .arg(perKey[0])
                   .arg(perKey[1])
                   .arg(perKey[2])
                   .arg(perKey[3]);
    const QuestionCheck::KeySkew skew = QuestionCheck::keySkew(questions, fileOrder);
    if (!skew.warning.isEmpty())
        out += skew.warning + u'\n';
    if (!skew.note.isEmpty())
        out += QStringLiteral("Nota: ") + skew.note + u'\n';

    struct Text
    {
        qsizetype length;
        int line;
        QString text;
    };
    QList<Text> asked;
    QList<Text> answers;
    for (const Question &q : questions) {
        asked.append({shown(q.text).size(), q.line, shown(q.text)});
        for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
            const QString answer = shown(q.answers[std::size_t(a)]);
            answers.append({answer.size(), q.answerLines[std::size_t(a)], answer});
        }
    }
    const auto longest = [&out](QList<Text> texts, const QString &what) {
        std::stable_sort(texts.begin(), texts.end(),
                         [](const Text &a, const Text &b) { return a.length > b.length; });
        out += what + QStringLiteral(":\n");
        // One line each, a text's own line breaks shown as " / ".
        for (const Text &t : texts.mid(0, 3)) {
            out += QStringLiteral("  riga %1, %2 caratteri: %3\n")
                           .arg(t.line)
                           .arg(t.length)
                           .arg(QString(t.text).replace(u'\n', QStringLiteral(" / ")));
        }
    };
    longest(asked, QStringLiteral("Domande più lunghe"));
    longest(answers, QStringLiteral("Risposte più lunghe"));
    return out;
}

} // namespace QuestionFile
