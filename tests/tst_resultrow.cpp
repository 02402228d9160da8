// SPDX-License-Identifier: GPL-3.0-or-later
// The line of the results file, built without any file: hostile names,
// the figures of every kind of test end, the header and the time.
#include "core/module1.h"
#include "core/punteggio.h"
#include "results/resultrow.h"
#include "support/csvreader.h"
#include "support/rulestexts.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {
// A test whose positions hold `right` right answers, then `wrong` wrong
// ones, then skips; `passed` of them passed before `left` minutes remained.
std::unique_ptr<Module1> test(int right, int wrong, int left, int passed = TestRules::questionsPerTest)
{
    auto quiz = std::make_unique<Module1>();
    for (int q = 1; q <= quiz->numeroDomande(); ++q)
        quiz->esatte[q] = qint16(q % TestRules::answersPerQuestion);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        // Distinct questions from the end of the bank, four apart: of 100 questions, position 1
        // gets 97 and position 25 gets 1. The bank must hold at least four times the questions of
        // a test.
        quiz->estratte[i] = qint16(quiz->numeroDomande() + 1 - i * 4);
        const qint16 key = quiz->esatte[quiz->estratte[i]];
        // A wrong answer is the key plus one, wrapping round: with four answers a key of 3 gives
        // 0. It cannot equal the key as long as there is more than one answer.
        quiz->rispostedate[i] = i <= right ? key
                : i <= right + wrong       ? qint16((key + 1) % TestRules::answersPerQuestion)
                                           : qint16(-1);
    }
    // No minutes left means that the clock ended the test, and then "passed" says how far it got.
    // With minutes left every position counts, whatever "passed" holds.
    quiz->minutirimasti = qint16(left);
    quiz->domandesvolte = qint16(passed);
    return quiz;
}

// A fixed offset of 3600 seconds, not the zone of this PC, so the expected texts hold on every
// machine.
const QDateTime when(QDate(2025, 3, 14), QTime(9, 5, 7), QTimeZone(3600));

QStringList cells(const QString &line)
{
    // Reads the line back as a spreadsheet would. A line that is no CSV, or that gives more or
    // fewer rows than one, becomes a single cell with the reason, so the caller's comparison fails
    // and prints it instead of reading a row that is not there.
    const CsvTable t = readCsv(line);
    if (!t.error.isEmpty() || t.rows.size() != 1)
        return {QStringLiteral("unreadable: ") + t.error};
    return t.rows.first();
}
} // namespace

class TestResultRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void header_namesEveryColumnInItalian();
    void field_guardsAndQuotes_data();
    void field_guardsAndQuotes();
    void hostileText_staysInItsCellAndRunsNothing_data();
    void hostileText_staysInItsCellAndRunsNothing();
    void guarded_leavesARowAsWrittenByteForByte_data();
    void guarded_leavesARowAsWrittenByteForByte();
    void guarded_guardsARowEditedByHand_data();
    void guarded_guardsARowEditedByHand();
    void guarded_aLineThatIsNoLongerCsv_staysInOneCell();
    void figures_asTheResultScreenShowsThem_data();
    void figures_asTheResultScreenShowsThem();
    void positions_questionAndAnswerUpToWhereTheTestGot();
    void questionSet_namedInItsColumn_data();
    void questionSet_namedInItsColumn();
    void closingColumns_minutesInterruptionsAndSwitches_data();
    void closingColumns_minutesInterruptionsAndSwitches();
    void percentage_italianWhateverThePcSettings();
    void timestamp_localTimeWithItsOffset_data();
    void timestamp_localTimeWithItsOffset();
};

