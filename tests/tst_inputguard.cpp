// SPDX-License-Identifier: GPL-3.0-or-later
// The input guard's rules, with events sent through the windows as the
// system sends them (timestamps, auto-repeat flags and all). The same
// rules on a real X display, with real hands, are in tst_x11_*.
#include "app/inputguard.h"
#include "widgets/captionlabel.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QExposeEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace {
constexpr int holdMs = 150;

// A window with a button, a text box, another button and a label that
// clicks, as the answers' do.
struct Window
{
    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        button = new QPushButton(QStringLiteral("&Vai"), &widget);
        text = new QLineEdit(&widget);
        other = new QPushButton(QStringLiteral("&Altro"), &widget);
        label = new CaptionLabel(&widget);
        label->setCaption(QStringLiteral("Risposta"));
        label->setMinimumHeight(30);
        layout->addWidget(button);
        layout->addWidget(text);
        layout->addWidget(other);
        layout->addWidget(label);
        widget.resize(200, 200);
    }

    QWindow *window() const { return widget.windowHandle(); }

    QWidget widget;
    QPushButton *button;
    QLineEdit *text;
    QPushButton *other;
    CaptionLabel *label;
};

void key(QWindow *w, QEvent::Type type, int k, Qt::KeyboardModifiers mods = {}, bool repeat = false)
{
    const QString text = k == Qt::Key_Space ? QStringLiteral(" ")
            : (k >= Qt::Key_A && k <= Qt::Key_Z && !(mods & Qt::AltModifier))
            ? QString(QChar(u'a' + (k - Qt::Key_A)))
            : QString();
    qt_handleKeyEvent(w, type, k, mods, text, repeat);
}

void tap(QWindow *w, int k, Qt::KeyboardModifiers mods = {})
{
    key(w, QEvent::KeyPress, k, mods);
    key(w, QEvent::KeyRelease, k, mods);
}

// A key held down: its first press, then the pairs the system repeats.
void hold(QWindow *w, int k, Qt::KeyboardModifiers mods = {})
{
    QTest::qWait(5); // a new press never comes at the moment of a release
    key(w, QEvent::KeyPress, k, mods);
    for (int i = 0; i < 5; ++i) {
        key(w, QEvent::KeyRelease, k, mods, true);
        key(w, QEvent::KeyPress, k, mods, true);
    }
    key(w, QEvent::KeyRelease, k, mods);
}

// A key as the system hands it over, with its time and the keyboard's
// scan code: first the shortcut override to the focus (which an access key
// answers), then the key through the window.
void systemKey(QWindow *w, QEvent::Type type, int k, Qt::KeyboardModifiers mods, const QString &text,
               ulong stamp, quint32 scanCode, bool repeat = false)
{
    if (type == QEvent::KeyPress
        && qt_sendShortcutOverrideEvent(QApplication::focusWidget(), stamp, k, mods, text, repeat))
        return;
    QKeyEvent event(type, k, mods, scanCode, 0, 0, text, repeat);
    event.setTimestamp(stamp);
    QCoreApplication::sendEvent(w, &event);
}

// The guard's time, set by the test.
struct SetClock final : GuardClock
{
    quint64 now() const override { return at; }
    quint64 at = 1000;
};

int clock = 100000;

// A press of `button`, `gapMs` after the last one, on `target` at `at`
// (its centre by default), and its release unless `released` is false.
void click(QWidget *target, int gapMs = 1000, Qt::MouseButton button = Qt::LeftButton, QPoint at = {},
           bool released = true)
{
    clock += gapMs;
    QWindow *w = target->window()->windowHandle();
    const QPoint local = at.isNull() ? target->rect().center() : at;
    const QPointF inWindow = target->mapTo(target->window(), local);
    const QPointF global = target->mapToGlobal(local);
    qt_handleMouseEvent(w, inWindow, global, button, button, QEvent::MouseButtonPress, {}, clock);
    if (released)
        qt_handleMouseEvent(w, inWindow, global, Qt::NoButton, button, QEvent::MouseButtonRelease, {},
                            clock + 5);
}
} // namespace

class TestInputGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void keysRightAfterASwitch_areDroppedThenDeliveredOnceTheHoldEnds();
    void releaseOfADroppedPress_isDroppedToo();
    void heldKeys_pressNothingAnswerNoBoxButStillEditText();
    void heldAccessKey_clicksOnce();
    void heldAccessKey_altLetGoFirst_typesNothingInTheNextTextBox();
    void secondClickOfAGestureAimedAtAWindowThatWent_isDropped();
    void doubleClickOnAButton_isOneClick();
    void typingRightAfterASwitch_reachesTheTextBox();
    void clickFarFromTheOneBefore_isTheCandidatesOwn();
    void otherButtonThenLeft_clicks();
    void doubleClickFromJustOffAControl_clicksItOnce_data();
    void doubleClickFromJustOffAControl_clicksItOnce();
    void tripleClick_isOneClick_data();
    void tripleClick_isOneClick();
    void droppedGesture_endsWhereverItsReleaseWent();
    void heldEnter_sentStraightToAButton_clicksOnce();
    void hold_lastsTheSystemsDoubleClickTime();
    void tooltip_isNoSwitch();
    void exposeThatLeavesTheWindowUnseen_isNotItsComingOnView();
    void repeatsAsPressesOnly_typeOnlyWhereTheirPressTyped();
    void keyRepeatingAsAnotherKey_typesOn();
    void composedTextRightAfterASwitch_reachesTheTextBox();
    void doubleClick_isMeasuredAsTheSystemMeasuresIt_data();
    void doubleClick_isMeasuredAsTheSystemMeasuresIt();

private:
    // The guard again, on a clock the test sets; `holdMs` < 0 is the
    // program's hold.
    void guardOnSetClock(int holdMs = -1) { m_guard = std::make_unique<InputGuard>(holdMs, &m_clock); }
    // Counts the clicks of a button or of a label that clicks.
    void countClicks(QWidget *control, int &count)
    {
        if (auto *label = qobject_cast<CaptionLabel *>(control))
            connect(label, &CaptionLabel::clicked, this, [&count] { ++count; });
        else
            connect(static_cast<QPushButton *>(control), &QPushButton::clicked, this, [&count] { ++count; });
    }
    void waitUntilFree() { QTRY_VERIFY(!m_guard->isHolding()); }
    // B takes A's place, its button focused: a switch.
    bool switchToB()
    {
        m_b->widget.show();
        m_a->widget.hide();
        m_b->button->setFocus();
        return QTest::qWaitForWindowExposed(&m_b->widget);
    }

    SetClock m_clock;
    std::unique_ptr<InputGuard> m_guard;
    std::unique_ptr<Window> m_a;
    std::unique_ptr<Window> m_b;
};

void TestInputGuard::init()
{
    m_guard = std::make_unique<InputGuard>(holdMs);
    m_a = std::make_unique<Window>();
    m_b = std::make_unique<Window>();
    m_a->widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_a->widget));
    waitUntilFree();
}

void TestInputGuard::cleanup()
{
    m_b.reset();
    m_a.reset();
    m_guard.reset();
}

void TestInputGuard::keysRightAfterASwitch_areDroppedThenDeliveredOnceTheHoldEnds()
{
    QSignalSpy clicks(m_b->button, &QPushButton::clicked);
    QVERIFY(switchToB());
    QVERIFY(m_guard->isHolding());
    tap(m_b->window(), Qt::Key_Space);
    tap(m_b->window(), Qt::Key_V, Qt::AltModifier);
    QVERIFY(m_guard->isHolding());
    QTest::qWait(120); // an access key clicks a moment later
    QCOMPARE(clicks.count(), 0);

    // Once the hold is over, a key on purpose acts at once.
    waitUntilFree();
    tap(m_b->window(), Qt::Key_Space);
    QCOMPARE(clicks.count(), 1);
    tap(m_b->window(), Qt::Key_V, Qt::AltModifier);
    QTRY_COMPARE(clicks.count(), 2);
}

