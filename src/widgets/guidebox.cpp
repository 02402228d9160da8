// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/guidebox.h"

#include "platform/documentopener.h"
#include "platform/fonts.h"
#include "widgets/accessibility.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <cmath>
#include <iterator>

GuideBox::GuideBox(const Link &link, DocumentOpener &opener, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
    , m_opener(opener)
{
    Q_ASSERT(m_link.captionLines.size() <= qsizetype(std::size(lineTops)));
    // Reached by Tab only: a click leaves the focus where the user was typing.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(m_link.captionLines.join(QString()));
    setAccessibleDescription(QStringLiteral("Apre la guida sul test"));
    Accessibility::install();
}

// One unit of the stored picture is 1/96 inch, 15 twips, so at its own size
// it fits the box with a little room on every side. It is drawn at that size,
// unscaled so its small text stays crisp, and centred in the box, which puts
// the caption lines centred under the icon picture the screen lays in the
// box's upper part.
QRect GuideBox::pictureRect() const
{
    QRect picture(0, 0, pictureWidth, pictureHeight);
    picture.moveCenter(rect().center());
    return picture;
}

void GuideBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A single border marks out the box the screen asks to double-click in.
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // The stored picture's text: Tahoma with a character height of 11 units,
    // that is 11 pixels at the picture's own size.
    QFont font = Fonts::font(u"Tahoma", 8.25);
    font.setPixelSize(lineHeight);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, this);
    const QRect picture = pictureRect();
    for (qsizetype i = 0; i < m_link.captionLines.size(); ++i) {
        // Trailing blanks belong to the line and take part in its centring.
        const QString &line = m_link.captionLines.at(i);
        const qreal x = picture.left() + (picture.width() - metrics.horizontalAdvance(line)) / 2;
        const qreal baseline = picture.top() + lineTops[i] + std::round(metrics.ascent());
        painter.drawText(QPointF(x, baseline), line);
    }

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void GuideBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        open();
    else
        QWidget::mouseDoubleClickEvent(event);
}

// A keyboard user has no double-click: Enter or Space on the focused box
// opens the guide too, once per press however long the key is held.
void GuideBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        if (!event->isAutoRepeat())
            open();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

// The opener hands the path to the system as data; whether a document or an
// application is there to open it is the system's business, and the screen
// is left exactly as it was.
void GuideBox::open()
{
    m_opener.open(m_link.path);
}
