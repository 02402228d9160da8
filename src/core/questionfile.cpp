// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/questionfile.h"

#include "core/aikenreader.h"
#include "core/filebytes.h"
#include "core/giftreader.h"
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
} // namespace

Format detect(const QList<QuestionLine> &lines)
{
    qsizetype answerLines = 0;
    qsizetype braceLines = 0;
    for (const QuestionLine &line : lines) {
        if (line.text.trimmed().startsWith(QStringLiteral("//")))
            continue;
        if (AikenReader::isAnswerLine(line.text))
            ++answerLines;
        if (line.text.contains(u'{'))
            ++braceLines;
    }
    return answerLines > 0 && answerLines >= braceLines ? Format::Aiken : Format::Gift;
}

Outcome fromBytes(const QByteArray &bytes, const QString &nome, const QuestionCheck::Fit &fit)
{
    Outcome out;
    const TextLines::Decoded decoded = TextLines::decode(bytes);
    out.errors = decoded.errors;
    out.format = detect(decoded.lines);
    // Lines that could not be read would only add faults that are not there.
    if (!out.ok())
        return out;
    QuestionParse parse = out.format == Format::Aiken ? AikenReader::read(decoded.lines)
                                                      : GiftReader::read(decoded.lines);
    out.errors += parse.errors;
    out.notes = parse.notes;
    composeAccents(parse.questions);
    out.errors += QuestionCheck::check(parse.questions, fit);
    std::stable_sort(out.errors.begin(), out.errors.end(),
                     [](const QuestionProblem &a, const QuestionProblem &b) {
                         // What concerns the whole file comes last, after the lines in order.
                         const int la = a.line == 0 ? INT_MAX : a.line;
                         const int lb = b.line == 0 ? INT_MAX : b.line;
                         return la < lb;
                     });
    if (out.ok()) {
        out.set.nome = nome;
        out.set.domande = parse.questions;
    }
    return out;
}

QString setName(const QString &path, const QByteArray &bytes)
{
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return QFileInfo(path).fileName() + u' ' + QString::fromLatin1(hash.left(12));
}

Outcome load(const QString &path, const QuestionCheck::Fit &fit, const std::function<void()> &afterRead)
{
    const FileBytes::Read read = FileBytes::read(path, QuestionLimits::fileBytesAtMost, afterRead);
    if (!read.error.isEmpty()) {
        Outcome out;
        out.errors.append({0, {}, read.error});
        return out;
    }
    return fromBytes(read.bytes, setName(path, read.bytes), fit);
}

QString summary(const Outcome &outcome)
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QList<Question> &questions = outcome.set.domande;
    QString out = QStringLiteral("%1 domande in formato %2.\n")
                          .arg(italian.toString(questions.size()),
                               outcome.format == Format::Aiken ? QStringLiteral("Aiken")
                                                               : QStringLiteral("GIFT"));
    int perKey[4] = {};
    for (const Question &q : questions)
        ++perKey[std::clamp<int>(q.right, 0, 3)];
    out += QStringLiteral("Risposta giusta: A %1, B %2, C %3, D %4.\n")
                   .arg(perKey[0])
                   .arg(perKey[1])
                   .arg(perKey[2])
                   .arg(perKey[3]);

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
        for (const Text &t : texts.mid(0, 3))
            out += QStringLiteral("  riga %1, %2 caratteri: %3\n").arg(t.line).arg(t.length).arg(t.text);
    };
    longest(asked, QStringLiteral("Domande più lunghe"));
    longest(answers, QStringLiteral("Risposte più lunghe"));
    return out;
}

} // namespace QuestionFile