void TestResultRow::header_namesEveryColumnInItalian()
{
    // Twelve fixed columns, then two for each position, then five closing ones: with 25 questions
    // 12 + 50 + 5 = 67.
    QStringList expected{QStringLiteral("Data e ora"),
                         QStringLiteral("Cognome"),
                         QStringLiteral("Nome"),
                         QStringLiteral("Provenienza"),
                         QStringLiteral("Esito"),
                         QStringLiteral("Punteggio"),
                         QStringLiteral("Percentuale (%)"),
                         QStringLiteral("Risposte esatte"),
                         QStringLiteral("Risposte errate"),
                         QStringLiteral("Risposte saltate"),
                         QStringLiteral("Fine del test"),
                         QStringLiteral("Minuti usati")};
    for (int i = 1; i <= TestRules::questionsPerTest; ++i)
        expected << QStringLiteral("Domanda %1").arg(i) << QStringLiteral("Risposta %1").arg(i);
    expected << QStringLiteral("Domande usate") << QStringLiteral("Minuti del test")
             << QStringLiteral("Interruzioni") << QStringLiteral("Uscite dal test")
             << QStringLiteral("Secondi fuori dal test");
    QCOMPARE(cells(ResultRow::header()), expected);
    // The constant has to follow the real width, since other cases here use it to tell whether a
    // row has kept its shape.
    QCOMPARE(expected.size(), ResultRow::columns);
    // The raw end of the line, which cells() does not show: semicolons between the names, no
    // quotes around them, and CR LF at the close.
    QVERIFY(ResultRow::header().endsWith(
            QStringLiteral("Risposta %1;Domande usate;Minuti del test;Interruzioni;Uscite dal test;"
                           "Secondi fuori dal test\r\n")
                    .arg(TestRules::questionsPerTest)));
}

// Two separate steps are at work. An apostrophe in front keeps a text from being taken for a
// formula or a value; quotes around the field keep separators and line breaks inside it. A row may
// need one, both or neither.
void TestResultRow::field_guardsAndQuotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addRow("plain") << QStringLiteral("ROSSI") << QStringLiteral("ROSSI");
    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("formula") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
    QTest::addRow("plus") << QStringLiteral("+39 333") << QStringLiteral("'+39 333");
    QTest::addRow("minus, the classic command")
            << QStringLiteral("-2+3+cmd|' /C calc'!A0") << QStringLiteral("'-2+3+cmd|' /C calc'!A0");
    QTest::addRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
    // Both steps at once: the guard comes first and the quotes go round the result, so the
    // apostrophe is the first character of the cell and not of the raw field.
    QTest::addRow("tab") << QStringLiteral("\t=1") << QStringLiteral("\"'\t=1\"");
    QTest::addRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"");
    QTest::addRow("an equals sign further in") << QStringLiteral("A=B") << QStringLiteral("A=B");
    // Already starts with the guard, so it gets no second one. Guarding a text twice must give the
    // same as guarding it once, or a row guarded again would change.
    QTest::addRow("an apostrophe already") << QStringLiteral("'=1") << QStringLiteral("'=1");
    // A quote inside the field is written twice, and the whole is quoted: D"ARCO has two quotes in
    // a row after the D.
    QTest::addRow("quotes") << QStringLiteral("D\"ARCO \"IL\"") << QStringLiteral("\"D\"\"ARCO \"\"IL\"\"\"");
    QTest::addRow("separator") << QStringLiteral("A;B") << QStringLiteral("\"A;B\"");
    QTest::addRow("line feed") << QStringLiteral("A\nB") << QStringLiteral("\"A\nB\"");
    QTest::addRow("formula and quotes") << QStringLiteral("=HYPERLINK(\"http://x\";\"y\")")
                                        << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"");
    // An import may split at commas and tabs as well as at ';'.
    QTest::addRow("comma") << QStringLiteral("Roma, Lazio") << QStringLiteral("\"Roma, Lazio\"");
    QTest::addRow("tab inside") << QStringLiteral("A\tB") << QStringLiteral("\"A\tB\"");
    // An import that trims spaces would find the formula behind them.
    QTest::addRow("blank, then a formula") << QStringLiteral(" =1+1") << QStringLiteral("' =1+1");
    QTest::addRow("blanks, then a minus") << QStringLiteral("   -1") << QStringLiteral("'   -1");
    // Nothing follows the blanks that could be a formula or a value, so the text stays as it is.
    QTest::addRow("only blanks") << QStringLiteral("  ") << QStringLiteral("  ");
    // Texts a spreadsheet would take for a value of another kind.
    QTest::addRow("truth value, Italian") << QStringLiteral("VERO") << QStringLiteral("'VERO");
    QTest::addRow("truth value, English, blanks") << QStringLiteral(" false ") << QStringLiteral("' false ");
    QTest::addRow("fraction or date") << QStringLiteral("1/2") << QStringLiteral("'1/2");
    QTest::addRow("leading zeros") << QStringLiteral("007") << QStringLiteral("'007");
    QTest::addRow("time") << QStringLiteral("12:30") << QStringLiteral("'12:30");
    // The guard is for the number, the quotes are for the comma.
    QTest::addRow("decimal with comma") << QStringLiteral("3,5") << QStringLiteral("\"'3,5\"");
    QTest::addRow("apostrophe, then digits") << QStringLiteral("'007") << QStringLiteral("'007");
    // The characters alone do not make a value: with no digit there is no number or date to guard
    // against.
    QTest::addRow("punctuation only") << QStringLiteral("?!") << QStringLiteral("?!");
    QTest::addRow("scientific") << QStringLiteral("1E5") << QStringLiteral("'1E5");
    // The whole text has to look like a value, not a part of it; the same goes for the street
    // number below.
    QTest::addRow("a word with a truth value in it") << QStringLiteral("VEROLI") << QStringLiteral("VEROLI");
    QTest::addRow("a street number") << QStringLiteral("VIA ROMA 1/2") << QStringLiteral("VIA ROMA 1/2");
}

