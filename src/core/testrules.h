// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rules that make the test what it is, each named once: the draw, the
// screens, the scoring, the results file and the tests all read them here.
// The pass mark follows from the maximum, so a change of any rule is one
// line (and the documents that state it).
namespace TestRules {

// Positions of one test; a question file holds at least this many.
inline constexpr int questionsPerTest = 25;
// Answers offered for each question, one of them right.
inline constexpr int answersPerQuestion = 4;
// Minutes the candidate has for the whole test.
inline constexpr int minutes = 15;

// Marks for a right answer, a wrong one and a skipped position.
inline constexpr int markRight = 10;
inline constexpr int markWrong = -5;
inline constexpr int markSkipped = 0;

// The highest score, every position right.
inline constexpr int maximum = questionsPerTest * markRight;
// The lowest passing score, as a share of the maximum.
inline constexpr int passPercent = 75;
inline constexpr double passMark = maximum * passPercent / 100.0;

} // namespace TestRules
