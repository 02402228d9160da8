// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole program as it runs for a candidate, on a real X display with a
// window manager: the four screens, the real message boxes, the input
// guard, and real input sent through the X server. What a candidate does
// may leave the test function waiting inside a box, so a scene is played
// out by timers in whatever event loop runs, and the test function only
// waits for its end.
#include "app/inputguard.h"
#include "app/program.h"
#include "core/module1.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/fakeservices.h"
#include "support/xinput.h"
#include "widgets/messagebox.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class frmtest;

// What the candidate can see and what the program recorded: two plays of a
// scene that differ only in what the second half of a gesture might have
// done compare equal when it did nothing.
struct Seen
{
    QStringList onView; // the screens on view, and the box over them
    QString focus;
    QStringList typed; // the registration's three boxes
    QList<qint16> answers; // per position passed: the answer index, -1 skipped
    int position = 0;
    int highlighted = -1;
    int guideOpened = 0;
    bool ended = false;

    bool operator==(const Seen &) const = default;
    QString toString() const;
};

class X11Program
{
public:
    // The finished tests go to `results` when one is given, else to the
    // scripted record of `fakes`. `beforeCover` runs once the program is
    // built, before its cover is shown (where a kiosk starts).
    explicit X11Program(ResultsRecord *results = nullptr,
                        const std::function<void(X11Program &)> &beforeCover = {});
    ~X11Program();

    Screen *screen(ScreenId id) const { return flow->screen(id); }
    frmtest *test() const;
    // The box over the screens, if one is on view.
    static QMessageBox *box();
    // A control by "Screen/name", or a box's button by "box/&Sì".
    QWidget *find(const QString &path) const;
    // Ready for the candidate's next gesture: `path` is on view in the
    // active window, the window manager has placed it, and the last switch
    // no longer holds keys back.
    bool isReadyAt(const QString &path) const;
    QString whyNotReadyAt(const QString &path) const; // empty when ready

    // One window on view (a box over its screen counts as the box) and it
    // has the activation.
    bool isSettled() const;
    Seen seen() const;
    // The controls that take input in the window on view under `globalRect`,
    // and where one of them, by name, lies under it.
    QStringList controlsUnder(const QRect &globalRect) const;
    QRect overlap(const QRect &globalRect, const QString &control) const;

    // Plays a scene: `setUp` (which may open a box, and so not return
    // until it closes) brings the program to where `target` is ready;
    // then `gesture` runs with the pointer on `aimAt` (by default the
    // target's centre) and
    // its focus on it; `settleMs` after the gesture has been sent, `after`
    // looks at the program and any box left open is closed.
    bool play(std::function<void()> setUp, const QString &target, std::function<void(QWidget *)> gesture,
              std::function<void()> after, QPoint aimAt = {}, int settleMs = 600);

    // The state the scenes start from.
    void toRegistration(const QString &cognome, const QString &nome);
    void toTest();
    void skipTo(int position); // on the test screen, skipping through real boxes
    void toResultByTimeOut();

    FakeServices fakes;
    QtMessageBoxes boxes;
    Services services;
    // As the candidate meets it: guarded against hurried hands.
    Program program{services};
    Module1 &state = program.state();
    ScreenFlow *const flow = &program.flow();
    InputGuard &guard = *program.guard();
    XInput input;
};
