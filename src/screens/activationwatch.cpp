// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/activationwatch.h"

#include "core/module1.h"

#include <QGuiApplication>
#include <QWindow>

ActivationWatch::ActivationWatch(Module1 &quiz, QObject *parent)
    : QObject(parent)
    , m_quiz(quiz)
{
    m_clock.start();
}

bool ActivationWatch::canSee()
{
    const QString platform = QGuiApplication::platformName();
    return platform == u"xcb" || platform == u"windows";
}

void ActivationWatch::start()
{
    disconnect(m_watching);
    m_publishedSwitches = 0;
    m_publishedSeconds = 0;
    if (!canSee()) {
        m_quiz.uscite = -1;
        m_quiz.secondifuori = -1;
        return;
    }
    m_quiz.uscite = 0;
    m_quiz.secondifuori = 0;
    m_tally.start(m_clock.elapsed());
    // The toolkit tells of a focus window of none only once no window of
    // the program has taken it over (on X11 after a short wait), so going
    // from a screen to its own box is no switch.
    m_watching = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                         &ActivationWatch::focusWindowChanged);
}

void ActivationWatch::end()
{
    if (!m_watching)
        return;
    disconnect(m_watching);
    m_tally.end(m_clock.elapsed());
    publish();
}

void ActivationWatch::focusWindowChanged(QWindow *window)
{
    const bool wasAway = m_tally.isAway();
    m_tally.activated({window ? AwayTally::Holder::Own : AwayTally::Holder::Other, m_clock.elapsed()});
    publish();
    if (!wasAway && m_tally.isAway())
        Q_EMIT left();
}

void ActivationWatch::publish()
{
    m_quiz.uscite = qMax(0, m_quiz.uscite) + m_tally.switches() - m_publishedSwitches;
    m_quiz.secondifuori = qMax(0, m_quiz.secondifuori) + m_tally.secondsAway() - m_publishedSeconds;
    m_publishedSwitches = m_tally.switches();
    m_publishedSeconds = m_tally.secondsAway();
}