void TestResultRow::field_guardsAndQuotes()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    // Compares the field as it stands in the file, quotes included. The hostile texts further down
    // are compared as read back.
    QCOMPARE(ResultRow::field(text), field);
}

void TestResultRow::hostileText_staysInItsCellAndRunsNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cell"); // what a spreadsheet reads back
    // One apostrophe longer than what was typed where the guard applies, and otherwise the very
    // same text; the quotes of the file are gone by then.
    QTest::addColumn<QString>("originCell"); // the origin loses its blanks at the ends first
    // Most texts read back the same in all three cells.
    auto add = [](const char *name, const QString &typed, const QString &cell,
                  const QString &origin = QString()) {
        // The name goes in as an argument, not as the format, so a percent sign in it would do no
        // harm. A null origin means that it reads back like the other two cells.
        QTest::addRow("%s", name) << typed << cell << (origin.isNull() ? cell : origin);
    };
    // The origin is trimmed before it is guarded: the tab goes, "@A1" is left, and the guard makes
    // it "'@A1". The names keep their tab behind the apostrophe.
    add("leading tab", QStringLiteral("\t@A1"), QStringLiteral("'\t@A1"), QStringLiteral("'@A1"));
    add("leading carriage return", QStringLiteral("\r=1+1"), QStringLiteral("'\r=1+1"),
        QStringLiteral("'=1+1"));
    add("blanks, then a formula", QStringLiteral("  =1+1 "), QStringLiteral("'  =1+1 "),
        QStringLiteral("'=1+1"));
    add("blanks, then a truth value", QStringLiteral(" VERO"), QStringLiteral("' VERO"),
        QStringLiteral("'VERO"));
    add("comma and tab", QStringLiteral("ROSSI,\tMARIA"), QStringLiteral("ROSSI,\tMARIA"));
    add("formula", QStringLiteral("=1+1"), QStringLiteral("'=1+1"));
    add("at", QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)"));
    add("plus", QStringLiteral("+1"), QStringLiteral("'+1"));
    add("minus", QStringLiteral("-1-1"), QStringLiteral("'-1-1"));
    add("tab inside", QStringLiteral("A\t=1"), QStringLiteral("A\t=1"));
    // Quotes and semicolons that would close the field and open new ones if they were copied
    // without being doubled.
    add("quotes and separators", QStringLiteral("\";\";\""), QStringLiteral("\";\";\""));
    // Three kinds of line break in one name. They must come back unchanged and must not end the
    // row, which cells() would report as more than one.
    add("line breaks", QStringLiteral("UNO\r\nDUE\nTRE\rQUATTRO"),
        QStringLiteral("UNO\r\nDUE\nTRE\rQUATTRO"));
    add("emoji", QStringLiteral(u"ROSSI 😀👩‍💻"), QStringLiteral(u"ROSSI 😀👩‍💻"));
    add("right to left", QStringLiteral(u"\u202Eمحمد עברית"), QStringLiteral(u"\u202Eمحمد עברית"));
    add("markup", QStringLiteral("<b>ROSSI</b><script>x()</script>"),
        QStringLiteral("<b>ROSSI</b><script>x()</script>"));
    add("10,000 characters", QString(10000, u'\u00C0'), QString(10000, u'\u00C0'));
    // An equals sign and 9999 digits make 10,000 characters; the cell has one more, the guard, and
    // nothing is cut off.
    add("10,000 characters of formula", u'=' + QString(9999, u'1'),
        QStringLiteral("'=") + QString(9999, u'1'));
}

