#pragma once

#include <QString>

class CaptionLabel;
class QPushButton;
class QWidget;

// Small builders for the controls that several screens lay out alike.
namespace Controls {

// A centred, transparent label in the bold handwriting face.
CaptionLabel *handwriting(QWidget *parent, const QString &text, qreal points);

// A push button in the screen's font that is never a default button, so
// Enter in a text box does not press it.
QPushButton *pushButton(QWidget *parent, const QString &caption);

} // namespace Controls
