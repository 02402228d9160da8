// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes at all through the question-file readers and the whole-file
// check. Besides never crashing or hanging, a file the check accepts must
// hold what the check promises, seen here afresh, and must come back the
// same through the GIFT writer.
#include "core/giftwriter.h"
#include "core/questioncheck.h"
#include "core/questionfile.h"
#include "widgets/richtext.h"

#include <QCoreApplication>

#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
// Stands in for the screen's labels: a text fits up to a number of
// characters, so the fit's errors are exercised too.
QString fit(const QString &caption, QuestionCheck::Label label)
{
    const qsizetype most = label == QuestionCheck::Label::Domanda ? 120 : 90;
    return caption.size() > most ? QStringLiteral("è troppo lunga.") : QString();
}

const QuestionText::Reader &reader()
{
    static const QuestionText::Reader markup = RichText::reader();
    return markup;
}

[[noreturn]] void contradicted(const char *what, const QString &text = {})
{
    std::fprintf(stderr, "accepted, yet %s: %s\n", what, qPrintable(text));
    std::abort();
}

void checkAccepted(const QuestionFile::Outcome &outcome)
{
    const QuestionSet &set = outcome.set;
    if (set.size() < QuestionLimits::atLeast || set.size() > QuestionLimits::atMost)
        contradicted("the count is out of range");
    QSet<QString> questions;
    for (const Question &q : set.domande) {
        if (q.right < 0 || q.right > 3)
            contradicted("a key is outside 0..3");
        if (q.text.isEmpty() || !fit(q.text, QuestionCheck::Label::Domanda).isEmpty())
            contradicted("a question is empty or too long", q.text);
        const QString key = QuestionCheck::comparable(q.text);
        if (questions.contains(key))
            contradicted("a question comes twice", q.text);
        questions.insert(key);
        QSet<QString> answers;
        for (const QString &answer : q.answers) {
            if (answer.isEmpty() || !fit(answer, QuestionCheck::Label::Risposta).isEmpty())
                contradicted("an answer is empty or too long", answer);
            answers.insert(QuestionCheck::comparable(answer));
        }
        if (answers.size() != 4)
            contradicted("two answers are the same", q.text);
        for (const QString &text : {q.text, q.answers[0], q.answers[1], q.answers[2], q.answers[3]}) {
            if (text
                != QuestionText::caption(QString(text).replace(QStringLiteral("&&"), QStringLiteral("&"))))
                contradicted("a text has stray blanks or empty lines", text);
            for (char32_t c : text.toUcs4()) {
                if (!QuestionCheck::isDrawable(c) && c != u'\n')
                    contradicted("a character cannot be drawn", text);
            }
        }
    }
    const QuestionFile::Outcome again
            = QuestionFile::fromBytes(GiftWriter::write(set), QStringLiteral("export"), fit, reader());
    if (!again.ok())
        contradicted("its GIFT export is refused", again.errors.first().text());
    if (again.set.domande != set.domande)
        contradicted("its GIFT export reads back different");
}
} // namespace

// The text document wants an application object, as in the program.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // Qt's Markdown reader warns of every heading's font; that says nothing here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QuestionFile::Outcome outcome
            = QuestionFile::fromBytes(bytes, QStringLiteral("fuzz"), fit, reader());
    for (const QuestionProblem &problem : outcome.errors) {
        if (problem.text().isEmpty())
            contradicted("an error says nothing");
    }
    if (outcome.ok())
        checkAccepted(outcome);
    else if (outcome.set.size() != 0)
        contradicted("a refused file gave questions");
    if (outcome.ok())
        (void)QuestionFile::summary(outcome);
    return 0;
}
