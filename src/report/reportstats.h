// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questionset.h"
#include "core/testrules.h"
#include "report/resultsreader.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The statistics of the staff's report, one set of questions at a time:
// the event's figures, the candidates in order of score, and for each
// question drawn the indices Moodle's quiz statistics give, over the tests
// that drew it:
//   facility F = 100 (mean - min) / (max - min) of the question's marks;
//   discrimination D = 100 r(x, X), the correlation of the question's mark
//   x with the rest of the test X = score - x.
namespace ReportStats {

// Below this many draws a question's indices say nothing.
inline constexpr int drawsToJudge = 5;
// The review flags: a right answer from at least (at most) this share of
// the tests that drew it, a discrimination below this (in percent).
inline constexpr double nearlyAllRight = 0.9;
inline constexpr double nearlyNoneRight = 0.1;
inline constexpr double lowDiscrimination = 20.0;

// The histogram's bars: one per multiple of 25 from the lowest score to
// the highest, each holding the scores within 12.5 of it; the pass mark
// falls between two bars.
inline constexpr int barWidth = 25;

struct Question
{
    int number = 0;
    QString text; // empty when the questions are not known
    int drawn = 0;
    std::array<int, TestRules::answersPerQuestion> chosen{}; // A..D
    int skipped = 0;
    int right = -1; // 0..3, -1 when the questions are not known
    std::optional<double> facility; // percent
    std::optional<double> discrimination; // percent; none when a score never varies
    QStringList flags; // in Italian; empty when the question looks sound
    bool tooFew() const { return drawn < drawsToJudge; }
};

struct Event
{
    QString set; // "interne", or the question file's name and hash
    int positions = TestRules::questionsPerTest; // the questions of a whole test, as its rows were written
    int maximum() const { return positions * TestRules::markRight; }
    double passMark() const { return maximum() * TestRules::passPercent / 100.0; }
    QDateTime first;
    QDateTime last;
    int candidates = 0;
    int passed = 0;
    int timedOut = 0;
    int interrupted = 0; // closed after a crash, counted with the answers they had
    double mean = 0;
    double median = 0;
    std::optional<double> deviation; // the sample's, n - 1; none for one test
    QList<int> bars; // counts, lowest bar first
    int firstBar = 0; // the score at the middle of bars[0]
    QList<ResultsReader::Row> ranking; // highest score first; ties by name
    QList<Question> questions; // those drawn, by number
    bool questionsKnown = false;
    QString whyUnknown; // when not known: why, in Italian
};

// The statistics of `rows`, all of the one set `set` and of one number of
// positions; `questions` are that
// set's questions (texts and right answers), or null when not known.
Event compute(const QString &set, QList<ResultsReader::Row> rows, const QuestionSet *questions,
              const QString &whyUnknown = {});

// The rows split by their set, and by the positions of their tests where
// programs of other rules wrote some (their scores do not compare), in
// order of first appearance.
QList<std::pair<QString, QList<ResultsReader::Row>>> bySet(QList<ResultsReader::Row> rows);

// The 12 hex digits at the end of a set's name, which the question file's
// SHA-256 begins with; empty for the built-in questions.
QString hashOf(const QString &set);

// "gara.txt" of "gara.txt 3f9a0c41b2d7".
QString fileOf(const QString &set);

} // namespace ReportStats
