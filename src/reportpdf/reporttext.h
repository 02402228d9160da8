// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Texts as the report prints them.
namespace ReportText {

// A question's text as printed: the questions keep the caption form of
// the test's labels, where "&&" shows one ampersand and a single one marks
// an access key, which paper has not.
QString plain(const QString &caption);

// Every hyphen-minus of a figure as the minus sign of print (U+2212), the
// one sign the report uses: the report's face (Liberation Sans) has it,
// as wide as a digit, so negative and positive figures line up in a
// column, and it cannot be taken for a dash.
QString minus(QString figure);

} // namespace ReportText
