// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen.h"

#include "platform/fonts.h"
#include "screens/services.h"
#include "widgets/messagebox.h"
#include "widgets/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

Screen::Screen(const Context &context, const Style &style)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(context)
{
    setWindowTitle(style.title);
    setFont(Fonts::font(u"MS Sans Serif", 8));
    setFixedSize(Twips::size(style.clientWidthTwips, style.clientHeightTwips));

    QPalette p = palette();
    p.setColor(QPalette::Window, style.background);
    setPalette(p);
    setAutoFillBackground(true);
}

int Screen::msgBox(const QString &text, MessageBoxes::Flags flags, const QString &title)
{
    ++m_openBoxes;
    const int reply = services().messages.msgBox(this, text, flags, title);
    --m_openBoxes;
    if (!m_unloaded) {
        // Not every system gives the activation back to the window a box
        // came from; without it the candidate's keys would go nowhere.
        if (isVisible())
            activateWindow();
        return reply;
    }
    // The flow left the deletion of this screen to the last box to return.
    if (m_openBoxes == 0)
        deleteLater();
    return MessageBoxes::None;
}

void Screen::closeEvent(QCloseEvent *event)
{
    // The flow alone opens and closes screens: the close box only asks.
    event->ignore();
    closeRequested();
}

void Screen::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the window is framed its frame is its client area.
    const QSize frameSize = frameGeometry().size();
    m_awaitingFrame = frameSize == size();
    QRect frame(QPoint(), frameSize);
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

// Centres the whole window, title bar included, as soon as its frame is known:
// right after it is shown on some systems, at a later move on others.
void Screen::centreOnceFramed()
{
    if (m_awaitingFrame && isVisible() && frameGeometry().size() != size())
        centreOnScreen();
}

void Screen::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    centreOnceFramed();
}

QString screenTitle(int leadingBlanks, int trailingBlanks)
{
    return QStringLiteral("Z.I.V.") + QString(leadingBlanks, u' ') + QStringLiteral("\"ZALMORE\"")
            + QString(trailingBlanks, u' ') + QStringLiteral("Varnelo 2005");
}
