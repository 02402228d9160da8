// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

class QScreen;

// The kiosk's cover of one monitor: a window as large as the monitor, in the
// cover picture's colours, with nothing on it. It sits under the program's
// screens and boxes and above every other window, never takes the
// activation, and a click on it (anywhere outside the screens) only says
// so.
class Backdrop : public QWidget
{
    Q_OBJECT

public:
    // The mean colours of the cover's picture, its upper half and its lower
    // half, which the backdrop runs between from top to bottom.
    static const QColor top;
    static const QColor bottom;

    explicit Backdrop(QScreen *screen);

    QScreen *monitor() const { return m_screen; }
    // Over the whole monitor again: after it moved, or a window manager
    // placed the backdrop where it does new windows.
    void cover();

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QScreen *m_screen;
};
