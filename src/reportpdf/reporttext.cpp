// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf/reporttext.h"

namespace ReportText {

QString plain(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) != u'&') {
            text.append(caption.at(i));
            continue;
        }
        // Pairs are taken from the left, so "&&&x" gives "&x"; the bound check drops a lone
        // ampersand at the end.
        if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
            text.append(u'&');
            ++i;
        }
    }
    return text;
}

QString minus(QString figure)
{
    // Replaces in the by-value copy, so the caller's string keeps its hyphens.
    return figure.replace(u'-', QChar(0x2212));
}

} // namespace ReportText
