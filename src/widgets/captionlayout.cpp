// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/captionlayout.h"

#include <QFontMetricsF>

#include <cmath>

namespace CaptionLayout {

Parsed parse(const QString &caption)
{
    Parsed result;
    result.shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c != u'&') {
            result.shown.append(c);
            continue;
        }
        if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
            result.shown.append(u'&');
            ++i;
        } else if (result.accessKey < 0 && i + 1 < caption.size()) {
            result.accessKey = int(result.shown.size());
        }
    }
    return result;
}

namespace {
bool isBlank(QChar c)
{
    return c == u' ';
}

// End of the word that follows `from` (after any blanks before it).
qsizetype nextWordEnd(const QString &text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    while (i < text.size() && !isBlank(text.at(i)))
        ++i;
    return i;
}

qreal advance(const QFontMetricsF &metrics, const QString &text, qsizetype from, qsizetype to)
{
    return metrics.horizontalAdvance(text.mid(from, to - from));
}
} // namespace

QStringList wrap(const QString &shown, const QFontMetricsF &metrics, qreal width)
{
    // A line break of the text ends its line wherever it stands; each of its
    // lines then wraps on its own.
    if (shown.contains(u'\n')) {
        QStringList lines;
        for (const QString &part : shown.split(u'\n'))
            lines += part.isEmpty() ? QStringList{QString()} : wrap(part, metrics, width);
        return lines;
    }
    QStringList lines;
    qsizetype start = 0;
    while (start < shown.size()) {
        qsizetype end = nextWordEnd(shown, start);
        // The first word is measured whole; only a word too wide on its own
        // is then measured a character at a time, never further than the
        // line reaches, so a word of thousands of characters costs little
        // more per line than a short one. It is cut where it overflows,
        // keeping at least one character so the loop always advances.
        qsizetype cut = end;
        if (advance(metrics, shown, start, end) > width) {
            cut = start + 1;
            while (cut < end && advance(metrics, shown, start, cut + 1) <= width)
                ++cut;
        }
        if (cut < end) {
            end = cut;
        } else {
            for (;;) {
                const qsizetype longer = nextWordEnd(shown, end);
                if (longer == end || advance(metrics, shown, start, longer) > width)
                    break;
                end = longer;
            }
        }
        lines.append(shown.mid(start, end - start));
        start = end;
        while (start < shown.size() && isBlank(shown.at(start)))
            ++start;
    }
    return lines;
}

int linePitch(const QFontMetricsF &metrics)
{
    return int(std::lround(metrics.ascent())) + int(std::lround(metrics.descent()));
}

} // namespace CaptionLayout