// The same text as surname, name and origin: each comes back in its own
// cell, guarded, and the line keeps its width.
void TestResultRow::hostileText_staysInItsCellAndRunsNothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, cell);
    QFETCH(QString, originCell);
    // With 25 questions that is 20 right, 200 points of 250, over the pass mark of 187.5.
    auto quiz = test(TestRules::questionsPerTest - 5, 0, 5); // a pass, the last five skipped
    quiz->cognome = typed;
    quiz->nome = typed;
    quiz->provenienza = typed;
    const QStringList read = cells(ResultRow::row(*quiz, Punteggio::calcola(*quiz), when));
    // A separator that got out of its cell would add columns, so the width is checked before any
    // column is read by its number.
    QCOMPARE(read.size(), ResultRow::columns);
    QCOMPARE(read.at(1), cell);
    QCOMPARE(read.at(2), cell);
    QCOMPARE(read.at(3), originCell);
    // The cells after the typed texts, near and far, hold the words the program writes itself, so
    // nothing has shifted along the row.
    QCOMPARE(read.at(4), QStringLiteral("superato"));
    QCOMPARE(read.at(ResultRow::setColumn - 1), QStringLiteral("saltata"));
    QCOMPARE(read.at(ResultRow::setColumn), QStringLiteral("interne"));
}

void TestResultRow::guarded_leavesARowAsWrittenByteForByte_data()
{
    // The same hostile texts as above; the case uses the typed text and leaves the two expected
    // cells aside.
    hostileText_staysInItsCellAndRunsNothing_data();
}

// Every row the program writes, its hostile names included, comes out of
// the second guard as it went in: a row that waited reaches the file as
// it would have at once.
void TestResultRow::guarded_leavesARowAsWrittenByteForByte()
{
    QFETCH(QString, typed);
    // Twelve right, six wrong and time out after 19 positions: the row has answers, one skip at
    // position 19 and empty cells after it, so the second guard meets each kind.
    auto quiz = test(12, 6, 0, 19);
    quiz->cognome = typed;
    quiz->nome = typed;
    quiz->provenienza = typed;
    // The name of the question set is free text too, and sits near the end of the row.
    quiz->banca.nome = typed;
    const QString row = ResultRow::row(*quiz, Punteggio::calcola(*quiz), when);
    QCOMPARE(ResultRow::guarded(row), row);
}

