// SPDX-License-Identifier: GPL-3.0-or-later
// The core cannot see the program above it, in the angled form either.
#include <app/guardrules.h>
