// SPDX-License-Identifier: GPL-3.0-or-later
// Moodle's markup as the candidate reads it: what plain text can carry is
// kept (powers, subscripts, lists, code, the Italian of several languages),
// what it cannot is refused on its line, and lost bold or italic is noted.
// Every text goes through both of Moodle's exporters, GIFT and XML.
#include "core/questionfile.h"
#include "support/moodleexport.h"
#include "support/questionreading.h"

#include <QTest>

using MoodleExport::withBank;
using QuestionReading::errorsOf;
using QuestionReading::notesOf;
using QuestionReading::readBytes;

namespace {
// Gives the 1-based line of the first place where `what` occurs, by counting the newlines before
// it: with two newlines ahead the answer is 3. `what` must occur in `bytes`, or the number means
// nothing.
int lineOf(const QByteArray &bytes, const QByteArray &what)
{
    return int(bytes.left(bytes.indexOf(what)).count('\n')) + 1;
}

// Builds the question under test from a text and its answers. The first answer is the right one,
// so a markup sample passed last is exported as a wrong answer.
MoodleExport::Question one(const QString &text, const QStringList &answers)
{
    MoodleExport::Question q;
    q.id = 9999;
    // The refusal test searches the GIFT file for "::In prova::", so this name and that search
    // must change together.
    q.name = QStringLiteral("In prova");
    q.text = text;
    // The first answer gets the fraction 100 and the others 0; the last field of each stays empty.
    // The refusal test counts lines from the first answer with fraction 0.
    for (qsizetype a = 0; a < answers.size(); ++a)
        q.answers.append({a == 0 ? QStringLiteral("100") : QStringLiteral("0"), answers.at(a), {}});
    return q;
}

} // namespace

// Each test builds questions, exports them to bytes, reads them back with readBytes and checks the
// outcome: the texts, the errors with their lines, or the notes. The `_data` slots supply the
// rows, which QTest hands to the slot of the same name one at a time.
class TestMoodleMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void meaningOfMarkup_keptInPlainText_data();
    void meaningOfMarkup_keptInPlainText();
    void markupWithoutPlainText_refusedOnItsLine_data();
    void markupWithoutPlainText_refusedOnItsLine();
    void formattingLost_notedOnce();
    void multilang_italianShown_data();
    void multilang_italianShown();
};

void TestMoodleMarkup::meaningOfMarkup_keptInPlainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");

    QTest::addRow("powers and subscripts") << "<p>2<sup>8</sup> = 256, CO<sub>2</sub>, x<sup>n</sup></p>"
                                           << "html"
                                           << "2⁸ = 256, CO₂, xⁿ";
    QTest::addRow("numbered list") << "<p>Quali sono vere?</p><ol><li>la prima</li><li>la seconda</li></ol>"
                                   << "html"
                                   << "Quali sono vere?\n1. la prima\n2. la seconda";
    QTest::addRow("list by letters") << "<ol type=\"a\"><li>RAM</li><li>ROM</li></ol>"
                                     << "html"
                                     << "a. RAM\nb. ROM";
    // An inner list is indented by two no-break spaces before its bullet.
    QTest::addRow("list without numbers") << "<ul><li>RAM</li><li>ROM<ul><li>EPROM</li></ul></li></ul>"
                                          << "html"
                                          << "• RAM\n• ROM\n\u00a0\u00a0• EPROM";
    QTest::addRow("preformatted code") << "<p>Che cosa stampa?</p><pre>for i in range(3):\n    print(i)</pre>"
                                       << "html"
                                       << "Che cosa stampa?\nfor\u00a0i\u00a0in\u00a0range(3):\n"
                                          "\u00a0\u00a0\u00a0\u00a0print(i)";
    QTest::addRow("code in auto-format") << "<code>if x:<br>&nbsp;&nbsp;y()</code>"
                                         << "moodle"
                                         << "if\u00a0x:\n\u00a0\u00a0y()";
    // The first four blanks of each line only mark the Markdown code block and are dropped. The
    // line with y() has eight, so four remain as its indent.
    QTest::addRow("markdown code block") << "Che cosa stampa?\n\n    if x:\n        y()\n"
                                         << "markdown"
                                         << "Che cosa stampa?\nif\u00a0x:\n\u00a0\u00a0\u00a0\u00a0y()";
    QTest::addRow("multilang spans") << "<p><span lang=\"en\" class=\"multilang\">Which one?</span>"
                                        "<span lang=\"it\" class=\"multilang\">Quale?</span></p>"
                                     << "html"
                                     << "Quale?";
    // Only the text inside the blocks is chosen by language; what follows them, here " (RAM)",
    // stays.
    QTest::addRow("multilang blocks") << "{mlang en}Which one?{mlang}{mlang it}Quale?{mlang} (RAM)"
                                      << "moodle"
                                      << "Quale? (RAM)";
}

