// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/module1.h"
#include "core/punteggio.h"
#include "support/rulestexts.h"

#include <QLocale>
#include <QTest>

namespace {
// Checks the scoring without a screen. A string of letters becomes a finished test,
// Punteggio::calcola turns that into points, a pass or fail and a count of right answers, and the
// texts made from them are compared whole. The two later tests pass points or names straight to
// the text functions, so a failure there points at formatting rather than at the sums. Qt Test
// runs each _data function before the test of the same name and calls that test once per row. The
// success sentence matches only the names finishedTest stores.
const QString success = QStringLiteral("Bravo ROSSI MARIO hai superato il test. Ritira il tuo premio");
const QString failure = QStringLiteral("Rafforza ancora le tue conoscenze informatiche e riprova.");

// A test as the test screen leaves it. The questions asked are scattered
// over the bank and their keys vary, so a score that looked up the wrong
// question's key would come out wrong. `answers` holds one letter per
// position: R right, W wrong, S skipped.
Module1 finishedTest(const QString &answers, int minutirimasti, int domandesvolte)
{
    // answers.at(i - 1) below reads one letter for every position, so a shorter string would be
    // read past its end.
    Q_ASSERT(answers.size() == TestRules::questionsPerTest);
    Module1 m;
    for (int q = 1; q <= m.numeroDomande(); ++q)
        m.esatte[q] = qint16((q * 7) % TestRules::answersPerQuestion);
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        // The + 1 keeps the drawn number within 1..numeroDomande(), the rows filled just above. In
        // a bank of more than 37 questions, position 1 draws question 38, whose key with four
        // answers is 266 % 4 = 2.
        m.estratte[i] = qint16((i * 37) % m.numeroDomande() + 1);
        const qint16 key = m.esatte[m.estratte[i]];
        switch (answers.at(i - 1).unicode()) {
        case u'R':
            m.rispostedate[i] = key;
            break;
        case u'W':
            // The shift is 1, 2 or 3 by position, so with four answers it never comes back to the
            // key, and the wrong choice varies. For key 2 at position 1 it gives (2 + 1 + 1) % 4 =
            // 0.
            m.rispostedate[i] = qint16((key + 1 + i % 3) % TestRules::answersPerQuestion);
            break;
        // Any letter other than R or W lands here and counts as skipped, stored as -1.
        default:
            m.rispostedate[i] = -1;
        }
    }
    m.minutirimasti = qint16(minutirimasti);
    // All the slots are filled whatever this number is; it alone tells the scoring how many
    // positions were passed.
    m.domandesvolte = qint16(domandesvolte);
    m.cognome = QStringLiteral("ROSSI");
    m.nome = QStringLiteral("MARIO");
    return m;
}

QString times(int n, char16_t letter)
{
    return QString(n, QChar(letter));
}
} // namespace

class TestScoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void score_data();
    void score();
    void percentage_followsTheLocale_data();
    void percentage_followsTheLocale();
    void verdict_keepsTheBlanksAroundEmptyNames_data();
    void verdict_keepsTheBlanksAroundEmptyNames();
};

void TestScoring::score_data()
{
    // The rows must stream their values in this order and with these types, because score()
    // fetches them by name and type.
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("minutirimasti");
    QTest::addColumn<int>("domandesvolte");
    QTest::addColumn<int>("punteggio");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("count");

    // At a time-out the slots not passed still hold the previous candidate's
    // answers: right ones in the first rows, wrong ones further down.
    constexpr int N = TestRules::questionsPerTest;
    constexpr int max = TestRules::maximum;
    using RulesTexts::percent;
    QTest::addRow("time out, nothing passed") << times(N, u'R') << 0 << 0 << 0 << false << percent(0)
                                              << "0";
    // Every slot is right, yet only the first 10 count: 10 * 10 = 100 points, not the maximum.
    QTest::addRow("ten right, then time out")
            << times(10, u'R') + times(N - 10, u'R') << 0 << 10 << 100 << false << percent(100)
            << "10";
    QTest::addRow("all right") << times(N, u'R') << 4 << N << max << true << percent(max)
                               << QString::number(N);
    QTest::addRow("all wrong") << times(N, u'W') << 7 << N << N * TestRules::markWrong << false
                               << percent(N * TestRules::markWrong) << "0";
    QTest::addRow("all skipped") << times(N, u'S') << 9 << N << N * TestRules::markSkipped << false
                                 << percent(N * TestRules::markSkipped) << "0";
    // Two positions lose their 10 points and the wrong one costs 5 more: 250 - 25 = 225. No
    // minutes are left, but all positions were passed, so the last two count too.
    QTest::addRow("time out right after the last position")
            << times(N - 2, u'R') + u'W' + u'S' << 0 << N << max - 25 << true << percent(max - 25)
            << QString::number(N - 2);
    // Worked out by hand around the pass mark of 187.5 of 25 questions
    // (+10, -5): 185 fails, 190 passes. Under other rules these rows fail
    // and want working out again.
    QTest::addRow("19 right, 1 wrong, rest skipped")
            << times(19, u'R') + u'W' + times(N - 20, u'S') << 1 << N << 185 << false << percent(185)
            << "19";
    QTest::addRow("19 right, rest skipped")
            << times(19, u'R') + times(N - 19, u'S') << 1 << N << 190 << true << percent(190)
            << "19";
    // 200 - 10 gives the same 190 as 19 right alone, but the count must read 20.
    QTest::addRow("20 right, 2 wrong, rest skipped")
            << times(20, u'R') + times(2, u'W') + times(N - 22, u'S') << 2 << N << 190 << true
            << percent(190) << "20";
    // Counting the six wrong answers beyond would give 190 - 30 = 160 and a fail.
    QTest::addRow("time out after 19 right, wrong answers beyond")
            << times(19, u'R') + times(N - 19, u'W') << 0 << 19 << 190 << true << percent(190)
            << "19";
    // The total stays below zero: 5 * -5 = -25. Counting the slots beyond would give 175.
    QTest::addRow("time out after 5 wrong, right answers beyond")
            << times(5, u'W') + times(N - 5, u'R') << 0 << 5 << -25 << false << percent(-25)
            << "0";
}

