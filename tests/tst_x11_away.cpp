// SPDX-License-Identifier: GPL-3.0-or-later
// The switches away from the test, as a real window manager hands the
// activation to another program and back: counted for the results row when
// the candidate leaves, not when the program's own boxes come and go.
#include "core/testrules.h"
#include "results/resultrow.h"
#include "screens/frmtest.h"
#include "support/csvreader.h"
#include "support/otherprogram.h"
#include "support/x11program.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// The last row the program wrote: the figures as the staff read them.
QStringList lastRow(const X11Program &p)
{
    const CsvTable table = readCsv(p.fakes.results.text());
    return table.rows.isEmpty() ? QStringList() : table.rows.last();
}

void timeUp(X11Program &p)
{
    for (int minute = 0; minute < TestRules::minutes && p.test(); ++minute)
        p.fakes.minutePasses(p.test());
}
} // namespace

class TestX11Away : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void otherProgramTakesTheActivation_oneSwitchAndTheSecondsAway();
    void ownBoxesOnly_noSwitchAndNoSecond();
    void switchWhileTheConfirmBoxIsOpen_counted();
    void timeRunsOutWhileAway_theAbsenceCountsToTheEnd();
};

void TestX11Away::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(XInput().isOpen(), "no X display");
}

void TestX11Away::otherProgramTakesTheActivation_oneSwitchAndTheSecondsAway()
{
    X11Program p;
    p.toTest();
    QTRY_VERIFY(p.isReadyAt(QStringLiteral("Test/cmdannulla")));
    QCOMPARE(p.state.uscite, 0);

    OtherProgram other;
    QVERIFY(other.start());
    QVERIFY(other.activate());
    QTRY_COMPARE(p.state.uscite, 1);
    QVERIFY(!p.test()->isActiveWindow());
    // At least a second away, whatever the machine's speed.
    QTest::qWait(1100);
    QVERIFY(OtherProgram::activate(p.test()));
    QTRY_VERIFY(p.test()->isActiveWindow());
    QCOMPARE(p.state.uscite, 1);
    QVERIFY2(p.state.secondifuori >= 1, qPrintable(QString::number(p.state.secondifuori)));
    const int seconds = p.state.secondifuori;

    // Back in the test, its own boxes change nothing.
    p.skipTo(3);
    timeUp(p);
    QTRY_VERIFY(p.flow->isLoaded(ScreenId::Risultato));
    const QStringList row = lastRow(p);
    QCOMPARE(row.size(), ResultRow::columns);
    QCOMPARE(row.at(ResultRow::switchesColumn), QStringLiteral("1"));
    QCOMPARE(row.at(ResultRow::secondsAwayColumn), QString::number(seconds));
}

void TestX11Away::ownBoxesOnly_noSwitchAndNoSecond()
{
    X11Program p;
    p.toTest();
    QTRY_VERIFY(p.isReadyAt(QStringLiteral("Test/cmdannulla")));
    // Boxes through the window manager: each skip's box opens, takes the
    // activation and gives it back.
    p.skipTo(6);
    QTRY_VERIFY(p.test()->isActiveWindow());
    // Long enough for the toolkit to have told of any lost activation.
    QTest::qWait(500);
    timeUp(p);
    QTRY_VERIFY(p.flow->isLoaded(ScreenId::Risultato));
    QCOMPARE(p.state.uscite, 0);
    QCOMPARE(p.state.secondifuori, 0);
    const QStringList row = lastRow(p);
    QCOMPARE(row.at(ResultRow::switchesColumn), QStringLiteral("0"));
    QCOMPARE(row.at(ResultRow::secondsAwayColumn), QStringLiteral("0"));
}

// The candidate leaves while the confirmation box waits, comes back to the
// box and declines.
void TestX11Away::switchWhileTheConfirmBoxIsOpen_counted()
{
    X11Program p;
    p.toTest();
    QTRY_VERIFY(p.isReadyAt(QStringLiteral("Test/cmdannulla")));
    OtherProgram other;
    QVERIFY(other.start());
    QVERIFY(OtherProgram::activate(p.test()));
    QTRY_VERIFY(p.test()->isActiveWindow());
    QCOMPARE(p.state.uscite, 0);

    p.test()->lblrisposta_Click(1);
    enum { WaitingForBox, Away, Back, Done } stage = WaitingForBox;
    int seenAway = -1;
    QTimer scene;
    connect(&scene, &QTimer::timeout, &scene, [&] {
        QMessageBox *box = X11Program::box();
        switch (stage) {
        case WaitingForBox:
            if (box && box->isActiveWindow()) {
                stage = Away;
                other.activate();
            }
            break;
        case Away:
            if (p.state.uscite == 1) {
                seenAway = p.state.uscite;
                stage = Back;
                OtherProgram::activate(box);
            }
            break;
        case Back:
            if (box && box->isActiveWindow()) {
                stage = Done;
                box->button(QMessageBox::No)->click();
            }
            break;
        case Done:
            break;
        }
    });
    scene.start(20);
    QTimer::singleShot(60000, &scene, [] {
        if (QMessageBox *box = X11Program::box())
            box->done(0);
    });
    p.test()->cmdconferma_Click();
    QCOMPARE(int(stage), int(Done));
    QCOMPARE(seenAway, 1);
    QTRY_VERIFY(p.test()->isActiveWindow());
    QCOMPARE(p.state.uscite, 1);
    // Declined: still the first position.
    QCOMPARE(p.test()->numdom(), qint16(1));
}

void TestX11Away::timeRunsOutWhileAway_theAbsenceCountsToTheEnd()
{
    X11Program p;
    p.toTest();
    QTRY_VERIFY(p.isReadyAt(QStringLiteral("Test/cmdannulla")));
    OtherProgram other;
    QVERIFY(other.start());
    QVERIFY(other.activate());
    QTRY_COMPARE(p.state.uscite, 1);
    QCOMPARE(p.state.secondifuori, 0);
    QTest::qWait(1100);
    timeUp(p);
    QTRY_VERIFY(p.flow->isLoaded(ScreenId::Risultato));
    QCOMPARE(p.state.uscite, 1);
    QVERIFY2(p.state.secondifuori >= 1, qPrintable(QString::number(p.state.secondifuori)));
    const QStringList row = lastRow(p);
    QCOMPARE(row.at(ResultRow::switchesColumn), QStringLiteral("1"));
    QCOMPARE(row.at(ResultRow::secondsAwayColumn), QString::number(p.state.secondifuori));
}

QTEST_MAIN(TestX11Away)
#include "tst_x11_away.moc"
