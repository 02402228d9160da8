// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/indexedarray.h"

#include <QtGlobal>

#include <cstdlib>

void IndexCheck::outOfRange(const char *array, int index, int first, int last)
{
    // qFatal aborts in every build type, so a bad index never reaches memory.
    qFatal("Quiz Informatica: index %d is outside %d..%d of %s", index, first, last, array);
    std::abort();
}