void TestScoring::score()
{
    QFETCH(QString, answers);
    QFETCH(int, minutirimasti);
    QFETCH(int, domandesvolte);
    QFETCH(int, punteggio);
    QFETCH(bool, passed);
    QFETCH(QString, percentage);
    QFETCH(QString, count);

    const Module1 state = finishedTest(answers, minutirimasti, domandesvolte);
    const Punteggio::Esito esito = Punteggio::calcola(state);
    QCOMPARE(esito.punteggio, punteggio);
    QCOMPARE(esito.superato, passed);
    QCOMPARE(Punteggio::verdetto(esito, state.cognome, state.nome), passed ? success : failure);
    // The locale is named so that the result does not hang on the settings of the machine.
    QCOMPARE(Punteggio::testoPercentuale(Punteggio::percentuale(esito.punteggio),
                                         QLocale(QLocale::Italian, QLocale::Italy)),
             percentage);
    QCOMPARE(Punteggio::testoNumesatte(esito.numesatte), count);
}

void TestScoring::percentage_followsTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("punteggio");
    QTest::addColumn<QString>("text");
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    // Worked out by hand for a maximum of 250: other rules want new figures.
    QTest::addRow("Italian, 190") << italian << 190 << "76,00%";
    // -125 / 250 = -50%, the score of 25 wrong answers.
    QTest::addRow("Italian, -125") << italian << -125 << "-50,00%";
    QTest::addRow("Italian, 250") << italian << 250 << "100,00%";
    QTest::addRow("Italian, 5") << italian << 5 << "2,00%";
    QTest::addRow("US English, 190") << american << 190 << "76.00%";
    QTest::addRow("US English, -125") << american << -125 << "-50.00%";
    QTest::addRow("US English, 250") << american << 250 << "100.00%";
}

void TestScoring::percentage_followsTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(int, punteggio);
    QFETCH(QString, text);
    QCOMPARE(Punteggio::testoPercentuale(Punteggio::percentuale(punteggio), locale), text);
}

void TestScoring::verdict_keepsTheBlanksAroundEmptyNames_data()
{
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("verdict");
    QTest::addRow("surname only") << "ROSSI"
                                  << ""
                                  << "Bravo ROSSI  hai superato il test. Ritira il tuo premio";
    QTest::addRow("name only") << ""
                               << "MARIO"
                               << "Bravo  MARIO hai superato il test. Ritira il tuo premio";
    // Six blanks: the three the sentence puts around the names, two from the surname and one from
    // the name. Nothing is trimmed here.
    QTest::addRow("names of blanks") << "  "
                                     << " "
                                     << QStringLiteral("Bravo") + QString(6, u' ')
                    + QStringLiteral("hai superato il test. Ritira il tuo premio");
}

void TestScoring::verdict_keepsTheBlanksAroundEmptyNames()
{
    QFETCH(QString, cognome);
    QFETCH(QString, nome);
    QFETCH(QString, verdict);
    // Filled by hand, without calcola; 190 points and a pass agree with the rows of score_data.
    Punteggio::Esito passed;
    passed.punteggio = 190;
    passed.superato = true;
    QCOMPARE(Punteggio::verdetto(passed, cognome, nome), verdict);
}

// No application object is created, so tests added here cannot use widgets or an event loop.
QTEST_APPLESS_MAIN(TestScoring)
#include "tst_scoring.moc"
