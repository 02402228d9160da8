// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/controls.h"

#include "platform/fonts.h"
#include "widgets/captionlabel.h"

#include <QColor>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

namespace {
// Builds labels and buttons with shared settings, and gives existing controls Enter handling or a
// fixed colour. Enter works through a filter object that sees the button's events first and turns
// a plain key press into a click. The filter is the button's child, so it is deleted with it and
// needs no other owner.
class EnterPresses final : public QObject
{
public:
    explicit EnterPresses(QAbstractButton *button)
        : QObject(button)
        , m_button(button)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // The keypad's Enter arrives with KeypadModifier set, so that flag is masked out
            // before the test.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (enter && plain && !key->isAutoRepeat()) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractButton *m_button;
};
} // namespace

CaptionLabel *Controls::handwriting(QWidget *parent, const QString &text, qreal points)
{
    auto *label = new CaptionLabel(parent);
    label->setCaption(text);
    label->setAlignment(CaptionLabel::Alignment::Centre);
    label->setFont(Fonts::font(u"Bradley Hand ITC", points, true));
    return label;
}

QPushButton *Controls::pushButton(QWidget *parent, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    pressOnEnter(button);
    return button;
}

void Controls::pressOnEnter(QAbstractButton *button)
{
    new EnterPresses(button);
}

void Controls::setFixedColour(QWidget *control, QPalette::ColorRole role, const QColor &colour)
{
    // create() gives null for an unknown style, and the palette is then still set. setStyle()
    // takes no ownership, so the control is made the style's parent.
    if (QStyle *classic = QStyleFactory::create(QStringLiteral("Windows"))) {
        classic->setParent(control);
        control->setStyle(classic);
    }
    QPalette palette = control->palette();
    palette.setColor(role, colour);
    control->setPalette(palette);
}
