// SPDX-License-Identifier: GPL-3.0-or-later
// The input guard's rules, with events sent through the windows as the
// system sends them (timestamps, auto-repeat flags and all). The same
// rules on a real X display, with real hands, are in tst_x11_*.
#include "app/inputguard.h"
#include "support/guardwindow.h"
#include "widgets/captionlabel.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

using namespace GuardInput;

namespace {
constexpr int holdMs = 150;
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
    void altWithALetterThatIsNoAccessKey_typesNothing();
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
    void pressMarkedAsARepeatAfterALostRelease_actsAtItsRelease();

private:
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

// The box would type the letter of an Alt+letter that no button takes:
// "Rossi", then Alt+C meant for "&Conferma", is no "Rossic". The access key
// of the window still clicks.
void TestInputGuard::altWithALetterThatIsNoAccessKey_typesNothing()
{
    QSignalSpy clicks(m_a->button, &QPushButton::clicked);
    m_a->text->setFocus();
    QTest::keyClicks(m_a->text, QStringLiteral("Rossi"));
    // As the window systems send them: the letter's text with Alt.
    for (const char c : {'c', 'x', '2'}) {
        const int k = QChar(QLatin1Char(c)).toUpper().unicode();
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            qt_handleKeyEvent(m_a->window(), type, k, Qt::AltModifier, QString(QLatin1Char(c)));
    }
    tap(m_a->window(), Qt::Key_V, Qt::AltModifier);
    QTRY_COMPARE(clicks.count(), 1);
    QCOMPARE(m_a->text->text(), QStringLiteral("Rossi"));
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

// The release of a Space that pressed A's button was lost (its window
// went); on B, Windows marks the next Space as a repeat. It waits, and
// presses B's button just before its release lets the button go.
void TestInputGuard::pressMarkedAsARepeatAfterALostRelease_actsAtItsRelease()
{
    QSignalSpy clicks(m_b->button, &QPushButton::clicked);
    m_a->button->setFocus();
    key(m_a->window(), QEvent::KeyPress, Qt::Key_Space);
    QVERIFY(switchToB());
    waitUntilFree();
    key(m_b->window(), QEvent::KeyPress, Qt::Key_Space, {}, true);
    QVERIFY(!m_b->button->isDown());
    key(m_b->window(), QEvent::KeyRelease, Qt::Key_Space);
    QCOMPARE(clicks.count(), 1);
}

QTEST_MAIN(TestInputGuard)
#include "tst_inputguard.moc"