// As the question's text and as its last answer.
void TestMoodleMarkup::meaningOfMarkup_keptInPlainText()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, shown);

    // The sample is both the question's text and the fourth answer, which is why answers[3] is
    // compared below.
    MoodleExport::Question q = one(text, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), text});
    q.format = format;
    for (const QByteArray &file : {MoodleExport::gift(withBank(q)), MoodleExport::xml(withBank(q))}) {
        const QuestionFile::Outcome outcome = readBytes(file);
        // Checked before first() is used, since a refused file leaves no questions. The message
        // adds the start of the file, enough to see which exporter failed.
        QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome) + u'\n' + QString::fromUtf8(file.left(400))));
        QCOMPARE(outcome.set.domande.first().text, shown);
        QCOMPARE(outcome.set.domande.first().answers[3], shown);
    }
}

// `says` is a piece of the error message, not the whole of it. In the first three rows the fault
// is in the last answer, in the fourth it is in the question's text.
void TestMoodleMarkup::markupWithoutPlainText_refusedOnItsLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("says");

    // This text has to stay equal to the literal that sets `onAnswer` in the test, which tells
    // from it where to expect the error.
    const QString fine = QStringLiteral("<p>Quale?</p>");
    QTest::addRow("struck-through text") << fine << "<p>Una <del>vecchia</del> risposta</p>"
                                         << "barrato";
    QTest::addRow("coloured text") << fine << "<p>La <span style=\"color: rgb(255, 0, 0);\">rossa</span></p>"
                                   << "colorato";
    QTest::addRow("power without its characters") << fine << "<p>2<sup>x</sup></p>"
                                                  << "^x";
    // 2⁸ is accepted in the other table while 2¹⁰ is refused here, and the message must offer the
    // spelling to use instead.
    QTest::addRow("power the font cannot draw") << "<p>Quanto vale 2<sup>10</sup>?</p>"
                                                << "d"
                                                << "scrivete «2^10» invece di «2¹⁰»";
}

void TestMoodleMarkup::markupWithoutPlainText_refusedOnItsLine()
{
    QFETCH(QString, text);
    QFETCH(QString, answer);
    QFETCH(QString, says);

    const MoodleExport::Question q
            = one(text, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), answer});
    // A harmless question text means the markup is in the last answer, so the expected line is an
    // answer's and not the question's.
    const bool onAnswer = text == u"<p>Quale?</p>";
    for (const QByteArray &file : {MoodleExport::gift(withBank(q)), MoodleExport::xml(withBank(q))}) {
        const QuestionFile::Outcome outcome = readBytes(file);
        // Exactly one error: the other questions from withBank must add none, and one fault must
        // not be reported twice.
        QVERIFY2(outcome.errors.size() == 1, qPrintable(errorsOf(outcome)));
        QVERIFY2(outcome.errors.first().text().contains(says), qPrintable(errorsOf(outcome)));
        const bool xml = file.startsWith("<?xml");
        // The search finds the first wrong answer, b, while the markup is in d, two answers
        // further on. An answer takes six lines in the XML, hence 12, and one line in the GIFT,
        // hence 2. A change in how either exporter lays out answers changes these offsets.
        const int line = xml ? lineOf(file, onAnswer ? "<answer fraction=\"0\"" : "<questiontext") + (onAnswer ? 12 : 0)
                             : lineOf(file, onAnswer ? "\t~" : "::In prova::") + (onAnswer ? 2 : 0);
        QCOMPARE(outcome.errors.first().line, line);
        // One refused question leaves the whole set empty, not just shorter by one.
        QVERIFY(outcome.set.domande.isEmpty());
    }
}

