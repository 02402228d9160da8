/*
 * Builds a label and a button with their text and behaviour preset, leaving position and size to
 * the caller.
 */
#include "controls.h"

#include "captionlabel.h"
#include "fonts.h"

#include <QPushButton>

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
    // Inside a QDialog a button starts as auto-default, so clearing the default alone would not be
    // enough.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}
