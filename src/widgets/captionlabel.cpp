// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/captionlabel.h"

#include "widgets/accessibility.h"
#include "widgets/captionlayout.h"

#include <QFontMetricsF>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

#include <algorithm>
#include <cmath>

CaptionLabel::CaptionLabel(QWidget *parent)
    : QWidget(parent)
{
    Accessibility::install();
    setFocusPolicy(Qt::NoFocus);
}

void CaptionLabel::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    const CaptionLayout::Parsed parsed = CaptionLayout::parse(caption);
    m_shown = parsed.shown;
    m_accessKey = parsed.accessKey;
    setAccessibleName(m_shown);

    if (m_shortcutId != 0) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    if (m_accessKey >= 0) {
        const QKeySequence key(
                QKeyCombination(Qt::AltModifier, Qt::Key(m_shown.at(m_accessKey).toUpper().unicode())));
        m_shortcutId = grabShortcut(key, Qt::WindowShortcut);
    }
    relayout();
}

void CaptionLabel::setBackStyle(int style)
{
    if (style == m_backStyle)
        return;
    m_backStyle = style;
    update();
}

void CaptionLabel::setBackColour(const QColor &colour)
{
    m_backColour = colour;
    update();
}

QColor CaptionLabel::foreColour() const
{
    return m_foreColour.value_or(palette().color(QPalette::Active, QPalette::WindowText));
}

void CaptionLabel::setForeColour(const QColor &colour)
{
    m_foreColour = colour;
    update();
}

void CaptionLabel::setBorder(bool single)
{
    m_border = single;
    relayout();
}

void CaptionLabel::setAlignment(Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QRect CaptionLabel::textRect() const
{
    return m_border ? rect().adjusted(1, 1, -1, -1) : rect();
}

QStringList CaptionLabel::lines() const
{
    return wrapped();
}

const QStringList &CaptionLabel::wrapped() const
{
    if (!m_linesValid) {
        m_lines = CaptionLayout::wrap(m_shown, QFontMetricsF(font(), this), textRect().width());
        m_linesValid = true;
    }
    return m_lines;
}

void CaptionLabel::relayout()
{
    m_linesValid = false;
    update();
}

bool CaptionLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut
        && static_cast<QShortcutEvent *>(event)->shortcutId() == m_shortcutId) {
        focusNextControl();
        return true;
    }
    return QWidget::event(event);
}

// A label takes no focus itself: its access key moves the focus to the next
// control in tab order that can take it, as the original toolkit does.
void CaptionLabel::focusNextControl()
{
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window())) {
            w->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backStyle != Transparent)
        painter.fillRect(rect(), m_backColour);
    if (m_border) {
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    const QRect area = textRect();
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(isEnabled() ? foreColour() : palette().color(QPalette::Disabled, QPalette::WindowText));

    const QFontMetricsF metrics(font(), this);
    const int pitch = CaptionLayout::linePitch(metrics);
    const int ascent = int(std::lround(metrics.ascent()));

    int lineStart = 0; // index in m_shown of the current line's first character
    int y = area.top();
    // Lines hang from the top. In a label shorter than one line (a stand-in
    // face can be taller than the face it stands in for) the line moves up
    // as far as its ink allows, so its letters are not cut at the foot.
    if (pitch > area.height() && !wrapped().isEmpty()) {
        const QRectF ink = metrics.tightBoundingRect(wrapped().first());
        const qreal below = y + ascent + ink.bottom() - (area.bottom() + 1);
        const qreal room = y + ascent + ink.top() - area.top();
        y -= int(std::ceil(std::clamp(std::min(below, room), 0.0, qreal(ascent))));
    }
    for (const QString &line : wrapped()) {
        if (y >= area.bottom() + 1)
            break; // the rest is cut off at the label's edge
        lineStart = int(m_shown.indexOf(line, lineStart));
        const qreal width = metrics.horizontalAdvance(line);
        const qreal x
                = m_alignment == Alignment::Centre ? area.left() + (area.width() - width) / 2 : area.left();
        painter.drawText(QPointF(x, y + ascent), line);

        const int key = m_accessKey - lineStart;
        if (m_accessKey >= 0 && key >= 0 && key < line.size()) {
            const qreal keyLeft = x + metrics.horizontalAdvance(line.left(key));
            const qreal keyWidth = metrics.horizontalAdvance(line.at(key));
            const qreal underline = y + ascent + metrics.underlinePos();
            painter.fillRect(QRectF(keyLeft, underline, keyWidth, std::max(1.0, metrics.lineWidth())),
                             painter.pen().color());
        }
        lineStart += int(line.size());
        y += pitch;
    }
}

void CaptionLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void CaptionLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click
            = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

// A double-click is one click, as on the labels the screens were designed
// with: the second press of it clicks nothing, so an answer double-clicked
// stays highlighted instead of toggling twice.
void CaptionLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressed = false;
    event->accept();
}

void CaptionLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        relayout();
    else if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void CaptionLabel::resizeEvent(QResizeEvent *event)
{
    relayout();
    QWidget::resizeEvent(event);
}
