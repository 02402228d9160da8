#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

// The screens name Windows faces. We draw them with free faces of the same
// metrics that ship with the program, so text looks, wraps and measures the
// same on every machine whatever fonts it has: Liberation Sans for Arial, MS
// Sans Serif and Tahoma, Dancing Script for the handwriting face.
namespace Fonts {

// Registers the embedded faces with the application. Call once, after the
// application object exists and before any screen is built.
void install();

// The family that stands in for `face`; unknown faces are returned as given.
QString familyFor(QStringView face);

QFont font(QStringView face, qreal points, bool bold = false);

} // namespace Fonts
