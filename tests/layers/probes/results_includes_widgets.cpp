// SPDX-License-Identifier: GPL-3.0-or-later
// The record of the candidates does not link the controls.
#include "widgets/controls.h"
