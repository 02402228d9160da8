// SPDX-License-Identifier: GPL-3.0-or-later
// The core is Qt Core alone.
#include <QColor>
