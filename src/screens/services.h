// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/steadyclock.h"

class DocumentOpener;
class KeptTest;
class MessageBoxes;
class RandomSource;
class ResultsRecord;

// What the screens need from the system besides the toolkit itself.
struct Services
{
    MessageBoxes &messages;
    RandomSource &random;
    DocumentOpener &documents;
    ResultsRecord &results;
    // The test's time.
    SteadyClock &clock = SteadyClock::system();
    // Where the test in progress is kept on this PC; none, nothing is kept.
    KeptTest *kept = nullptr;
};
