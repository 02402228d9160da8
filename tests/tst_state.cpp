// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/module1.h"

#include <QProcess>
#include <QTest>

#include <memory>

#ifndef BOUNDS_PROBE
#error "BOUNDS_PROBE must name the probe executable"
#endif

// Pins down the program's state: what it holds before a test begins, which indices its arrays
// take, and how GrowableArray changes size. Valid accesses are made in this process. Those out of
// range must end the program, so they run in a separate probe executable, named by BOUNDS_PROBE,
// and the test judges its output and the way it ended.
class TestState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startValues_areZeroOrEmpty();
    void arrays_addressedByTheirOwnRanges();
    void growableArray_redimAndShrinkKeepOrder();
    void outOfRange_stopsTheProgram_data();
    void outOfRange_stopsTheProgram();
};

void TestState::startValues_areZeroOrEmpty()
{
    const auto state = std::make_unique<Module1>();
    QCOMPARE(state->disponibili.size(), 0);
    QCOMPARE(state->numdisponibili, 0);
    QCOMPARE(state->minutirimasti, 0);
    QCOMPARE(state->domandesvolte, 0);
    QVERIFY(state->cognome.isEmpty());
    QVERIFY(state->nome.isEmpty());
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        QCOMPARE(state->estratte[i], 0);
        QCOMPARE(state->rispostedate[i], 0);
        // Until a test orders them, every label shows its own answer: a
        // state filled by hand scores as the bank's order says.
        for (int a = 0; a <= 3; ++a)
            QCOMPARE(state->ordinerisposte[i][a], a);
    }
    // Questions count from 1 to 120 but their answers from 0, so the two loops start differently.
    for (int n = 1; n <= 120; ++n) {
        QVERIFY(state->domande[n].isEmpty());
        QCOMPARE(state->esatte[n], 0);
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            QVERIFY(state->risposte(n, a).isEmpty());
    }
}

// Each index names its own element: writing every element with a value
// derived from its indices and reading them all back finds each value once.
void TestState::arrays_addressedByTheirOwnRanges()
{
    auto state = std::make_unique<Module1>();
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        state->estratte[i] = qint16(i * 3);
        // Gives -1 to 3 in turn: position 1 holds 0, position 4 holds 3, position 5 holds -1. The
        // negative value shows that the element keeps its sign.
        state->rispostedate[i] = qint16(i % 5 - 1);
    }
    for (int n = 1; n <= 120; ++n) {
        state->domande[n] = QString::number(n);
        state->esatte[n] = qint16(n % TestRules::answersPerQuestion);
        // The text carries both indices, such as "7/2" for answer 2 of question 7, so swapped or
        // overlapping indices show up when it is read back.
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            state->risposte(n, a) = QStringLiteral("%1/%2").arg(n).arg(a);
    }
    // Reading starts after all the writing is done; checked straight after its own write, an
    // element that a later one overwrites would still look right.
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        QCOMPARE(state->estratte[i], i * 3);
        QCOMPARE(state->rispostedate[i], i % 5 - 1);
    }
    for (int n = 1; n <= 120; ++n) {
        QCOMPARE(state->domande[n], QString::number(n));
        QCOMPARE(state->esatte[n], n % TestRules::answersPerQuestion);
        for (int a = 0; a < TestRules::answersPerQuestion; ++a)
            QCOMPARE(state->risposte(n, a), QStringLiteral("%1/%2").arg(n).arg(a));
    }
}

void TestState::growableArray_redimAndShrinkKeepOrder()
{
    GrowableArray<qint16> pool;
    pool.redim(5);
    QCOMPARE(pool.size(), 5);
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(pool[i], 0);
        pool[i] = qint16(10 * i);
    }
    // Shrinking drops from the end: 10, 20 and 30 stay at positions 1 to 3, while 40 and 50 go.
    pool.shrinkTo(3);
    QCOMPARE(pool.size(), 3);
    QCOMPARE(pool[1], 10);
    QCOMPARE(pool[3], 30);

    // A new redim discards what the array held.
    pool.redim(2);
    QCOMPARE(pool.size(), 2);
    QCOMPARE(pool[1], 0);
    QCOMPARE(pool[2], 0);
    // Zero is a valid size. The array then has no valid index, which the "empty pool" row below
    // reports as the range 1..0.
    pool.shrinkTo(0);
    QCOMPARE(pool.size(), 0);
}

void TestState::outOfRange_stopsTheProgram_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("message");
    // The range of positions follows the constant, while the 120 questions are written out in the
    // messages below and must be changed by hand.
    constexpr int N = TestRules::questionsPerTest;
    const QString positions = QStringLiteral("is outside 1..%1").arg(N);
    QTest::addRow("position 0") << "estratte-0" << QStringLiteral("index 0 ") + positions;
    QTest::addRow("the position after the last")
            << "estratte-past-last" << QStringLiteral("index %1 ").arg(N + 1) + positions;
    QTest::addRow("position -1") << "rispostedate-minus1" << QStringLiteral("index -1 ") + positions;
    QTest::addRow("question 121") << "esatte-121"
                                  << "index 121 is outside 1..120";
    QTest::addRow("question 0") << "domande-0"
                                << "index 0 is outside 1..120";
    QTest::addRow("answer 4") << "risposte-answer-4"
                              << "index 4 is outside 0..3";
    // Both indices of risposte() are checked, and the message gives the range of the one that is
    // wrong: 1..120 for the question, 0..3 for the answer.
    QTest::addRow("answers of question 121") << "risposte-question-121"
                                             << "index 121 is outside 1..120";
    QTest::addRow("empty pool") << "disponibili-empty"
                                << "index 1 is outside 1..0";
    QTest::addRow("past the pool's end") << "disponibili-past-end"
                                         << "index 96 is outside 1..95";
    // shrinkTo() takes a size, not a position, so its range starts at 0: an array of 3 may go to
    // 0..3, and 4 is refused.
    QTest::addRow("growing by shrinkTo") << "disponibili-grow"
                                         << "index 4 is outside 0..3";
}

void TestState::outOfRange_stopsTheProgram()
{
    QFETCH(QString, access);
    QFETCH(QString, message);

    QProcess probe;
    probe.start(QStringLiteral(BOUNDS_PROBE), {access});
    // Also false if the probe could not be started, so a missing executable can't pass for a
    // stopped one.
    QVERIFY(probe.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
    QVERIFY2(!out.contains(QStringLiteral("not stopped")), qPrintable(out));
    // How a stopped program ends depends on the system: a crash or an exit code other than 0. The
    // code means something only after a normal exit, so the crash is tested first.
    QVERIFY(probe.exitStatus() == QProcess::CrashExit || probe.exitCode() != 0);
    // Without the message, a probe that died for some other reason would pass.
    QVERIFY2(err.contains(message), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
