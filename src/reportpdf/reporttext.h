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
// one sign the report uses for figures, axes and marks alike: the report's
// face (Liberation Sans) has the glyph, so no other face is drawn for it,
// and it cannot be taken for a dash or a hyphen in a name.
QString minus(QString figure);

} // namespace ReportText
