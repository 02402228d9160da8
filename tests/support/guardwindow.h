// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Windows for the input guard's tests, and input sent through them as the
// system sends it: keys with their auto-repeat flags, clicks with their
// times, so that the guard's application-wide filter sees them first.
#include "app/guardclock.h"
#include "widgets/captionlabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace GuardInput {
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

inline void key(QWindow *w, QEvent::Type type, int k, Qt::KeyboardModifiers mods = {}, bool repeat = false)
{
    const QString text = k == Qt::Key_Space ? QStringLiteral(" ")
            : (k >= Qt::Key_A && k <= Qt::Key_Z && !(mods & Qt::AltModifier))
            ? QString(QChar(u'a' + (k - Qt::Key_A)))
            : QString();
    qt_handleKeyEvent(w, type, k, mods, text, repeat);
}

inline void tap(QWindow *w, int k, Qt::KeyboardModifiers mods = {})
{
    key(w, QEvent::KeyPress, k, mods);
    key(w, QEvent::KeyRelease, k, mods);
}

// A key held down: its first press, then the pairs the system repeats.
inline void hold(QWindow *w, int k, Qt::KeyboardModifiers mods = {})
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
inline void systemKey(QWindow *w, QEvent::Type type, int k, Qt::KeyboardModifiers mods, const QString &text,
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

inline int clock = 100000;

// A press of `button`, `gapMs` after the last one, on `target` at `at`
// (its centre by default), and its release unless `released` is false.
inline void click(QWidget *target, int gapMs = 1000, Qt::MouseButton button = Qt::LeftButton, QPoint at = {},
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
} // namespace GuardInput
