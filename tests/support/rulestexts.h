// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts the screens and the results file show for figures that follow
// from the test's rules, so that a test reads them from TestRules rather
// than restating 25 questions, 15 minutes or a maximum of 250.
#include "core/testrules.h"

#include <QLocale>
#include <QString>

namespace RulesTexts {

inline constexpr int questions = TestRules::questionsPerTest;

// "15:00": the whole time, as the clock shows it at the start.
inline QString fullTime()
{
    return QString::number(TestRules::minutes) + QStringLiteral(":00");
}

// "1/25": position `n` of the test.
inline QString position(int n)
{
    return QStringLiteral("%1/%2").arg(n).arg(questions);
}

// "76,00": `score` as a percentage of the maximum, in Italian, without the
// sign; the tests that work a percentage out by hand check the text itself.
inline QString percentNumber(int score)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(100.0 * score / TestRules::maximum, 'f', 2);
}

inline QString percent(int score)
{
    return percentNumber(score) + u'%';
}

} // namespace RulesTexts
