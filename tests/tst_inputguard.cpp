// SPDX-License-Identifier: GPL-3.0-or-later
// The input guard's rules, with events sent through the windows as the
// system sends them (timestamps, auto-repeat flags and all). The same
// rules on a real X display, with real hands, are in tst_x11_*.
#include "app/inputguard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {
constexpr int holdMs = 150;

// A window with a button and a text box.
struct Window
{
    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        button = new QPushButton(QStringLiteral("&Vai"), &widget);
        text = new QLineEdit(&widget);
        layout->addWidget(button);
        layout->addWidget(text);
        widget.resize(200, 100);
    }

    QWindow *window() const { return widget.windowHandle(); }

    QWidget widget;
    QPushButton *button;
    QLineEdit *text;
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

int clock = 100000;

void click(QWidget *target, int gapMs = 1000)
{
    clock += gapMs;
    QWindow *w = target->window()->windowHandle();
    const QPointF at = target->mapTo(target->window(), target->rect().center());
    const QPointF global = target->mapToGlobal(target->rect().center());
    qt_handleMouseEvent(w, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, clock);
    qt_handleMouseEvent(w, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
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
    void unmarkedRepeat_atTheMomentOfTheRelease_isARepeat();
    void secondClickOfAGestureAimedAtAWindowThatWent_isDropped();
    void doubleClickOnAButton_isOneClick();

private:
    void waitUntilFree() { QTRY_VERIFY(!m_guard->keys().isHolding()); }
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
    QVERIFY(m_guard->keys().isHolding());
    tap(m_b->window(), Qt::Key_Space);
    tap(m_b->window(), Qt::Key_V, Qt::AltModifier);
    QVERIFY(m_guard->keys().isHolding());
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

// X11 marks a repeat only when its press has come in with its release; the
// pair it could not mark still shares one moment.
void TestInputGuard::unmarkedRepeat_atTheMomentOfTheRelease_isARepeat()
{
    KeyGuard keys(0);
    const auto admits = [&keys](QEvent::Type type, quint64 at) {
        QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier);
        e.setTimestamp(at);
        return keys.admits(e, false);
    };
    QVERIFY(admits(QEvent::KeyPress, 1000));
    QVERIFY(admits(QEvent::KeyRelease, 1600));
    QVERIFY(!admits(QEvent::ShortcutOverride, 1600));
    QVERIFY(!admits(QEvent::KeyPress, 1600));
    QVERIFY(admits(QEvent::KeyRelease, 1640));
    // A press of its own, a moment later, is the candidate's.
    QVERIFY(admits(QEvent::KeyPress, 1700));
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

QTEST_MAIN(TestInputGuard)
#include "tst_inputguard.moc"