void TestResultRow::guarded_guardsARowEditedByHand_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("edited"); // the field as the hand left it, in the line's own form
    QTest::addColumn<QString>("cell"); // what a spreadsheet reads back
    QTest::addRow("a formula as the surname") << 1 << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
    // The hand has put quotes round this field because of the semicolon in it; without them the
    // row would gain a column.
    QTest::addRow("blanks, then a formula, quoted")
            << 2 << QStringLiteral("\" =SOMMA(A1;A2)\"") << QStringLiteral("' =SOMMA(A1;A2)");
    QTest::addRow("a number as the origin") << 3 << QStringLiteral("007") << QStringLiteral("'007");
    // This column normally holds the verdict in the program's own words, yet it is guarded like
    // the rest: after an edit by hand its content can no longer be relied on.
    QTest::addRow("a formula where the program writes its own words")
            << 4 << QStringLiteral("=COLLEG.IPERTESTUALE(\"x\")")
            << QStringLiteral("'=COLLEG.IPERTESTUALE(\"x\")");
    QTest::addRow("@ in a figure") << 5 << QStringLiteral("@A1") << QStringLiteral("'@A1");
    // In the score column a plain negative number is a genuine figure, as a test with many wrong
    // answers gives, and an apostrophe would turn it into text. The row before shows that other
    // contents of the same column do get the guard.
    QTest::addRow("a negative score stays a number") << 5 << QStringLiteral("-125") << QStringLiteral("-125");
    QTest::addRow("a formula as the question set")
            << ResultRow::setColumn << QStringLiteral("+1") << QStringLiteral("'+1");
}

// A field of a row edited by hand in the waiting file: the row gets the
// guard again, the rest of it unchanged.
void TestResultRow::guarded_guardsARowEditedByHand()
{
    QFETCH(int, column);
    QFETCH(QString, edited);
    QFETCH(QString, cell);
    auto quiz = test(20, 0, 5);
    quiz->cognome = QStringLiteral("ROSSI");
    const QString row = ResultRow::row(*quiz, Punteggio::calcola(*quiz), when);
    // Takes off the CR LF and cuts at every semicolon without regard to quotes. That works because
    // this row has no semicolon inside a field, which the count of fields confirms.
    QStringList fields = row.chopped(2).split(u';');
    // The percentage's comma is inside its quotes; no other field has one.
    QCOMPARE(fields.size(), ResultRow::columns);
    fields[column] = edited;
    // Put together again with its line end, since guarded() takes a whole line as it stands in the
    // file.
    const QStringList read = cells(ResultRow::guarded(fields.join(u';') + QStringLiteral("\r\n")));
    QCOMPARE(read.size(), ResultRow::columns);
    QCOMPARE(read.at(column), cell);
    // The edited column is taken out of both rows and the rest compared, so a guard that altered a
    // neighbouring cell would be seen.
    QStringList others = cells(row);
    others.removeAt(column);
    QStringList readOthers = read;
    readOthers.removeAt(column);
    QCOMPARE(readOthers, others);
}

// A quote left open by the hand would run the line into every line after
// it: it arrives as one cell, guarded, on one line of its own.
void TestResultRow::guarded_aLineThatIsNoLongerCsv_staysInOneCell()
{
    // The quote before ROSSI is not closed, so the semicolon and the line break after it would
    // belong to the same field.
    const QString line = QStringLiteral("=2025;\"ROSSI;MARIA\r\nDUE\r\n");
    const QString out = ResultRow::guarded(line);
    QVERIFY(out.endsWith(QStringLiteral("\r\n")));
    // The whole line has become one text, its own quote included. The line break inside is
    // replaced by one blank for each of its two characters, the apostrophe is added because the
    // text starts with an equals sign, and the final CR LF ends the row.
    QCOMPARE(cells(out), QStringList{QStringLiteral("'=2025;\"ROSSI;MARIA  DUE")});
}

