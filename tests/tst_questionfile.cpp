// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/giftwriter.h"
#include "core/questionfile.h"
#include "support/questionfiles.h"
#include "support/questionreading.h"

#include <QTest>

using QuestionFile::Format;
using QuestionReading::errorsOf;
using QuestionReading::readBytes;

namespace {
// A file holds at least a test's questions.
constexpr int N = TestRules::questionsPerTest;

// A test's worth of good questions after the one under test, so that the file's
// only fault is the one the row names, on the lines the row counts from 1.
QByteArray giftAfter(const QByteArray &first)
{
    return first + "\n\n" + QuestionFiles::gift(N, 100);
}

QByteArray aikenAfter(const QByteArray &first)
{
    // aiken() takes 7 lines for a question: the text, four answers, ANSWER and a blank line.
    return first + "\n\n" + QuestionFiles::aiken(N, 100);
}
} // namespace

// Hands whole files to the reader as bytes through readBytes() and checks the Outcome: errors and
// notes with their lines, format and set. Qt Test runs a slot once for each row added by its twin
// ending in _data, so a new case is usually just a new row. The export tests go from a set to
// bytes first and then read the bytes back.
class TestQuestionFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faultyFile_refusedWholeWithItsLineNamed_data();
    void faultyFile_refusedWholeWithItsLineNamed();
    void goodFile_acceptedWithEveryQuestion_data();
    void goodFile_acceptedWithEveryQuestion();
    void lineBreaks_anyMixCountsLinesAlike_data();
    void lineBreaks_anyMixCountsLinesAlike();
    void escapes_andAmpersands_readAsTheScreenShowsThem();
    void feedback_acceptedIgnoredAndNoted();
    void manyFaults_everyOneNamedInLineOrder();
    void export_readsBackAsTheBuiltInBank();
    void export_keepsLineBreaksAndTagsAsText();
    void summary_countsKeysAndNamesLongestTexts();
};

