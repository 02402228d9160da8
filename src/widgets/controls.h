// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPalette>
#include <QString>

class CaptionLabel;
class QAbstractButton;
class QColor;
class QPushButton;
class QWidget;

// Small builders for the controls that several screens lay out alike.
namespace Controls {

// A centred, transparent label in the bold handwriting face.
CaptionLabel *handwriting(QWidget *parent, const QString &text, qreal points);

// A push button in the screen's font that is never a default button, so
// Enter in a text box does not press it; Enter on the button itself does,
// as Space does.
QPushButton *pushButton(QWidget *parent, const QString &caption);

// Makes Enter (Return or the keypad's Enter) press `button` while it has
// the focus, as the system's own buttons do outside dialogs.
void pressOnEnter(QAbstractButton *button);

// Gives `control` the colour `colour` for `role` (QPalette::Button for a push
// button's face, QPalette::Window for a frame's fill) so that it shows as
// given on every platform. The native styles of Windows and macOS draw
// buttons from the system's theme whatever their palette, and Fusion shades
// them, so the control is drawn in the classic Windows look, which paints
// with the palette's colours as they are.
void setFixedColour(QWidget *control, QPalette::ColorRole role, const QColor &colour);

} // namespace Controls
