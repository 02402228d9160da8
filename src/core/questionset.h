// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/testrules.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

// One question as the test screen shows it: texts in the labels' caption
// form, where a doubled ampersand shows as one. The loaders copy it into
// Module1's domande, risposte and esatte.
struct Question
{
    QString text;
    std::array<QString, TestRules::answersPerQuestion> answers;
    bool shuffleAnswers = true;
    qint16 right = 0; // index of the right answer, from 0
    // Where the question and each answer begin in the file they came from
    // (0 for the built-in bank), so that every error can name its line.
    int line = 0;
    std::array<int, TestRules::answersPerQuestion> answerLines{};

    friend bool operator==(const Question &a, const Question &b)
    {
        return a.text == b.text && a.answers == b.answers && a.right == b.right;
    }
};

// The questions of an event: the built-in bank, or a file the staff chose,
// checked whole before the first test. Copies share their texts.
struct QuestionSet
{
    // Names the set in the results file: "interne" for the built-in bank, or
    // the file's name with the start of its SHA-256.
    QString nome;
    // The SHA-256 of the file's bytes in hex; empty for the built-in bank.
    QString sha256;
    QList<Question> domande; // question number n is domande[n - 1]

    int size() const { return int(domande.size()); }

    // The bank the program carries, in the order of its question numbers.
    static const QuestionSet &interne();
};

namespace QuestionLimits {
// A test draws this many questions, each at most once.
inline constexpr int atLeast = TestRules::questionsPerTest;
// The pool and its counters are 16-bit; a school's file of several thousand
// questions stays far below this.
inline constexpr int atMost = 10000;
// A file of 10,000 questions of the longest texts that fit the screen takes
// about 6 MB; anything much larger is not a question file.
inline constexpr qint64 fileBytesAtMost = 16 * 1024 * 1024;
} // namespace QuestionLimits
