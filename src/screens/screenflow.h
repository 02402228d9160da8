// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class Screen;

enum class ScreenId { Copertina, Dati, Test, Risultato };

// Creates, shows, hides and unloads the four screens, each at most once at a
// time, and ends the program. A switch always shows the next screen before
// the current one is hidden or unloaded, so one screen is always on view.
class ScreenFlow : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<Screen>(ScreenFlow &)>;

    ScreenFlow();
    ~ScreenFlow() override;
    Q_DISABLE_COPY_MOVE(ScreenFlow)

    void setFactory(ScreenId id, Factory factory);

    // Loads the screen if it is not loaded (building it and running its
    // Load handler), then makes it visible and active, running Activate.
    void show(ScreenId id);
    // Makes the screen invisible; it keeps everything it shows.
    void hide(ScreenId id);
    // Destroys the screen with everything it shows and runs. A screen may
    // unload itself as the last step of one of its own handlers.
    void unload(ScreenId id);
    // Closes every screen at once; nothing of them runs afterwards.
    void endProgram();

    // Whether the program may end from `from` (the cover's "Esci"); a
    // kiosk asks for the staff's code. Yes when nothing was set.
    void setLeaveCheck(std::function<bool(Screen &from)> check) { m_leaveCheck = std::move(check); }
    bool mayLeave(Screen &from) const { return !m_leaveCheck || m_leaveCheck(from); }
    // Screens loaded from now on stay above other programs' windows (and
    // the kiosk's backdrop, shown before them).
    void keepAbove() { m_keepAbove = true; }

    Screen *screen(ScreenId id) const;
    // The screen on view, if any.
    Screen *onView() const;
    bool isLoaded(ScreenId id) const { return screen(id) != nullptr; }
    bool hasEnded() const { return m_ended; }

Q_SIGNALS:
    void programEnded();

private:
    Screen *load(ScreenId id);
    void retire(Screen *screen);

    std::array<Factory, 4> m_factories;
    std::array<QPointer<Screen>, 4> m_screens;
    QList<QPointer<Screen>> m_retired; // unloaded, not yet deleted
    // Where each screen had its focus when it was hidden.
    std::array<QPointer<QWidget>, 4> m_focusWhenHidden;
    QPointer<Screen> m_active;
    std::function<bool(Screen &)> m_leaveCheck;
    bool m_keepAbove = false;
    bool m_ended = false;
};