void TestQuestionFile::faultyFile_refusedWholeWithItsLineNamed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line"); // 0: the file as a whole
    // A piece of the expected message, not the whole of it.
    QTest::addColumn<QString>("says");

    QTest::addRow("empty") << QByteArray() << 0 << "nessuna domanda";
    QTest::addRow("only comments") << QByteArray("// domande\n// ancora niente\n") << 0 << "nessuna domanda";
    const QString oneShort = QStringLiteral("%1 domande").arg(N - 1);
    QTest::addRow("one question short") << QuestionFiles::gift(N - 1) << 0 << oneShort;
    QTest::addRow("one Aiken question short") << QuestionFiles::aiken(N - 1) << 0 << oneShort;
    // A wrong number of answers is reported at the line of the opening brace: 2 here, but 1 in the
    // next row, where question and answers share a line.
    QTest::addRow("three answers") << giftAfter("Domanda?\n{\n=a\n~b\n~c\n}") << 2 << "3 risposte";
    QTest::addRow("five answers") << giftAfter("Domanda? {=a ~b ~c ~d ~e}") << 1 << "5 risposte";
    QTest::addRow("two right") << giftAfter("Domanda? {=a =b ~c ~d}") << 1 << "2 giuste";
    QTest::addRow("none right") << giftAfter("Domanda? {~a ~b ~c ~d}") << 1 << "nessuna giusta";
    QTest::addRow("unclosed brace at the end")
            << QuestionFiles::gift(N) + "Ultima domanda?\n{\n=a\n~b\n~c\n~d\n"
            << 8 * N + 2 << "non è chiusa";
    QTest::addRow("brace closed only in an escape")
            << giftAfter("Domanda? {=a ~b ~c ~d\\}") << 1 << "non è chiusa";
    // A blank line ends the question even inside the braces. The answers left after it must not
    // bring an error of their own.
    QTest::addRow("blank line inside the braces")
            << giftAfter("Domanda?\n{\n=a\n\n~b\n~c\n~d\n}") << 2 << "non è chiusa";
    QTest::addRow("stray closing brace") << giftAfter("Domanda } strana {=a ~b ~c ~d}") << 1 << "\\}";
    QTest::addRow("no braces") << giftAfter("Una domanda senza risposte") << 1 << "mancano le risposte";
    QTest::addRow("weights") << giftAfter("Domanda?\n{=a ~%50%b ~c ~d}") << 2 << "%50%";
    QTest::addRow("share of the marks")
            << giftAfter("Domanda?\n{~%50%a ~%50%b ~%-100%c ~%-100%d}") << 2 << "%50%";
    QTest::addRow("true/false") << giftAfter("Il cielo è blu.\n{T}") << 2 << "«Vero/Falso»";
    QTest::addRow("numeric") << giftAfter("Quanto fa 2+2? {#4}") << 1 << "«Numerica» ({#...})";
    QTest::addRow("essay") << giftAfter("Descrivete la RAM. {}") << 1 << "«Componimento» ({})";
    // An arrow in all four answers makes a matching question. Arrows in only some of them stay
    // text, as a row of the good files shows.
    QTest::addRow("matching") << giftAfter("Abbinate: {=a -> 1 =b -> 2 =c -> 3 =d -> 4}") << 1
                              << "«Corrispondenza» (->)";
    QTest::addRow("ordering") << giftAfter("Mettete in ordine: {>3 ALL =uno =due =tre}") << 1
                              << "«Ordinamento» ({>...})";
    QTest::addRow("missing word") << giftAfter("La RAM {=è ~non è ~era ~sarà} volatile.") << 1
                                  << "completamento";
    // Named at the line where the second question starts, not at the first question, which is well
    // formed.
    QTest::addRow("no blank line before the next")
            << giftAfter("Prima? {=a ~b ~c ~d}\nSeconda? {=a ~b ~c ~d}") << 2 << "riga vuota";
    QTest::addRow("unclosed title") << giftAfter("::Titolo Domanda? {=a ~b ~c ~d}") << 1 << "titolo";
    QTest::addRow("answer without a mark") << giftAfter("Domanda? {a =b ~c ~d ~e}") << 1 << "senza = o ~";
    QTest::addRow("repeated answer") << giftAfter("Domanda?\n{\n=Uno\n~Due\n~uno\n~Tre\n}") << 5
                                     << "A e C sono uguali";
    QTest::addRow("empty answer") << giftAfter("Domanda? {=a ~ ~c ~d}") << 1 << "risposta B è vuota";
    QTest::addRow("question asked twice")
            << giftAfter("Che cosa fa il comando numero 101?\n{=x ~y ~z ~w}") << 12 << "già alla riga 1";
    // These bytes are one character above U+FFFF, which a QString holds as two units; the message
    // must name the whole code point.
    QTest::addRow("character the screen cannot draw")
            << giftAfter("Domanda \xF0\x9F\x98\x80? {=a ~b ~c ~d}") << 1 << "U+1F600";
    QTest::addRow("sign the screen cannot draw, with the fix")
            << giftAfter("Quando a \xE2\x89\xA4 b? {=a ~b ~c ~d}") << 1 << "scrivete «<=» invece di «≤»";
    QTest::addRow("power the screen cannot draw, with the fix")
            << giftAfter("Quanto vale 10\xE2\x81\xB0? {=a ~b ~c ~d}") << 1 << "scrivete «10^0» invece di «10⁰»";
    // C2 AD is a soft hyphen, easily overlooked in an editor, so the message has to give its code.
    QTest::addRow("tab kept by an escape-free text")
            << giftAfter("Domanda? {=a\xC2\xAD ~b ~c ~d}") << 1 << "U+00AD";
    // E9 is "é" in Latin-1. In UTF-8 it opens a sequence of three bytes, which the space after it
    // breaks.
    QTest::addRow("invalid UTF-8") << giftAfter("Perch\xE9 la RAM? {=a ~b ~c ~d}") << 1
                                   << "salvate il file come UTF-8";
    QTest::addRow("NUL byte") << giftAfter(QByteArray("Domanda?\n{=a ~b\0 ~c ~d}", 24)) << 2 << "NUL";
    // FF FE is the UTF-16 little-endian mark. The length is given because the text has zero bytes,
    // and the literal is split because "D" is a hex digit and would otherwise join the escape
    // before it.
    QTest::addRow("UTF-16") << QByteArray("\xFF\xFE"
                                          "D\0o\0",
                                          6)
                            << 1 << "UTF-16";
    QTest::addRow("Aiken three answers")
            << aikenAfter("Domanda?\nA. a\nB. b\nC. c\nANSWER: A") << 5 << "3 risposte";
    QTest::addRow("Aiken five answers")
            << aikenAfter("Domanda?\nA. a\nB. b\nC. c\nD. d\nE. e\nANSWER: A") << 6 << "quinta";
    QTest::addRow("Aiken answer E") << aikenAfter("Domanda?\nA. a\nB. b\nC. c\nD. d\nANSWER: E") << 6
                                    << "da A a D";
    QTest::addRow("Aiken out of order")
            << aikenAfter("Domanda?\nA. a\nC. b\nB. c\nD. d\nANSWER: A") << 3 << "in ordine";
    QTest::addRow("Aiken question on two lines")
            << aikenAfter("Domanda\nsu due righe?\nA. a\nB. b\nC. c\nD. d\nANSWER: A") << 2
            << "una sola riga";
    // Legal in Aiken, yet refused, as GIFT would give the same text another meaning. The two rows
    // after this one follow the same rule.
    QTest::addRow("Aiken answer that GIFT reads as a weight")
            << aikenAfter("Domanda?\nA. %50% dei casi\nB. b\nC. c\nD. d\nANSWER: A") << 2 << "peso";
    QTest::addRow("Aiken question that GIFT reads as a format")
            << aikenAfter("[html]Domanda?\nA. a\nB. b\nC. c\nD. d\nANSWER: A") << 1 << "formato";
    QTest::addRow("Aiken answer that GIFT reads as a format")
            << aikenAfter("Domanda?\nA. a\nB. [html]b\nC. c\nD. d\nANSWER: A") << 3 << "formato";
    QTest::addRow("Aiken without ANSWER at the end")
            << QuestionFiles::aiken(N) + "Ultima?\nA. a\nB. b\nC. c\nD. d\n"
            << 7 * N + 1 << "ANSWER:";
}