void TestResultRow::figures_asTheResultScreenShowsThem_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("passed");
    QTest::addColumn<QStringList>("figures"); // Esito .. Minuti usati
    // Lays out the eight cells from the verdict to the minutes used in the order of the columns,
    // and works the percentage out from the score.
    auto f = [](const char *esito, int punteggio, int esatte, int errate, int saltate, const QString &fine,
                int minuti) {
        return QStringList{QLatin1StringView(esito),         QString::number(punteggio),
                           RulesTexts::percentNumber(punteggio), QString::number(esatte),
                           QString::number(errate),          QString::number(saltate),
                           fine,                             QString::number(minuti)};
    };
    constexpr int N = TestRules::questionsPerTest;
    constexpr int M = TestRules::minutes;
    const QString whole = QStringLiteral("%1 domande").arg(N);
    const QString timeOut = QStringLiteral("tempo scaduto");
    QTest::addRow("all right") << N << 0 << 6 << N
                               << f("superato", TestRules::maximum, N, 0, 0, whole, M - 6);
    // 185 and 190 lie either side of the pass mark of 25 questions, 187.5:
    // worked out by hand, they want new figures under other rules.
    QTest::addRow("19 right, 1 wrong")
            << 19 << 1 << 1 << N << f("non superato", 185, 19, 1, N - 20, whole, M - 1);
    QTest::addRow("19 right") << 19 << 0 << 3 << N << f("superato", 190, 19, 0, N - 19, whole, M - 3);
    // The same 190 points as the row before by another way: 200 for 20 right less 10 for two
    // wrong. Score and verdict agree, the counts do not.
    QTest::addRow("20 right, 2 wrong")
            << 20 << 2 << 3 << N << f("superato", 190, 20, 2, N - 22, whole, M - 3);
    QTest::addRow("all wrong") << 0 << N << 2 << N
                               << f("non superato", N * TestRules::markWrong, 0, N, 0, whole, M - 2);
    // As many minutes left as were given makes 0 minutes used.
    QTest::addRow("all skipped, within the first minute")
            << 0 << 0 << M << N << f("non superato", 0, 0, 0, N, whole, 0);
    // The positions the clock did not reach are not counted as skipped: ten passed, ten right,
    // none skipped.
    QTest::addRow("time out after ten right")
            << 10 << 0 << 0 << 10 << f("non superato", 100, 10, 0, 0, timeOut, M);
    // Fifteen passed less 10 right and 2 wrong leaves 3 skipped; the score is 100 - 10 = 90.
    QTest::addRow("time out after 10 right, 2 wrong, 3 skipped")
            << 10 << 2 << 0 << 15 << f("non superato", 90, 10, 2, 3, timeOut, M);
    QTest::addRow("time out before any position")
            << 0 << 0 << 0 << 0 << f("non superato", 0, 0, 0, 0, timeOut, M);
    // Running out of time does not itself mean failure: with 25 questions, 24 right make 240
    // points, well over the pass mark.
    QTest::addRow("time out at the last position, all right before it")
            << N - 1 << 0 << 0 << N - 1 << f("superato", (N - 1) * TestRules::markRight, N - 1, 0, 0, timeOut, M);
}

void TestResultRow::figures_asTheResultScreenShowsThem()
{
    QFETCH(int, right);
    QFETCH(int, wrong);
    QFETCH(int, left);
    QFETCH(int, passed);
    QFETCH(QStringList, figures);
    auto quiz = test(right, wrong, left, passed);
    const Punteggio::Esito esito = Punteggio::calcola(*quiz);
    const QStringList read = cells(ResultRow::row(*quiz, esito, when));
    QCOMPARE(read.size(), ResultRow::columns);
    // Eight cells from the fifth on, from the verdict to the minutes used; the four before them
    // are the time, the two names and the origin.
    QCOMPARE(read.mid(4, 8), figures);
    // The same figures as the screen's captions in Italian, the percentage
    // without its sign, which the header carries.
    QCOMPARE(read.at(6) + u'%',
             Punteggio::testoPercentuale(Punteggio::percentuale(esito.punteggio),
                                         QLocale(QLocale::Italian, QLocale::Italy)));
    QCOMPARE(read.at(7), Punteggio::testoNumesatte(esito.numesatte));
}

