// SPDX-License-Identifier: GPL-3.0-or-later
// The report's statistics on rows small enough to work out by hand.
#include "core/testrules.h"
#include "report/reportstats.h"

#include <QTest>

#include <cmath>

namespace {
using ResultsReader::Answer;
using ResultsReader::Row;

// Questions 1..4 with the right answers A, B, C, D.
QuestionSet fourQuestions()
{
    QuestionSet set;
    set.nome = QStringLiteral("prova.txt 0123456789ab");
    for (int i = 0; i < 4; ++i) {
        Question q;
        q.text = QStringLiteral("Domanda numero %1?").arg(i + 1);
        q.answers = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        q.right = qint16(i);
        set.domande.append(q);
    }
    return set;
}

// A test ended by the clock after `letters.size()` positions, questions
// 1, 2, 3 ... in order; a letter 'A'..'D' or '-' for a skip. Its score and
// counts are those the answers give.
Row test(const QString &letters, const QuestionSet &set)
{
    Row r;
    r.scaduto = true;
    r.set = set.nome;
    r.when = QDateTime(QDate(2026, 3, 14), QTime(9, 0));
    for (qsizetype i = 0; i < letters.size(); ++i) {
        Answer a;
        a.question = int(i) + 1;
        a.letter = letters[i] == u'-' ? qint8(-1) : qint8(letters[i].unicode() - u'A');
        r.answers.append(a);
        if (a.letter < 0) {
            ++r.saltate;
            r.punteggio += TestRules::markSkipped;
        } else if (a.letter == set.domande.at(i).right) {
            ++r.esatte;
            r.punteggio += TestRules::markRight;
        } else {
            ++r.errate;
            r.punteggio += TestRules::markWrong;
        }
    }
    r.cognome = QStringLiteral("C") + letters;
    return r;
}

QList<Row> tests(const QStringList &answers, const QuestionSet &set)
{
    QList<Row> rows;
    for (const QString &a : answers)
        rows.append(test(a, set));
    return rows;
}

const ReportStats::Question &question(const ReportStats::Event &e, int number)
{
    for (const ReportStats::Question &q : e.questions)
        if (q.number == number)
            return q;
    qFatal("question %d not drawn", number);
}
} // namespace

class tst_ReportStats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marks_areTheScoringsOwn();
    void workedExample_data();
    void workedExample();
    void event_figuresAndBars();
    void median_data();
    void median();
    void flags_data();
    void flags();
    void unknownQuestions_countsOnly();
    void ranking_highestFirstTiesByName();
};

void tst_ReportStats::marks_areTheScoringsOwn()
{
    QCOMPARE(TestRules::markRight, 10);
    QCOMPARE(TestRules::markWrong, -5);
    QCOMPARE(TestRules::markSkipped, 0);
}

// Five tests ended by the clock after questions 1, 2, 3 (right answers A,
// B, C); a mark is +10 right, -5 wrong, 0 skipped; F = 100 (mean + 5) / 15.
//   test  answers  marks q1 q2 q3  score
//   R1    A B C         10 10 10     30
//   R2    A B A         10 10 -5     15
//   R3    A C -         10 -5  0      5
//   R4    B B A         -5 10 -5      0
//   R5    A D A         10 -5 -5      0
// Question 1: x = 10 10 10 -5 10, mean 7, F = 12/15 = 80 %; the rest of the
//   test X = score - x = 20 5 -5 5 -10, mean 3. Deviations dx = 3 3 3 -12 3,
//   dX = 17 2 -8 2 -13: sum dx dX = -30, sum dx^2 = 180, sum dX^2 = 530,
//   D = 100 * -30 / sqrt(180 * 530) = -9.713. Flag: negative.
// Question 2: x = 10 10 -5 10 -5, mean 4, F = 9/15 = 60 %; X = 20 5 10 -10 5,
//   mean 6; dx = 6 6 -9 6 -9, dX = 14 -1 4 -16 -1: sum dx dX = -45, 270, 470,
//   D = 100 * -45 / sqrt(270 * 470) = -12.632. Flag: negative.
// Question 3: x = 10 -5 0 -5 -5, mean -1, F = 4/15 = 26.667 %; X = 20 20 5 5 5,
//   mean 11; dx = 11 -4 1 -4 -4, dX = 9 9 -6 -6 -6: sum dx dX = 105, 170, 270,
//   D = 100 * 105 / sqrt(170 * 270) = 49.010. A chosen 3 times, the right C
//   once: flagged for that alone.
void tst_ReportStats::workedExample_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<double>("facility");
    QTest::addColumn<double>("discrimination");
    QTest::addColumn<QList<int>>("chosen"); // A, B, C, D, skipped
    QTest::addColumn<QStringList>("flags");
    QTest::addRow("1") << 1 << 80.0 << -9.713 << QList<int>{4, 1, 0, 0, 0}
                       << QStringList{QStringLiteral("discriminazione negativa")};
    QTest::addRow("2") << 2 << 60.0 << -12.632 << QList<int>{0, 3, 1, 1, 0}
                       << QStringList{QStringLiteral("discriminazione negativa")};
    QTest::addRow("3") << 3 << 26.667 << 49.010 << QList<int>{3, 0, 1, 0, 1}
                       << QStringList{QStringLiteral("la risposta sbagliata A è scelta più della giusta C")};
}