void TestQuestionFile::faultyFile_refusedWholeWithItsLineNamed()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, says);

    const QuestionFile::Outcome outcome = readBytes(file);
    // Exactly one: a fault must not set off further errors in the lines after it.
    QVERIFY2(outcome.errors.size() == 1, qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.errors.first().line, line);
    QVERIFY2(outcome.errors.first().text().contains(says), qPrintable(errorsOf(outcome)));
    if (line > 0)
        QVERIFY2(outcome.errors.first().text().startsWith(QStringLiteral("Riga %1").arg(line)),
                 qPrintable(errorsOf(outcome)));
    QVERIFY(!outcome.ok());
    // Refused whole means that the good questions around the fault are not handed over either.
    QCOMPARE(outcome.set.size(), 0);
}

void TestQuestionFile::goodFile_acceptedWithEveryQuestion_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("count");
    QTest::addColumn<Format>("format");

    QTest::addRow("%d GIFT", N) << QuestionFiles::gift(N) << N << Format::Gift;
    QTest::addRow("5,000 GIFT") << QuestionFiles::gift(5000) << 5000 << Format::Gift;
    QTest::addRow("%d Aiken", N) << QuestionFiles::aiken(N) << N << Format::Aiken;
    // The N - 1 generated questions and this one make N, just enough for a test.
    QTest::addRow("Aiken with ) and lower-case answer")
            << QuestionFiles::aiken(N - 1) + "Domanda?\nA) a\nB) b\nC) c\nD) d\nAnswer: c\n"
            << N << Format::Aiken;
    // With the blank lines gone, only the ANSWER line tells where a question ends.
    QTest::addRow("Aiken without blank lines")
            << QuestionFiles::aiken(N).replace("\n\n", "\n") << N << Format::Aiken;
    // Qt's own <pre> and <code> would ask for a face that a check run with
    // no display has not got, and crash it; a tag left open too.
    QTest::addRow("code read without a display")
            << QuestionFiles::gift(N)
                    + "[html]<p>Che cosa stampa?</p><pre>print(1)</pre>{=1 ~2 ~3 ~<code>x</code>}\n\n"
                      "[html]Ultima? <pre x{=a ~b ~c ~d}\n"
            << N + 2 << Format::Gift;
    QTest::addRow("byte-order mark") << "\xEF\xBB\xBF" + QuestionFiles::gift(N) << N << Format::Gift;
    QTest::addRow("answers on one line")
            << QuestionFiles::gift(N - 1) + "::Titolo:: Domanda? {=a ~b ~c ~d}" << N << Format::Gift;
    // Neither the category line nor the comment is a question, so the count stays at N.
    QTest::addRow("comments and category")
            << "$CATEGORY: $course$/top/Informatica\n\n// prima domanda\n" + QuestionFiles::gift(N) << N
            << Format::Gift;
    // Near misses of the faulty rows: arrows in two answers of four do not make a matching
    // question, and percent signs with no number between them are not a weight.
    QTest::addRow("arrow and percent signs as text") << QuestionFiles::gift(N - 1)
                    + "Come si salva?\n{\n=Menu File -> Salva\n~%USERPROFILE%\n~Ctrl -> Z\n~100% sicuro\n}\n"
                                                     << N << Format::Gift;
    // The "//" inside the address must not be taken for the start of a comment.
    QTest::addRow("http in an answer")
            << QuestionFiles::gift(N - 1) + "Indirizzo?\n{\n=http://www.esempio.it\n~a\n~b\n~c\n}\n"
            << N << Format::Gift;
}

