// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/messagebox.h"

#include <QColor>
#include <QString>
#include <QWidget>

class ScreenFlow;
struct Module1;
struct Services;

// One of the program's four windows: a fixed-size tool window with a narrow
// title bar and a close box, drawn in MS Sans Serif 8 pt unless a control says
// otherwise. A screen is built when it is loaded and destroyed when it is
// unloaded; ScreenFlow decides when. Load() runs once per creation,
// Activate() each time the screen is shown and becomes the active one.
//
// Timers: unloading stops every QTimer that is a child of the screen, so a
// screen's timers must be owned by it (new QTimer(this)); a timer owned
// elsewhere would go on firing into an unloaded screen.
class Screen : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QString title;
        int clientWidthTwips;
        int clientHeightTwips;
        QColor background;
    };

    // What every screen works with: the flow that switches screens, the
    // state the screens share and the system's services.
    struct Context
    {
        ScreenFlow &flow;
        Module1 &state;
        Services &services;
    };

    Screen(const Context &context, const Style &style);

    virtual void Load() { }
    virtual void Activate() { }

    // True once the flow has unloaded the screen. A handler that waited in a
    // message box and finds its screen unloaded must stop at once.
    bool isUnloaded() const { return m_unloaded; }

protected:
    ScreenFlow &flow() const { return m_context.flow; }
    Module1 &state() const { return m_context.state; }
    Services &services() const { return m_context.services; }

    // Shows a modal message box over this screen and returns the code of the
    // button pressed. If the screen is unloaded while the box is open (a timer
    // ended it), the box closes with it and the reply is MessageBoxes::None,
    // which accepts nothing.
    int msgBox(const QString &text, MessageBoxes::Flags flags, const QString &title);

    // What the window's close box does; by default it is refused.
    virtual void closeRequested() { }

    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    friend class ScreenFlow;
    void centreOnScreen();
    void centreOnceFramed();

    Context m_context;
    bool m_unloaded = false;
    // Message boxes open over this screen: while any is, a handler of the
    // screen is waiting on the stack, so an unloaded screen is not deleted.
    int m_openBoxes = 0;
    // Some window managers frame a window only after it is shown; until the
    // frame is known, the window is centred again whenever it moves.
    bool m_awaitingFrame = true;
};

// Every title reads "Z.I.V.", `leadingBlanks` blanks, "ZALMORE" in double
// quotes, `trailingBlanks` blanks, then the event's label.
QString screenTitle(int leadingBlanks, int trailingBlanks);
