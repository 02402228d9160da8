// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// The system colours the screens are painted with.
namespace SystemColours {
QColor buttonFace();
QColor activeBorder();
} // namespace SystemColours
