// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/codeattempts.h"
#include "platform/staffcode.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class Backdrop;
class MessageBoxes;
class QScreen;
class QWidget;
class QWindow;
class Screen;
class ScreenFlow;

// The kiosk (--chiosco), for the whole session: a backdrop over every
// monitor under the program's screens, the keyboard kept while a window of
// the program is active (X11's grab, Windows' hook), the activation taken
// back from any other window that comes up, and "Esci" only with the
// staff's code.
class Kiosk : public QObject
{
    Q_OBJECT

public:
    Kiosk(ScreenFlow &flow, MessageBoxes &boxes, const StaffCode::Stored &code);
    ~Kiosk() override;
    Q_DISABLE_COPY_MOVE(Kiosk)

    // A Wayland compositor lets no client keep the keyboard or stay above
    // others: there only the backdrop and the record of switches remain.
    static bool keepsKeyboard();
    static const QString title;
    static QString waylandNotice();

    // The backdrops on every monitor, below the program's screens, and the
    // keyboard kept from now on.
    void start();
    // The same once `first`, just shown, has painted.
    void startOnceShown(QWidget *first);
    // Once the cover is on view: on Wayland, what the kiosk cannot do.
    void tellStaffAboutSession(QWidget *over);

    // The code asked on "Esci"; nothing when the staff cancel. A test may
    // answer in the dialog's place.
    using Asker = std::function<std::optional<QString>(QWidget *parent)>;
    void setAsker(Asker asker) { m_ask = std::move(asker); }
    static std::optional<QString> askInDialog(QWidget *parent);

    const QList<Backdrop *> &backdrops() const { return m_backdrops; }
    int reclaims() const { return m_reclaims; }

private:
    bool mayLeave(Screen &from);
    void addMonitor(QScreen *screen);
    void focusWindowChanged(QWindow *window);
    void reclaim();
    void holdKeyboard(QWindow *window);
    void backTo(Screen &from);

    ScreenFlow &m_flow;
    MessageBoxes &m_boxes;
    StaffCode::Stored m_code;
    CodeAttempts m_attempts;
    QElapsedTimer m_clock;
    Asker m_ask = &Kiosk::askInDialog;
    QList<Backdrop *> m_backdrops;
    bool m_reclaimPending = false;
    int m_reclaims = 0;
};
