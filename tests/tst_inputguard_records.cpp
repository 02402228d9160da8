// SPDX-License-Identifier: GPL-3.0-or-later
// What the input guard reads from the toolkit's events into the records
// its rules decide on: the system's double-click time and distance, the
// windows that come and go or come on view, repeats as Windows and X11
// mark them, the keyboard's scan codes, text an input method composed. The
// guard's time is a clock the test sets, so a key lands exactly where the
// test puts it, inside the hold or just past it.
#include "app/inputguard.h"
#include "support/guardwindow.h"

#include <QApplication>
#include <QExposeEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <cstdlib>
#include <memory>

using namespace GuardInput;

class TestInputGuardRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void hold_lastsTheSystemsDoubleClickTime();
    void tooltip_isNoSwitch();
    void exposeThatLeavesTheWindowUnseen_isNotItsComingOnView();
    void repeatsAsPressesOnly_typeOnlyWhereTheirPressTyped();
    void keyRepeatingAsAnotherKey_typesOn();
    void composedTextRightAfterASwitch_reachesTheTextBox();
    void doubleClick_isMeasuredAsTheSystemMeasuresIt_data();
    void doubleClick_isMeasuredAsTheSystemMeasuresIt();

private:
    // B takes A's place, its button focused: a switch.
    bool switchToB()
    {
        m_b->widget.show();
        m_a->widget.hide();
        m_b->button->setFocus();
        return QTest::qWaitForWindowExposed(&m_b->widget);
    }

    SetClock m_clock;
    std::unique_ptr<InputGuard> m_guard; // the program's hold, on m_clock
    std::unique_ptr<Window> m_a;
    std::unique_ptr<Window> m_b;
};

void TestInputGuardRecords::init()
{
    m_clock.at = 1000;
    m_guard = std::make_unique<InputGuard>(-1, &m_clock);
    m_a = std::make_unique<Window>();
    m_b = std::make_unique<Window>();
    m_a->widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_a->widget));
    m_clock.at += QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QVERIFY(!m_guard->isHolding());
}

void TestInputGuardRecords::cleanup()
{
    m_b.reset();
    m_a.reset();
    m_guard.reset();
}

// The program's hold is the system's double-click time, from the moment
// the window is on view: a Space at its last millisecond presses nothing,
// one at its end presses the button.
void TestInputGuardRecords::hold_lastsTheSystemsDoubleClickTime()
{
    const int holdMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QSignalSpy clicks(m_b->button, &QPushButton::clicked);
    m_clock.at = 5000;
    QVERIFY(switchToB());
    const QString blank = QStringLiteral(" ");
    m_clock.at = 5000 + holdMs - 1;
    QVERIFY(m_guard->isHolding());
    systemKey(m_b->window(), QEvent::KeyPress, Qt::Key_Space, {}, blank, 50000, 65);
    systemKey(m_b->window(), QEvent::KeyRelease, Qt::Key_Space, {}, blank, 50010, 65);
    QCOMPARE(clicks.count(), 0);
    m_clock.at = 5000 + holdMs;
    QVERIFY(!m_guard->isHolding());
    systemKey(m_b->window(), QEvent::KeyPress, Qt::Key_Space, {}, blank, 50100, 65);
    systemKey(m_b->window(), QEvent::KeyRelease, Qt::Key_Space, {}, blank, 50110, 65);
    QCOMPARE(clicks.count(), 1);
}

// A tooltip comes and goes by itself, under the pointer's rest.
void TestInputGuardRecords::tooltip_isNoSwitch()
{
    QSignalSpy clicks(m_a->button, &QPushButton::clicked);
    m_a->button->setFocus();
    QToolTip::showText(m_a->button->mapToGlobal(QPoint(5, 5)), QStringLiteral("Suggerimento"), m_a->button);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(!m_guard->isHolding());
    tap(m_a->window(), Qt::Key_Space);
    QCOMPARE(clicks.count(), 1);
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    QVERIFY(!m_guard->isHolding());
}

// The toolkit also passes on an expose that leaves a window unseen (one
// unmapped or minimised): coming between the window's showing and its
// coming on view, it is not that moment, and the hold starts only then.
void TestInputGuardRecords::exposeThatLeavesTheWindowUnseen_isNotItsComingOnView()
{
    const int holdMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    m_clock.at = 5000;
    m_b->widget.show();
    m_a->widget.hide();
    QVERIFY(!m_b->window()->isExposed());
    m_clock.at = 5100;
    QExposeEvent unseen{QRegion()};
    QCoreApplication::sendEvent(m_b->window(), &unseen);
    m_clock.at = 5300;
    QVERIFY(QTest::qWaitForWindowExposed(&m_b->widget));
    m_clock.at = 5300 + holdMs - 1;
    QVERIFY(m_guard->isHolding());
}