void TestQuestionFile::goodFile_acceptedWithEveryQuestion()
{
    QFETCH(QByteArray, file);
    QFETCH(int, count);
    QFETCH(Format, format);

    const QuestionFile::Outcome outcome = readBytes(file);
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.size(), count);
    QCOMPARE(outcome.format, format);
    QCOMPARE(outcome.set.nome, QStringLiteral("prova.txt"));
    for (const Question &q : outcome.set.domande) {
        // right is an index into the four answers.
        QVERIFY(q.right >= 0 && q.right <= 3);
        for (const QString &answer : q.answers)
            QVERIFY(!answer.isEmpty());
    }
}

void TestQuestionFile::lineBreaks_anyMixCountsLinesAlike_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addRow("LF") << QByteArray("\n");
    QTest::addRow("CR LF") << QByteArray("\r\n");
    QTest::addRow("lone CR") << QByteArray("\r");
}

void TestQuestionFile::lineBreaks_anyMixCountsLinesAlike()
{
    QFETCH(QByteArray, lineEnd);

    QByteArray good = QuestionFiles::gift(N);
    const QuestionFile::Outcome reference = readBytes(good);
    // replace() changes good itself, so the reference has to be read before this.
    const QuestionFile::Outcome read = readBytes(good.replace("\n", lineEnd));
    QVERIFY2(read.ok(), qPrintable(errorsOf(read)));
    QCOMPARE(read.set.domande, reference.set.domande);

    // The third question's second answer made empty: its line is 2 * 8 + 4
    // whatever ends the lines. The others still make a test.
    QByteArray bad = QuestionFiles::gift(N + 1);
    // The pattern also fits questions 30 and 31 where the file reaches them, but leaves "~0" and
    // "~1" there, which are not empty. Only question 3 becomes faulty.
    bad.replace("~Risposta B della domanda 3", "~");
    const QuestionFile::Outcome faulty = readBytes(bad.replace("\n", lineEnd));
    QCOMPARE(faulty.errors.size(), 1);
    // 19 line breaks come before this line. If CR LF counted as two, there would be 38 and the
    // line would come out as 39.
    QCOMPARE(faulty.errors.first().line, 20);
}