// Puts the same bold word in all 30 questions and expects one note for the file, not one for each
// question.
void TestMoodleMarkup::formattingLost_notedOnce()
{
    QList<MoodleExport::Question> questions = MoodleExport::bank(30);
    // The id makes every text different; the first question has 101, as the comparison below
    // shows.
    for (MoodleExport::Question &q : questions)
        q.text = MoodleExport::atto(QStringLiteral("Quale <strong>non</strong> è una memoria %1?").arg(q.id));
    const QuestionFile::Outcome outcome = readBytes(MoodleExport::xml(questions));
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.domande.first().text, QStringLiteral("Quale non è una memoria 101?"));
    const QString notes = notesOf(outcome);
    QCOMPARE(notes.count(QStringLiteral("grassetto")), 1);
    // The single note stands for all 30 questions: the one it reports and "altre 29 righe".
    QVERIFY2(notes.contains(QStringLiteral("altre 29 righe")), qPrintable(notes));
}

// An empty `note` means that choosing the language must leave no note; otherwise it is a piece of
// the note expected.
void TestMoodleMarkup::multilang_italianShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("note");

    QTest::addRow("Italian second") << "<p><span lang=\"en\" class=\"multilang\">Which memory?</span>"
                                       "<span lang=\"it\" class=\"multilang\">Quale memoria?</span></p>"
                                    << "Quale memoria?" << QString();
    // The blank between the two spans must not be left at the end once the German one is gone.
    QTest::addRow("attributes the other way round")
            << "<p><span class=\"multilang\" lang=\"it\">Quale memoria?</span> "
               "<span class=\"multilang\" lang=\"de\">Welcher Speicher?</span></p>"
            << "Quale memoria?" << QString();
    // Without an Italian version the first one is shown, and the note names its language.
    QTest::addRow("no Italian") << "<p><span lang=\"en\" class=\"multilang\">Which memory?</span>"
                                   "<span lang=\"fr\" class=\"multilang\">Quelle mémoire ?</span></p>"
                                << "Which memory?" << "prima versione («en»)";
    QTest::addRow("mlang blocks") << "<p>{mlang en}Which memory?{mlang}{mlang it}Quale memoria?{mlang}</p>"
                                  << "Quale memoria?" << QString();
    // With no block marked "it", the "other" block wins over the English one that comes before it,
    // and no note is made.
    QTest::addRow("mlang other") << "<p>{mlang en}Which memory?{mlang}{mlang other}Quale memoria?{mlang}</p>"
                                 << "Quale memoria?" << QString();
    // A `lang` attribute alone does not make a translation: without the multilang class the span's
    // text stays in the sentence.
    QTest::addRow("a span of another kind kept")
            << "<p>La <span lang=\"en\">RAM</span> è volatile?</p>" << "La RAM è volatile?" << QString();
}

void TestMoodleMarkup::multilang_italianShown()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, note);

    const MoodleExport::Question q = one(text, {"a", "b", "c", "d"});
    for (const QByteArray &file : {MoodleExport::gift(withBank(q)), MoodleExport::xml(withBank(q))}) {
        const QuestionFile::Outcome outcome = readBytes(file);
        QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
        QCOMPARE(outcome.set.domande.first().text, shown);
        // This is the check that counts for rows without a note, because the next one holds for
        // any text when `note` is empty.
        QCOMPARE(notesOf(outcome).contains(QStringLiteral("multilang")), !note.isEmpty());
        QVERIFY2(notesOf(outcome).contains(note), qPrintable(notesOf(outcome)));
    }
}

QTEST_MAIN(TestMoodleMarkup)
#include "tst_moodlemarkup.moc"
