// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class KeptTest;
class MessageBoxes;
class ResultsRecord;
struct Module1;
namespace TestState {
struct Snapshot;
}

// At the start, before the cover: a test that a crash, a kill, a power cut
// or a logout cut is offered to the staff in the box "Test interrotto",
// to be taken up ("Riprendi") or closed where it stood ("Chiudi il test",
// its row written at once with the answers given so far). A kept file that
// is no test is named in a notice, set aside.
namespace InterruptedTest {

enum class Outcome {
    Nothing, // no test was cut: the cover, as ever
    Resume, // the staff chose to take it up: the test screen, at once
    Closed, // its row is written: the cover
    Leave, // the staff left to start the program with the test's questions
};

inline const QString title = QStringLiteral("Test interrotto");

// `quiz` holds the questions of this event, which the test must have.
Outcome offer(KeptTest &kept, MessageBoxes &boxes, ResultsRecord &results, const Module1 &quiz);

// The box's text for `test`: who, where, how much time is left.
QString text(const TestState::Snapshot &test);

// Writes the row of `test` closed where it stood, and keeps it no more.
void close(const TestState::Snapshot &test, KeptTest &kept, ResultsRecord &results);

} // namespace InterruptedTest