void TestQuestionFile::escapes_andAmpersands_readAsTheScreenShowsThem()
{
    // The escaped colon after "Segni" keeps the title open until the "::" after "strani"; the
    // question's text starts only there.
    const QuestionFile::Outcome outcome
            = readBytes(QuestionFiles::gift(N - 1)
                        + "::Segni\\:: strani:: Che cosa vale \\{x\\} \\= 1 \\~ 2 \\# 3 a\\:b & c?\n"
                          "{\n=\\{ parentesi \\} & \\=\n~a\\\\b\n~ molti    spazi \n~uno\n   due\n}\n");
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    const Question &q = outcome.set.domande.last();
    // A single & in the file is stored as &&, because Qt labels and buttons take a lone one as the
    // mark of an access key.
    QCOMPARE(q.text, QStringLiteral("Che cosa vale {x} = 1 ~ 2 # 3 a:b && c?"));
    QCOMPARE(q.answers[0], QStringLiteral("{ parentesi } && ="));
    QCOMPARE(q.answers[1], QStringLiteral("a\\b"));
    // Blanks at the ends are dropped and a run of them becomes one. A line break inside an answer
    // counts as a blank too, as the next check shows.
    QCOMPARE(q.answers[2], QStringLiteral("molti spazi"));
    QCOMPARE(q.answers[3], QStringLiteral("uno due"));
    QCOMPARE(q.right, 0);

    // An accent written as a letter and a combining mark is one character.
    const QuestionFile::Outcome composed
            = readBytes(QuestionFiles::gift(N - 1) + "Perche\xCC\x81? {=s\xC3\xAC ~no ~forse ~mai}");
    QVERIFY2(composed.ok(), qPrintable(errorsOf(composed)));
    QCOMPARE(composed.set.domande.last().text, QStringLiteral("Perché?"));
}

void TestQuestionFile::feedback_acceptedIgnoredAndNoted()
{
    const QuestionFile::Outcome outcome = readBytes(
            QuestionFiles::gift(N - 1)
            + "Domanda?\n{\n=giusta#Bene!\n~sbagliata #No \\= mai\n~altra\n~terza\n####Generale\n}\n");
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    const Question &q = outcome.set.domande.last();
    QCOMPARE(q.answers[0], QStringLiteral("giusta"));
    QCOMPARE(q.answers[1], QStringLiteral("sbagliata"));
    // Three pieces of feedback, two on answers and one after "####", but a single note at the
    // question's first line. With N at 30 that is 8 * 29 + 1 = 233.
    QCOMPARE(outcome.notes.size(), 1);
    QCOMPARE(outcome.notes.first().line, 8 * (N - 1) + 1);
    QVERIFY(outcome.notes.first().text().contains(QStringLiteral("ignorato")));
}

void TestQuestionFile::manyFaults_everyOneNamedInLineOrder()
{
    const QByteArray file = "Prima? {=a ~b ~c}\n\nSeconda? {=a ~b ~c ~d}\n\nTerza? {=a =b ~c ~d}\n\n"
                            "Seconda? {=x ~y ~z ~w}\n";
    const QuestionFile::Outcome outcome = readBytes(file);
    QList<int> lines;
    for (const QuestionProblem &p : outcome.errors)
        lines.append(p.line);
    QCOMPARE(lines, (QList<int>{1, 5, 7, 0}));
    QVERIFY(outcome.errors.at(2).text().contains(QStringLiteral("«Seconda?»")));
    // Only the questions without errors count: the first "Seconda?" alone.
    QVERIFY2(outcome.errors.at(3).text().contains(QStringLiteral("una sola domanda senza errori")),
             qPrintable(errorsOf(outcome)));
}