// Windows repeats a held key as presses alone, marked as repeats. Alt let
// go before the letter of an access key: its repeats come without Alt to
// the text box that the access key brought on view, and type nothing; the
// repeats of a letter typed there type on.
void TestInputGuardRecords::repeatsAsPressesOnly_typeOnlyWhereTheirPressTyped()
{
    connect(m_a->button, &QPushButton::clicked, this, [this] {
        m_b->widget.show();
        m_a->widget.hide();
        m_b->text->setFocus();
    });
    m_a->button->setFocus();
    systemKey(m_a->window(), QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, {}, 20000, 64);
    systemKey(m_a->window(), QEvent::KeyPress, Qt::Key_V, Qt::AltModifier, {}, 20100, 55);
    QTRY_VERIFY(m_b->widget.isVisible()); // an access key clicks a moment later
    QVERIFY(QTest::qWaitForWindowExposed(&m_b->widget));
    systemKey(m_b->window(), QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier, {}, 20300, 64);
    m_clock.at += 1000;
    for (ulong stamp = 20600; stamp < 20800; stamp += 33)
        systemKey(m_b->window(), QEvent::KeyPress, Qt::Key_V, {}, QStringLiteral("v"), stamp, 55, true);
    systemKey(m_b->window(), QEvent::KeyRelease, Qt::Key_V, {}, QStringLiteral("v"), 20800, 55);
    QCOMPARE(m_b->text->text(), QString());

    systemKey(m_b->window(), QEvent::KeyPress, Qt::Key_X, {}, QStringLiteral("x"), 30000, 53);
    for (ulong stamp = 30500; stamp < 30600; stamp += 33)
        systemKey(m_b->window(), QEvent::KeyPress, Qt::Key_X, {}, QStringLiteral("x"), stamp, 53, true);
    systemKey(m_b->window(), QEvent::KeyRelease, Qt::Key_X, {}, QStringLiteral("x"), 30600, 53);
    QCOMPARE(m_b->text->text(), QStringLiteral("xxxxx"));
}

// Shift+1 types "!"; Shift let go, the key held repeats as "1", its scan
// code the same.
void TestInputGuardRecords::keyRepeatingAsAnotherKey_typesOn()
{
    m_a->text->setFocus();
    QWindow *w = m_a->window();
    systemKey(w, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, {}, 40000, 50);
    systemKey(w, QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"), 40100, 10);
    systemKey(w, QEvent::KeyRelease, Qt::Key_Shift, {}, {}, 40200, 50);
    for (ulong stamp = 40600; stamp < 40700; stamp += 33) {
        systemKey(w, QEvent::KeyRelease, Qt::Key_1, {}, QStringLiteral("1"), stamp, 10, true);
        systemKey(w, QEvent::KeyPress, Qt::Key_1, {}, QStringLiteral("1"), stamp, 10, true);
    }
    systemKey(w, QEvent::KeyRelease, Qt::Key_1, {}, QStringLiteral("1"), 40700, 10);
    QCOMPARE(m_a->text->text(), QStringLiteral("!1111"));
}

// An accented letter composed by an input method, at once after the switch.
void TestInputGuardRecords::composedTextRightAfterASwitch_reachesTheTextBox()
{
    QVERIFY(switchToB());
    m_b->text->setFocus();
    QVERIFY(m_guard->isHolding());
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("è"));
    QCoreApplication::sendEvent(m_b->text, &composed);
    QCOMPARE(m_b->text->text(), QStringLiteral("è"));
}

void TestInputGuardRecords::doubleClick_isMeasuredAsTheSystemMeasuresIt_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("isDouble");
    const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    QTest::addRow("diagonal, within along both axes") << QPoint(d - 1, d - 1) << true;
    QTest::addRow("diagonal, at the distance along both axes") << QPoint(d, -d) << true;
    QTest::addRow("past it along one axis") << QPoint(0, d + 1) << false;
}

// The toolkit makes a double-click of two presses as close along each axis
// as the system's distance; the guard takes as a second half just those:
// on a text box the double-click arrives, on a button it is one click.
void TestInputGuardRecords::doubleClick_isMeasuredAsTheSystemMeasuresIt()
{
    QFETCH(QPoint, offset);
    QFETCH(bool, isDouble);
    QVERIFY(m_a->button->height() > 2 * std::abs(offset.y()) + 2);
    int doubles = 0;
    struct Counter : QObject
    {
        int &count;
        explicit Counter(int &c)
            : count(c)
        {
        }
        bool eventFilter(QObject *, QEvent *e) override
        {
            count += e->type() == QEvent::MouseButtonDblClick;
            return false;
        }
    } counter(doubles);
    m_a->text->installEventFilter(&counter);
    const QPoint inText = m_a->text->rect().center();
    click(m_a->text, 1000, Qt::LeftButton, inText);
    click(m_a->text, 80, Qt::LeftButton, inText + offset);
    QCOMPARE(doubles, isDouble ? 1 : 0);

    QSignalSpy clicks(m_a->button, &QPushButton::clicked);
    const QPoint onButton = m_a->button->rect().center();
    click(m_a->button, 1000, Qt::LeftButton, onButton);
    click(m_a->button, 80, Qt::LeftButton, onButton + offset);
    QCOMPARE(clicks.count(), isDouble ? 1 : 2);
}

QTEST_MAIN(TestInputGuardRecords)
#include "tst_inputguard_records.moc"
