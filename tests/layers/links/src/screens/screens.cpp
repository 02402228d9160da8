// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/results.h"
#include "widgets/widgets.h"
#include "platform/platform.h"
#include "core/core.h"
