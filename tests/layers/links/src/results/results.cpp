// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"
#include "core/core.h"