void TestQuestionFile::export_readsBackAsTheBuiltInBank()
{
    // Ties the writer to the reader: a change in the escaping of one fails here unless the other
    // follows.
    const QByteArray exported = GiftWriter::write(QuestionSet::interne());
    QVERIFY(exported.contains("Information & Communication Tecnologies"));
    // The bank keeps && for the screen; the file must have the single sign.
    QVERIFY(!exported.contains("&&"));
    const QuestionFile::Outcome outcome = readBytes(exported);
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.notes.size(), 0);
    QCOMPARE(outcome.set.size(), 120);
    for (int n = 0; n < 120; ++n)
        QCOMPARE(outcome.set.domande.at(n), QuestionSet::interne().domande.at(n));
    // Written again, the set read back gives the same bytes.
    QCOMPARE(GiftWriter::write(outcome.set), exported);
}

// Texts read from Moodle may hold line breaks, and plain ones a '<': the
// export writes them so that Moodle and this program read them back alike.
void TestQuestionFile::export_keepsLineBreaksAndTagsAsText()
{
    QuestionSet set;
    // The odd texts go into a full set, because a file with fewer than N questions would be
    // refused when read back.
    set.domande = readBytes(QuestionFiles::gift(N)).set.domande;
    set.domande[0].text = QStringLiteral("Prima riga\nseconda riga: che cosa fa <b>?");
    set.domande[0].answers[1] = QStringLiteral("Rende grassetto && evidente");
    set.domande[0].answers[2] = QStringLiteral("3 < 4\ne 5 > 4");
    const QByteArray exported = GiftWriter::write(set);
    // The [plain] mark keeps "<b>" from being read as a tag, and the line break goes out as a
    // backslash and an "n". The start of the export is printed if this fails.
    QVERIFY2(exported.contains("[plain]Prima riga\\nseconda riga: che cosa fa <b>?"),
             exported.left(600).constData());
    const QuestionFile::Outcome outcome = readBytes(exported);
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    QCOMPARE(outcome.set.domande, set.domande);
}

void TestQuestionFile::summary_countsKeysAndNamesLongestTexts()
{
    // The counts below are worked out by hand for a file of 30 questions.
    if (TestRules::questionsPerTest > 30)
        QSKIP("a file of 30 questions is too short for TestRules::questionsPerTest");
    // The 29 generated questions take 7 lines each, so the one added here starts at 7 * 29 + 1 =
    // 204.
    const QuestionFile::Outcome outcome = readBytes(
            QuestionFiles::aiken(29)
            + "Questa è la domanda più lunga di tutto il file?\nA. x\nB. y\nC. z\nD. w\nANSWER: D\n");
    QVERIFY2(outcome.ok(), qPrintable(errorsOf(outcome)));
    // With 0 standing for A, n % 4 gives 0 seven times, 1 eight times, and 2 and 3 seven times
    // each. The added question brings D to 8.
    const QString summary = QuestionFile::summary(outcome);
    QVERIFY2(summary.startsWith(QStringLiteral("30 domande in formato Aiken.\n")), qPrintable(summary));
    // 29 questions keyed n % 4 for n = 1..29, then one more D.
    QVERIFY2(summary.contains(QStringLiteral("A 7, B 8, C 7, D 8")), qPrintable(summary));
    // 47 counts characters, not bytes: "è" and "ù" take two bytes each in UTF-8, which would make
    // 49.
    QVERIFY2(summary.contains(QStringLiteral("riga 204, 47 caratteri: Questa è la domanda più lunga")),
             qPrintable(summary));
}

// Sets up a QCoreApplication with no GUI, so the reader and the writer must work without fonts or
// a display.
QTEST_GUILESS_MAIN(TestQuestionFile)
#include "tst_questionfile.moc"