// Every position passed names its bank question and the answer's letter
// as shown, top to bottom; a skip says so; a position the clock never
// reached is empty, even though an earlier candidate's answer is still in
// the state there.
void TestResultRow::positions_questionAndAnswerUpToWhereTheTestGot()
{
    // The clock stopped this test after five positions; the answers themselves are filled in
    // below.
    auto quiz = test(0, 0, 0, 5);
    constexpr int N = TestRules::questionsPerTest;
    // Every position gets an answer, those after the fifth as well. They stand for what is left
    // over in the state and must not reach the row.
    for (int i = 1; i <= N; ++i)
        quiz->rispostedate[i] = qint16(i % 5 - 1); // 0, 1, 2, 3, -1, 0, ...
    const QStringList read = cells(ResultRow::row(*quiz, Punteggio::calcola(*quiz), when));
    QCOMPARE(read.size(), ResultRow::columns);
    const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                              QStringLiteral("D"), QStringLiteral("saltata")};
    for (int i = 1; i <= N; ++i) {
        // Two cells to a position after the fixed ones: with twelve fixed columns position 1 is at
        // 12 and 13, position 5 at 20 and 21.
        const QString domanda = read.at(ResultRow::fixedColumns + 2 * (i - 1));
        const QString risposta = read.at(ResultRow::fixedColumns + 2 * (i - 1) + 1);
        if (i <= 4) {
            QCOMPARE(domanda, QString::number(quiz->estratte[i]));
            QCOMPARE(risposta, letters.at(i - 1));
        } else if (i == 5) {
            QCOMPARE(domanda, QString::number(quiz->estratte[5]));
            QCOMPARE(risposta, QStringLiteral("saltata"));
        } else {
            QCOMPARE(domanda, QString());
            QCOMPARE(risposta, QString());
        }
    }
    // Ended in time, all positions count.
    quiz->minutirimasti = 1;
    const QStringList all = cells(ResultRow::row(*quiz, Punteggio::calcola(*quiz), when));
    QCOMPARE(all.at(ResultRow::setColumn - 2), QString::number(quiz->estratte[N]));
    // The answers repeat every five positions, so the last one is found from the remainder: for 25
    // questions (25 + 4) % 5 = 4, "saltata", which matches the -1 that 25 % 5 - 1 gave.
    QCOMPARE(all.at(ResultRow::setColumn - 1), letters.at((N + 4) % 5));
    QCOMPARE(all.at(ResultRow::setColumn), QStringLiteral("interne"));
}

void TestResultRow::questionSet_namedInItsColumn_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("cell");
    QTest::addRow("built-in") << QStringLiteral("interne") << QStringLiteral("interne");
    QTest::addRow("a file") << QStringLiteral("domande 2026.txt 0123456789ab")
                            << QStringLiteral("domande 2026.txt 0123456789ab");
    // A file's name is the staff's own text: it stays in its cell and runs
    // nothing.
    QTest::addRow("a file named like a formula")
            << QStringLiteral("=1+1;x.txt 0123456789ab") << QStringLiteral("'=1+1;x.txt 0123456789ab");
}

void TestResultRow::questionSet_namedInItsColumn()
{
    QFETCH(QString, nome);
    QFETCH(QString, cell);
    auto quiz = test(20, 3, 2);
    quiz->banca.nome = nome;
    const QStringList read = cells(ResultRow::row(*quiz, Punteggio::calcola(*quiz), when));
    QCOMPARE(read.size(), ResultRow::columns);
    QCOMPARE(read.at(ResultRow::setColumn), cell);
    // Ties the number of the column to its title, so the two cannot move apart.
    QCOMPARE(cells(ResultRow::header()).at(ResultRow::setColumn), QStringLiteral("Domande usate"));
}

// The four closing columns: the minutes given and the interruptions always
// filled; the switches away empty where they cannot be seen, which is not
// the same as none.
void TestResultRow::closingColumns_minutesInterruptionsAndSwitches_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("interruptions");
    QTest::addColumn<int>("switches");
    QTest::addColumn<int>("secondsAway");
    QTest::addColumn<QStringList>("closing");
    // -1 is the mark for switches that could not be seen and gives an empty cell, while 0 is
    // written as "0".
    QTest::addRow("unseen") << 15 << 0 << -1 << -1 << QStringList{"15", "0", "", ""};
    QTest::addRow("seen, none") << 15 << 0 << 0 << 0 << QStringList{"15", "0", "0", "0"};
    QTest::addRow("more time, cut twice, away three times")
            << 20 << 2 << 3 << 47 << QStringList{"20", "2", "3", "47"};
}

