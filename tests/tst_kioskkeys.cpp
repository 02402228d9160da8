// SPDX-License-Identifier: GPL-3.0-or-later
// The keys the kiosk's keyboard hook eats on Windows, and those it leaves.
#include "core/kioskkeys.h"

#include <QTest>

using namespace KioskKeys;

class TestKioskKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void key_eatenOnlyWhenItLeavesTheProgram_data();
    void key_eatenOnlyWhenItLeavesTheProgram();
};

void TestKioskKeys::key_eatenOnlyWhenItLeavesTheProgram_data()
{
    QTest::addColumn<quint32>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("inFront");
    QTest::addColumn<bool>("eaten");

    constexpr quint32 letterA = 0x41;
    constexpr quint32 enter = 0x0d;
    constexpr quint32 leftAlt = 0xa4;
    constexpr quint32 f5 = 0x74;
    QTest::addRow("Alt+Tab") << quint32(Tab) << true << false << true << true;
    QTest::addRow("Ctrl+Alt+Tab") << quint32(Tab) << true << true << true << true;
    QTest::addRow("Tab alone moves the focus") << quint32(Tab) << false << false << true << false;
    QTest::addRow("Ctrl+Tab") << quint32(Tab) << false << true << true << false;
    QTest::addRow("Alt+Esc") << quint32(Escape) << true << false << true << true;
    QTest::addRow("Ctrl+Esc") << quint32(Escape) << false << true << true << true;
    QTest::addRow("Esc alone closes a box") << quint32(Escape) << false << false << true << false;
    QTest::addRow("left Windows key") << quint32(LeftWindows) << false << false << true << true;
    QTest::addRow("right Windows key") << quint32(RightWindows) << false << false << true << true;
    QTest::addRow("Alt+F4") << quint32(F4) << true << false << true << true;
    QTest::addRow("F4 alone") << quint32(F4) << false << false << true << false;
    QTest::addRow("Alt+F5") << f5 << true << false << true << false;
    QTest::addRow("an access key, Alt+A") << letterA << true << false << true << false;
    QTest::addRow("Alt itself") << leftAlt << true << false << true << false;
    QTest::addRow("Enter") << enter << false << false << true << false;
    QTest::addRow("Alt+Tab at another program") << quint32(Tab) << true << false << false << false;
    QTest::addRow("Windows key at another program")
            << quint32(LeftWindows) << false << false << false << false;
}

void TestKioskKeys::key_eatenOnlyWhenItLeavesTheProgram()
{
    QFETCH(quint32, key);
    QFETCH(bool, alt);
    QFETCH(bool, ctrl);
    QFETCH(bool, inFront);
    QFETCH(bool, eaten);
    QCOMPARE(eats({key, alt, ctrl, inFront}), eaten);
}

QTEST_GUILESS_MAIN(TestKioskKeys)
#include "tst_kioskkeys.moc"
