// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/backdrop.h"

#include "platform/taskbar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

// Measured on assets/copertina.jpg; tst_kiosk checks them against it.
const QColor Backdrop::top(0xd9, 0xdb, 0xda);
const QColor Backdrop::bottom(0xe4, 0xe5, 0xd7);

Backdrop::Backdrop(QScreen *screen)
    : QWidget(nullptr,
              Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("Backdrop"));
    // paintEvent() fills the whole rectangle with opaque colours, so Qt need not clear the
    // background first; a paint that left a gap would show stale pixels there.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setScreen(screen);
    cover();
    connect(screen, &QScreen::geometryChanged, this, &Backdrop::cover);
}

void Backdrop::cover()
{
    // The geometry is in desktop coordinates, origin included: for a monitor that begins at x =
    // 1920 the window lands at 1920, not on the first one.
    setGeometry(m_screen->geometry());
    Taskbar::keepOff(this);
}

void Backdrop::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect(), gradient);
}

// Any mouse button counts, and already at the press, without waiting for the release.
void Backdrop::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT clicked();
}