void TestResultRow::closingColumns_minutesInterruptionsAndSwitches()
{
    QFETCH(int, minutes);
    QFETCH(int, interruptions);
    QFETCH(int, switches);
    QFETCH(int, secondsAway);
    QFETCH(QStringList, closing);
    auto quiz = test(20, 3, 2);
    quiz->minutitest = qint16(minutes);
    // Four minutes used whatever the test was given: 15 - 11 and 20 - 16. A row that counted from
    // one fixed length could not get 4 in both.
    quiz->minutirimasti = qint16(minutes - 4);
    quiz->interruzioni = qint16(interruptions);
    quiz->uscite = switches;
    quiz->secondifuori = secondsAway;
    const QStringList read = cells(ResultRow::row(*quiz, Punteggio::calcola(*quiz), when));
    // Taken to the end of the row without a length, so this also checks that nothing comes after
    // these four columns.
    QCOMPARE(read.mid(ResultRow::minutesColumn), closing);
    // "Minuti usati" counts from the minutes this test was given.
    QCOMPARE(read.at(ResultRow::fixedColumns - 1), QStringLiteral("4"));
    QCOMPARE(cells(ResultRow::header()).mid(ResultRow::minutesColumn),
             (QStringList{"Minuti del test", "Interruzioni", "Uscite dal test", "Secondi fuori dal test"}));
}

// The screen follows the PC's settings; the file is for an Italian
// spreadsheet, so its decimals always take a comma.
void TestResultRow::percentage_italianWhateverThePcSettings()
{
    // A QLocale made without arguments is a copy of the present default.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto quiz = test(19, 0, 3);
    const QStringList read = cells(ResultRow::row(*quiz, Punteggio::calcola(*quiz), when));
    // Put back before the comparison, because a failed QCOMPARE returns at once and would leave
    // the American default to the cases that follow.
    QLocale::setDefault(before);
    QCOMPARE(read.at(6), RulesTexts::percentNumber(190)); // "76,00" of 250
}

void TestResultRow::timestamp_localTimeWithItsOffset_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");
    QTest::addRow("winter in Italy") << when << QStringLiteral("2025-03-14T09:05:07+01:00");
    // UTC is written as +00:00 and not as Z, so every row has an offset of the same form.
    QTest::addRow("UTC") << QDateTime(QDate(2025, 6, 1), QTime(23, 59, 59), QTimeZone::utc())
                         << QStringLiteral("2025-06-01T23:59:59+00:00");
    // -(3 * 3600 + 1800) is -12600 seconds: the sign belongs to the whole offset, hours and
    // minutes together, and gives -03:30.
    QTest::addRow("west, half an hour")
            << QDateTime(QDate(2025, 1, 2), QTime(0, 0), QTimeZone(-(3 * 3600 + 1800)))
            << QStringLiteral("2025-01-02T00:00:00-03:30");
    // 5 * 3600 + 45 * 60 is 20700 seconds, an offset that is not a whole number of hours or half
    // hours.
    QTest::addRow("Kathmandu") << QDateTime(QDate(2025, 12, 31), QTime(12, 30), QTimeZone(5 * 3600 + 45 * 60))
                               << QStringLiteral("2025-12-31T12:30:00+05:45");
}

void TestResultRow::timestamp_localTimeWithItsOffset()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, text);
    QCOMPARE(ResultRow::timestamp(time), text);
    auto quiz = test(1, 1, 1);
    // The first cell of a row carries the very text that timestamp() gives.
    QCOMPARE(cells(ResultRow::row(*quiz, Punteggio::calcola(*quiz), time)).first(), text);
    // Read back as an ISO date, the text gives the same moment again, so the offset has the right
    // sign and size and not just the right look.
    QCOMPARE(QDateTime::fromString(text, Qt::ISODate), time);
}

// No widget is used here, so the tests run on a core application and need no display.
QTEST_GUILESS_MAIN(TestResultRow)
#include "tst_resultrow.moc"
