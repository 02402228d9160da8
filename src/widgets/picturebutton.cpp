// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/picturebutton.h"

#include "widgets/accessibility.h"
#include "widgets/controls.h"

#include <QAccessible>

// Sets up an icon button that Enter also presses, and reports changes of its chosen flag to
// assistive technology.
PictureButton::PictureButton(const QString &picture, QWidget *parent)
    : QPushButton(parent)
{
    Accessibility::install();
    setAutoDefault(false);
    Controls::pressOnEnter(this);
    setIcon(QIcon(picture));
    setIconSize(QSize(16, 16));
}

void PictureButton::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    // This marks which state changed, not its new value, so it is true when clearing too.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}
