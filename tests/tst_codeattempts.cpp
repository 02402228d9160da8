// SPDX-License-Identifier: GPL-3.0-or-later
// The pause after wrong codes on "Esci", over streams of attempts.
#include "core/codeattempts.h"

#include <QTest>

// Each row feeds a fresh CodeAttempts a stream of timed attempts and compares the wait it then
// reports with the row's. Times are passed in as milliseconds, so no row sleeps or reads a clock.
// The rows fix the rule: five wrong codes with no right one between start a pause of 60000 ms,
// counted from the fifth.
class TestCodeAttempts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void attempts_pauseAfterFiveWrongInARow_data();
    void attempts_pauseAfterFiveWrongInARow();
};

void TestCodeAttempts::attempts_pauseAfterFiveWrongInARow_data()
{
    // "w@ms" a wrong code, "r@ms" the right one; then the wait asked at `at`.
    QTest::addColumn<QString>("stream");
    QTest::addColumn<qint64>("at");
    QTest::addColumn<qint64>("wait");

    QTest::addRow("none") << "" << qint64(0) << qint64(0);
    QTest::addRow("four wrong") << "w@0 w@1000 w@2000 w@3000" << qint64(3001) << qint64(0);
    QTest::addRow("five wrong") << "w@0 w@1000 w@2000 w@3000 w@4000" << qint64(4000) << qint64(60000);
    QTest::addRow("five wrong, half the pause gone")
            << "w@0 w@1000 w@2000 w@3000 w@4000" << qint64(34000) << qint64(30000);
    QTest::addRow("five wrong, the pause over")
            << "w@0 w@1000 w@2000 w@3000 w@4000" << qint64(64000) << qint64(0);
    // The pause runs from 4000 to 64000; the sixth at 10000 leaves 64000 - 10000 = 54000, so it
    // doesn't restart it.
    QTest::addRow("a sixth during the pause changes nothing")
            << "w@0 w@1000 w@2000 w@3000 w@4000 w@10000" << qint64(10000) << qint64(54000);
    // The end of a pause doesn't clear the count: one more wrong code is enough for another.
    QTest::addRow("a sixth after the pause, another pause")
            << "w@0 w@1000 w@2000 w@3000 w@4000 w@70000" << qint64(70000) << qint64(60000);
    QTest::addRow("the right one forgets the wrong ones")
            << "w@0 w@1000 w@2000 w@3000 r@3500 w@4000" << qint64(4000) << qint64(0);
    QTest::addRow("the right one after a pause")
            << "w@0 w@1000 w@2000 w@3000 w@4000 r@65000 w@66000" << qint64(66000) << qint64(0);
}

void TestCodeAttempts::attempts_pauseAfterFiveWrongInARow()
{
    QFETCH(QString, stream);
    QFETCH(qint64, at);
    QFETCH(qint64, wait);

    CodeAttempts attempts;
    const QStringList words = stream.split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // "w@4000" gives 4000; right() takes no time, so an r word's is unused.
        const qint64 ms = word.section(u'@', 1).toLongLong();
        if (word.startsWith(u'w'))
            attempts.wrong(ms);
        else
            attempts.right();
    }
    QCOMPARE(attempts.waitMs(at), wait);
}

QTEST_GUILESS_MAIN(TestCodeAttempts)
#include "tst_codeattempts.moc"