void tst_ReportStats::workedExample()
{
    QFETCH(int, number);
    QFETCH(double, facility);
    QFETCH(double, discrimination);
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, flags);
    const QuestionSet set = fourQuestions();
    const QList<Row> rows = tests({QStringLiteral("ABC"), QStringLiteral("ABA"), QStringLiteral("AC-"),
                                   QStringLiteral("BBA"), QStringLiteral("ADA")},
                                  set);
    const ReportStats::Event e = ReportStats::compute(set.nome, rows, &set);
    QCOMPARE(e.questions.size(), 3);
    const ReportStats::Question &q = question(e, number);
    QCOMPARE(q.drawn, 5);
    QVERIFY(!q.tooFew());
    QCOMPARE(q.text, set.domande.at(number - 1).text);
    QVERIFY(q.facility && q.discrimination);
    QVERIFY2(std::abs(*q.facility - facility) < 0.001, qPrintable(QString::number(*q.facility)));
    QVERIFY2(std::abs(*q.discrimination - discrimination) < 0.001,
             qPrintable(QString::number(*q.discrimination)));
    QCOMPARE((QList<int>{q.chosen[0], q.chosen[1], q.chosen[2], q.chosen[3], q.skipped}), chosen);
    QCOMPARE(q.flags, flags);
}

// The same five tests: scores 30 15 5 0 0, mean 10, median 5; deviations
// 20 5 -5 -10 -10, squares 650, over n - 1 = 4: sd = sqrt(162.5) = 12.748.
// None passes (at least 187.5), all ended by the clock. Bars every 25 from
// the lowest score a test can reach to the highest (-125 to 250 of 25
// questions): 0 and 5 in the bar of 0, 15 in that of 25, 30 in that of 25
// too (30 is within 12.5 of 25).
void tst_ReportStats::event_figuresAndBars()
{
    const QuestionSet set = fourQuestions();
    const ReportStats::Event e
            = ReportStats::compute(set.nome,
                                   tests({QStringLiteral("ABC"), QStringLiteral("ABA"), QStringLiteral("AC-"),
                                          QStringLiteral("BBA"), QStringLiteral("ADA")},
                                         set),
                                   &set);
    QCOMPARE(e.candidates, 5);
    QCOMPARE(e.passed, 0);
    QCOMPARE(e.timedOut, 5);
    QCOMPARE(e.mean, 10.0);
    QCOMPARE(e.median, 5.0);
    QVERIFY(e.deviation);
    QVERIFY(std::abs(*e.deviation - 12.748) < 0.001);
    constexpr int lowest = TestRules::questionsPerTest * TestRules::markWrong;
    static_assert(lowest % 25 == 0 && TestRules::maximum % 25 == 0, "the bars' ends are scores");
    QCOMPARE(e.firstBar, lowest);
    QCOMPARE(e.bars.size(), (TestRules::maximum - lowest) / 25 + 1);
    QList<int> expected((TestRules::maximum - lowest) / 25 + 1, 0);
    expected[-lowest / 25] = 3; // 0, 0, 5
    expected[-lowest / 25 + 1] = 2; // 15, 30
    QCOMPARE(e.bars, expected);
}

// The median of an even count lies halfway between the two middle scores;
// of an odd count it is the middle one. Scores as in the five tests above:
// ABC 30, ABA 15, AC- 5, BBA 0, ADA 0.
void tst_ReportStats::median_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<double>("median");
    const QString s30 = QStringLiteral("ABC"), s15 = QStringLiteral("ABA"), s5 = QStringLiteral("AC-"),
                  s0 = QStringLiteral("BBA");
    QTest::addRow("one") << QStringList{s15} << 15.0;
    QTest::addRow("two, halfway") << QStringList{s30, s5} << 17.5;
    QTest::addRow("three, the middle one") << QStringList{s0, s30, s5} << 5.0;
    QTest::addRow("four, halfway between the middle two") << QStringList{s30, s0, s15, s5} << 10.0;
}

void tst_ReportStats::median()
{
    QFETCH(QStringList, answers);
    QFETCH(double, median);
    const QuestionSet set = fourQuestions();
    QCOMPARE(ReportStats::compute(set.nome, tests(answers, set), &set).median, median);
}

