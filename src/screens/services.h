// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DocumentOpener;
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
};
