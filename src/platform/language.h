// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every text of the program is Italian; so are the toolkit's own: the
// buttons of the message boxes ("&Sì", "&No") and the text boxes' context
// menus, whatever language the machine is set to.
namespace Language {

// Loads the toolkit's Italian texts into the application. Call once, after
// the application object exists and before any screen is built.
void install();

} // namespace Language