// Smaller sets for the other flags.
//  low: q1 right A, q2 right B; tests "AB", "AA", "B-", "A-", "B-": q1 marks
//   10 10 -5 10 -5 (mean 4, dx 6 6 -9 6 -9), its rest = the q2 marks
//   10 -5 0 0 0 (mean 1, dX 9 -6 -1 -1 -1): sum dx dX = 54-36+9-6+9 = 30,
//   sums of squares 270 and 120, D = 100 * 30 / 180 = 16.667, below 20.
//  all: ten tests of q1 alone, nine right: 90 % right; the rest of each test
//   is 0, so D has no value and no flag.
//  none: ten tests of q1 alone, one right (A) and three each of B, C, D.
//  few: four tests, all wrong: too few to judge, no flags.
void tst_ReportStats::flags_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("tooFew");
    QTest::addColumn<double>("discrimination"); // NaN for none
    QTest::addColumn<QStringList>("flags");
    const QString b = QStringLiteral("B");
    QTest::addRow("low") << QStringList{QStringLiteral("AB"), QStringLiteral("AA"), QStringLiteral("B-"),
                                        QStringLiteral("A-"), QStringLiteral("B-")}
                         << false << 16.667 << QStringList{QStringLiteral("discriminazione bassa")};
    QStringList all(9, QStringLiteral("A"));
    all.append(b);
    QTest::addRow("nearly all") << all << false << qQNaN()
                                << QStringList{QStringLiteral("quasi tutti rispondono giusto")};
    QStringList none{QStringLiteral("A")};
    for (const char *l : {"B", "C", "D"})
        for (int i = 0; i < 3; ++i)
            none.append(QString::fromLatin1(l));
    QTest::addRow("nearly none")
            << none << false << qQNaN()
            << QStringList{QStringLiteral("quasi nessuno risponde giusto"),
                           QStringLiteral("le risposte sbagliate B, C e D sono scelte ciascuna più della "
                                          "giusta A")};
    QTest::addRow("too few") << QStringList{b, b, b, b} << true << qQNaN() << QStringList{};
}

void tst_ReportStats::flags()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, tooFew);
    QFETCH(double, discrimination);
    QFETCH(QStringList, flags);
    const QuestionSet set = fourQuestions();
    const ReportStats::Event e = ReportStats::compute(set.nome, tests(answers, set), &set);
    const ReportStats::Question &q = question(e, 1);
    QCOMPARE(q.tooFew(), tooFew);
    if (std::isnan(discrimination)) {
        QVERIFY(!q.discrimination);
    } else {
        QVERIFY(q.discrimination);
        QVERIFY2(std::abs(*q.discrimination - discrimination) < 0.001,
                 qPrintable(QString::number(*q.discrimination)));
    }
    QCOMPARE(q.flags, flags);
}

// Without the questions the answers are still counted, but no answer is
// known to be right: no index, no flag.
void tst_ReportStats::unknownQuestions_countsOnly()
{
    const QuestionSet set = fourQuestions();
    const ReportStats::Event e = ReportStats::compute(
            set.nome, tests({QStringLiteral("ABC"), QStringLiteral("ABA"), QStringLiteral("AC-")}, set),
            nullptr, QStringLiteral("perché no"));
    QVERIFY(!e.questionsKnown);
    QCOMPARE(e.whyUnknown, QStringLiteral("perché no"));
    const ReportStats::Question &q = question(e, 3);
    QCOMPARE(q.drawn, 3);
    QCOMPARE(q.chosen[0], 1);
    QCOMPARE(q.chosen[2], 1);
    QCOMPARE(q.skipped, 1);
    QCOMPARE(q.right, -1);
    QVERIFY(!q.facility && !q.discrimination);
    QVERIFY(q.text.isEmpty());
    QVERIFY(q.flags.isEmpty());
}

void tst_ReportStats::ranking_highestFirstTiesByName()
{
    const QuestionSet set = fourQuestions();
    QList<Row> rows = tests({QStringLiteral("BBA"), QStringLiteral("ABC"), QStringLiteral("ADA")}, set);
    rows[0].cognome = QStringLiteral("ZETA");
    rows[2].cognome = QStringLiteral("alfa");
    const ReportStats::Event e = ReportStats::compute(set.nome, rows, &set);
    QStringList order;
    for (const Row &r : e.ranking)
        order.append(r.cognome);
    QCOMPARE(order, (QStringList{QStringLiteral("CABC"), QStringLiteral("alfa"), QStringLiteral("ZETA")}));
}

QTEST_GUILESS_MAIN(tst_ReportStats)
#include "tst_reportstats.moc"
