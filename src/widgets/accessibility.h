// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the screens' own controls tell assistive technology: captions are
// static text, and a picture button says whether its choice is taken.
namespace Accessibility {

// Makes the toolkit ask us for our controls' accessible interfaces. Safe to
// call any number of times; the controls call it themselves.
void install();

} // namespace Accessibility