void TestInputGuard::releaseOfADroppedPress_isDroppedToo()
{
    QSignalSpy clicks(m_b->button, &QPushButton::clicked);
    QVERIFY(switchToB());
    key(m_b->window(), QEvent::KeyPress, Qt::Key_Space);
    waitUntilFree();
    // The button was never pressed down, nor is it now by the release.
    key(m_b->window(), QEvent::KeyRelease, Qt::Key_Space);
    QVERIFY(!m_b->button->isDown());
    QCOMPARE(clicks.count(), 0);
}

void TestInputGuard::heldKeys_pressNothingAnswerNoBoxButStillEditText()
{
    QSignalSpy clicks(m_a->button, &QPushButton::clicked);
    m_a->button->setFocus();
    hold(m_a->window(), Qt::Key_Space);
    QCOMPARE(clicks.count(), 1); // the first press and the last release

    // A held Enter opens the box once and never answers it.
    int reply = -1;
    connect(m_a->button, &QPushButton::clicked, this, [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No, &m_a->widget);
        box.setDefaultButton(QMessageBox::Yes);
        QTimer::singleShot(0, this, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            waitUntilFree();
            QWindow *w = box.windowHandle();
            for (int i = 0; i < 5; ++i) {
                key(w, QEvent::KeyRelease, Qt::Key_Return, {}, true);
                key(w, QEvent::KeyPress, Qt::Key_Return, {}, true);
            }
            QTest::qWait(50);
            QVERIFY(box.isVisible());
            box.done(0);
        });
        reply = box.exec();
    });
    m_a->button->setFocus();
    // A new press, not one at the moment of the last release, which is how
    // a repeat looks.
    QTest::qWait(5);
    key(m_a->window(), QEvent::KeyPress, Qt::Key_Space);
    key(m_a->window(), QEvent::KeyRelease, Qt::Key_Space);
    QCOMPARE(reply, 0);

    // In a text box a held key types and deletes, as everywhere.
    waitUntilFree();
    m_a->text->setFocus();
    hold(m_a->window(), Qt::Key_X);
    QCOMPARE(m_a->text->text(), QStringLiteral("xxxxxx"));
    hold(m_a->window(), Qt::Key_Backspace);
    QCOMPARE(m_a->text->text(), QString());
}

void TestInputGuard::heldAccessKey_clicksOnce()
{
    QSignalSpy clicks(m_a->button, &QPushButton::clicked);
    for (QWidget *focus : {static_cast<QWidget *>(m_a->button), static_cast<QWidget *>(m_a->text)}) {
        clicks.clear();
        focus->setFocus();
        hold(m_a->window(), Qt::Key_V, Qt::AltModifier);
        QTest::qWait(300);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(m_a->text->text(), QString());
    }
}

