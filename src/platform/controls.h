#pragma once

#include <QString>

class CaptionLabel;
class QAbstractButton;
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

} // namespace Controls
