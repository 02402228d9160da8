// SPDX-License-Identifier: GPL-3.0-or-later
// The count of the candidate's switches away from the test and the seconds
// spent away, over streams of what the window system said.
#include "core/awaytally.h"

#include <QTest>

namespace {
// A stream as words: "start@0 other@1000 own@2500 end@9000"; "own" and
// "other" say who took the activation at that millisecond.
AwayTally played(const QString &stream)
{
    // The words are fed in the order written, not sorted by time, so a row can also hold a record
    // that comes late. The tally is returned as the last word left it; a stream without "end" can
    // leave an absence open.
    AwayTally tally;
    const QStringList words = stream.split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const QStringList parts = word.split(u'@');
        Q_ASSERT(parts.size() == 2);
        const qint64 at = parts.at(1).toLongLong();
        if (parts.at(0) == u"start")
            tally.start(at);
        else if (parts.at(0) == u"end")
            tally.end(at);
        else if (parts.at(0) == u"own")
            tally.activated({AwayTally::Holder::Own, at});
        else if (parts.at(0) == u"other")
            tally.activated({AwayTally::Holder::Other, at});
        else
            qFatal("unknown word %s", qPrintable(word));
    }
    return tally;
}
} // namespace

class TestAwayTally : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stream_countsSwitchesAndWholeSecondsAway_data();
    void stream_countsSwitchesAndWholeSecondsAway();
    void startAgain_forgetsTheTestBefore();
};

void TestAwayTally::stream_countsSwitchesAndWholeSecondsAway_data()
{
    QTest::addColumn<QString>("stream");
    QTest::addColumn<int>("switches");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("away");

    QTest::addRow("never left") << "start@0 own@10 own@500 end@900000" << 0 << 0 << false;
    QTest::addRow("own boxes only") << "start@0 own@1000 own@1200 own@5000 end@9000" << 0 << 0 << false;
    QTest::addRow("one absence") << "start@0 other@1000 own@3500" << 1 << 2 << false;
    // 600 ms and 600 ms make 1200 ms, so one second; cutting each absence down to whole seconds
    // first would give 0.
    QTest::addRow("whole seconds of the sum, not of each")
            << "start@0 other@1000 own@1600 other@2000 own@2600" << 2 << 1 << false;
    QTest::addRow("just under a second") << "start@0 other@1000 own@1999" << 1 << 0 << false;
    QTest::addRow("exactly a second") << "start@0 other@1000 own@2000" << 1 << 1 << false;
    // The absence runs from the first "other" at 1000 to "own" at 6000, five seconds; the two in
    // between neither add a switch nor start the time again.
    QTest::addRow("one program to another is one absence")
            << "start@0 other@1000 other@2000 other@4000 own@6000" << 1 << 5 << false;
    // Ending the test closes the open absence: 61000 - 1000 is 60 whole seconds, and the candidate
    // no longer counts as away.
    QTest::addRow("away when the test ends") << "start@0 other@1000 end@61000" << 1 << 60 << false;
    // The switch counts as soon as it happens, its seconds only when the absence closes.
    QTest::addRow("still away, open absence not yet counted") << "start@0 other@1000" << 1 << 0 << true;
    QTest::addRow("before the test") << "other@0 own@5000 start@6000 end@9000" << 0 << 0 << false;
    QTest::addRow("after the test") << "start@0 end@1000 other@2000 own@9000" << 0 << 0 << false;
    QTest::addRow("ended twice counts once") << "start@0 other@1000 end@3000 end@8000" << 1 << 2 << false;
    // The return at 4000 lies before the departure at 5000 and adds 0, not minus one second; the
    // second absence, 6000 to 8000, gives the 2.
    QTest::addRow("a record out of order takes nothing back")
            << "start@0 other@5000 own@4000 other@6000 own@8000" << 2 << 2 << false;
    QTest::addRow("many short trips") << "start@0 other@100 own@400 other@1000 own@1300 other@2000 own@2300 "
                                         "other@3000 own@3300"
                                      << 4 << 1 << false;
    // Leaving in the very millisecond of the start already counts as a switch.
    QTest::addRow("a whole test away") << "start@0 other@0 end@900000" << 1 << 900 << false;
}

void TestAwayTally::stream_countsSwitchesAndWholeSecondsAway()
{
    QFETCH(QString, stream);
    QFETCH(int, switches);
    QFETCH(int, seconds);
    QFETCH(bool, away);

    const AwayTally tally = played(stream);
    QCOMPARE(tally.switches(), switches);
    QCOMPARE(tally.secondsAway(), seconds);
    QCOMPARE(tally.isAway(), away);
}

void TestAwayTally::startAgain_forgetsTheTestBefore()
{
    // One switch and four seconds are on the tally before the second start, so figures carried
    // over would show as 2 switches and 6 seconds in the last checks.
    AwayTally tally = played(QStringLiteral("start@0 other@1000 own@5000 end@6000"));
    QCOMPARE(tally.switches(), 1);
    tally.start(7000);
    QCOMPARE(tally.switches(), 0);
    QCOMPARE(tally.secondsAway(), 0);
    tally.activated({AwayTally::Holder::Other, 8000});
    tally.end(10000);
    QCOMPARE(tally.switches(), 1);
    QCOMPARE(tally.secondsAway(), 2);
}

QTEST_GUILESS_MAIN(TestAwayTally)
#include "tst_awaytally.moc"