// Alt let go before the letter: the letter's repeats come without Alt, to
// the text box of the window that its access key brought on view.
void TestInputGuard::heldAccessKey_altLetGoFirst_typesNothingInTheNextTextBox()
{
    connect(m_a->button, &QPushButton::clicked, this, [this] {
        m_b->widget.show();
        m_a->widget.hide();
        m_b->text->setFocus();
    });
    m_a->button->setFocus();
    key(m_a->window(), QEvent::KeyPress, Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(m_b->widget.isVisible()); // an access key clicks a moment later
    QVERIFY(QTest::qWaitForWindowExposed(&m_b->widget));
    waitUntilFree();
    for (int i = 0; i < 5; ++i) {
        key(m_b->window(), QEvent::KeyRelease, Qt::Key_V, {}, true);
        key(m_b->window(), QEvent::KeyPress, Qt::Key_V, {}, true);
    }
    key(m_b->window(), QEvent::KeyRelease, Qt::Key_V);
    QCOMPARE(m_b->text->text(), QString());
}

void TestInputGuard::secondClickOfAGestureAimedAtAWindowThatWent_isDropped()
{
    // A's button hands over to B, whose button lies where A's did.
    connect(m_a->button, &QPushButton::clicked, this, [this] {
        m_b->widget.move(m_a->widget.pos());
        m_b->widget.show();
        m_a->widget.hide();
    });
    QSignalSpy clicks(m_b->button, &QPushButton::clicked);
    click(m_a->button);
    QVERIFY(m_b->widget.isVisible());
    click(m_b->button, 80);
    QCOMPARE(clicks.count(), 0);
    // Past a double-click's time, the next click is the candidate's own.
    click(m_b->button, 1000);
    QCOMPARE(clicks.count(), 1);
}

void TestInputGuard::doubleClickOnAButton_isOneClick()
{
    QSignalSpy clicks(m_a->button, &QPushButton::clicked);
    click(m_a->button);
    click(m_a->button, 80);
    QCOMPARE(clicks.count(), 1);
    click(m_a->button, 1000);
    QCOMPARE(clicks.count(), 2);
}

// The surname typed at once after "&Avanti": the hold keeps back only the
// keys that would press something. Blanks are typed, but not one before
// the first letter, which is the second press of a Space on "&Avanti";
// Tab and Shift+Tab move between the boxes.
void TestInputGuard::typingRightAfterASwitch_reachesTheTextBox()
{
    QSignalSpy clicks(m_b->button, &QPushButton::clicked);
    QSignalSpy others(m_b->other, &QPushButton::clicked);
    QVERIFY(switchToB());
    m_b->text->setFocus();
    QVERIFY(m_guard->isHolding());
    tap(m_b->window(), Qt::Key_Space);
    tap(m_b->window(), Qt::Key_R);
    tap(m_b->window(), Qt::Key_O);
    tap(m_b->window(), Qt::Key_Backspace);
    tap(m_b->window(), Qt::Key_Space);
    tap(m_b->window(), Qt::Key_X);
    tap(m_b->window(), Qt::Key_V, Qt::AltModifier);
    tap(m_b->window(), Qt::Key_Return);
    tap(m_b->window(), Qt::Key_Tab);
    const QWidget *afterTab = QApplication::focusWidget();
    tap(m_b->window(), Qt::Key_Space); // on a button: held back
    m_b->text->setFocus();
    tap(m_b->window(), Qt::Key_Backtab, Qt::ShiftModifier);
    const QWidget *afterBacktab = QApplication::focusWidget();
    tap(m_b->window(), Qt::Key_Space);
    QVERIFY(m_guard->isHolding());
    QCOMPARE(afterTab, m_b->other);
    QCOMPARE(afterBacktab, m_b->button);
    QCOMPARE(m_b->text->text(), QStringLiteral("r x"));
    QTest::qWait(120); // an access key clicks a moment later
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(others.count(), 0);
}

void TestInputGuard::clickFarFromTheOneBefore_isTheCandidatesOwn()
{
    connect(m_a->button, &QPushButton::clicked, this, [this] {
        m_b->widget.move(m_a->widget.pos());
        m_b->widget.show();
        m_a->widget.hide();
    });
    QSignalSpy clicks(m_b->other, &QPushButton::clicked);
    click(m_a->button);
    QVERIFY(m_b->widget.isVisible());
    click(m_b->other, 80);
    QCOMPARE(clicks.count(), 1);
}

void TestInputGuard::otherButtonThenLeft_clicks()
{
    QSignalSpy clicks(m_a->button, &QPushButton::clicked);
    for (Qt::MouseButton first : {Qt::RightButton, Qt::MiddleButton}) {
        clicks.clear();
        click(m_a->button, 1000, first);
        click(m_a->button, 150);
        QCOMPARE(clicks.count(), 1);
    }
}

void TestInputGuard::doubleClickFromJustOffAControl_clicksItOnce_data()
{
    QTest::addColumn<bool>("onLabel");
    QTest::addRow("button") << false;
    QTest::addRow("label") << true;
}

// The first half falls 2 px above the control, on the window; the second
// on the control, close enough for the system to make it a double-click.
void TestInputGuard::doubleClickFromJustOffAControl_clicksItOnce()
{
    QFETCH(bool, onLabel);
    QWidget *target = onLabel ? static_cast<QWidget *>(m_a->label) : m_a->other;
    int clicks = 0;
    countClicks(target, clicks);
    const QPoint above(target->width() / 2, -2);
    QVERIFY(m_a->widget.childAt(target->mapTo(&m_a->widget, above)) != target);
    click(target, 1000, Qt::LeftButton, above);
    click(target, 80, Qt::LeftButton, QPoint(target->width() / 2, 1));
    QCOMPARE(clicks, 1);
}

void TestInputGuard::tripleClick_isOneClick_data()
{
    doubleClickFromJustOffAControl_clicksItOnce_data();
}

void TestInputGuard::tripleClick_isOneClick()
{
    QFETCH(bool, onLabel);
    QWidget *target = onLabel ? static_cast<QWidget *>(m_a->label) : m_a->button;
    int clicks = 0;
    countClicks(target, clicks);
    click(target);
    click(target, 80);
    click(target, 80);
    QCOMPARE(clicks, 1);
    click(target, 1000);
    QCOMPARE(clicks, 2);
}

// The second half of a double-click is dropped, and its release never
// comes (it went to another program): the next click is the candidate's.
void TestInputGuard::droppedGesture_endsWhereverItsReleaseWent()
{
    QSignalSpy clicks(m_a->button, &QPushButton::clicked);
    click(m_a->button);
    click(m_a->button, 80, Qt::LeftButton, {}, false);
    QCOMPARE(clicks.count(), 1);
    click(m_a->button, 2000);
    QCOMPARE(clicks.count(), 2);
}

// Behind the guard, the program's buttons keep a held Enter to one click
// by themselves, for the events that reach a widget without a window.
void TestInputGuard::heldEnter_sentStraightToAButton_clicksOnce()
{
    QPushButton *button = Controls::pushButton(&m_a->widget, QStringLiteral("&Conferma"));
    QSignalSpy clicks(button, &QPushButton::clicked);
    QKeyEvent first(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &first);
    for (int i = 0; i < 5; ++i) {
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(button, &repeated);
    }
    QCOMPARE(clicks.count(), 1);
}

// The program's hold is the system's double-click time, from the moment
// the window is on view: a Space at its last millisecond presses nothing,
// one at its end presses the button.
void TestInputGuard::hold_lastsTheSystemsDoubleClickTime()
{
    guardOnSetClock();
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
void TestInputGuard::tooltip_isNoSwitch()
{
    guardOnSetClock();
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

// A system may expose a window it has not put on view yet (Windows does
// for one still minimised or covered): the hold starts only once it is on
// view.
void TestInputGuard::exposeThatLeavesTheWindowUnseen_isNotItsComingOnView()
{
    guardOnSetClock();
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
void TestInputGuard::repeatsAsPressesOnly_typeOnlyWhereTheirPressTyped()
{
    guardOnSetClock();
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
void TestInputGuard::keyRepeatingAsAnotherKey_typesOn()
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
void TestInputGuard::composedTextRightAfterASwitch_reachesTheTextBox()
{
    guardOnSetClock();
    QVERIFY(switchToB());
    m_b->text->setFocus();
    QVERIFY(m_guard->isHolding());
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("è"));
    QCoreApplication::sendEvent(m_b->text, &composed);
    QCOMPARE(m_b->text->text(), QStringLiteral("è"));
}

void TestInputGuard::doubleClick_isMeasuredAsTheSystemMeasuresIt_data()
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
void TestInputGuard::doubleClick_isMeasuredAsTheSystemMeasuresIt()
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

QTEST_MAIN(TestInputGuard)
#include "tst_inputguard.moc"
