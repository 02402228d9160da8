// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QFontMetricsF;

// How a label of the original toolkit turns its caption into what it shows.
namespace CaptionLayout {

struct Parsed
{
    QString shown; // the caption without its access-key marks
    int accessKey = -1; // index in `shown` of the underlined letter, or -1
};

// A single '&' is not shown and marks the next character as the access key
// (the first such mark counts); "&&" shows one '&'. Nothing else is special.
Parsed parse(const QString &caption);

// Breaks `shown` into the lines a word-wrapping label of `width` pixels
// shows. Lines break at blanks and always at a '\n'; the blanks at a break
// are not drawn and take no room. A word wider than the label on its own is broken between
// characters, so no text is ever lost. Widths come from `metrics`, which
// carries the resolution of the device being laid out for.
QStringList wrap(const QString &shown, const QFontMetricsF &metrics, qreal width);

// The distance between two lines: the font's height (ascent plus descent),
// with no extra leading.
int linePitch(const QFontMetricsF &metrics);

} // namespace CaptionLayout
