// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/giftwriter.h"

#include "core/questiontext.h"

namespace GiftWriter {

QString escaped(const QString &caption)
{
    QString shown = caption;
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    // GIFT reads an unmarked text as Moodle's auto-format, HTML: a text with
    // a '<' or an '&' says it is plain, so that "<b>" stays "<b>".
    QString out = QuestionText::hasMarkup(shown) ? QStringLiteral("[plain]") : QString();
    out.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        // A lone ':' means nothing in GIFT; only "::" would open a title.
        const bool colonPair = c == u':'
                && ((i + 1 < shown.size() && shown.at(i + 1) == u':') || (i > 0 && shown.at(i - 1) == u':'));
        if (c == u'\n') {
            out.append(QStringLiteral("\\n")); // a line break of the text
            continue;
        }
        if (QStringView(u"\\~=#{}").contains(c) || colonPair)
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

QByteArray write(const QuestionSet &set)
{
    QString out
            = QStringLiteral("// Domande di Quiz Informatica in formato GIFT, che Moodle importa.\n"
                             "// Ogni domanda: il testo, poi tra { e } quattro risposte, la giusta con =\n"
                             "// e le sbagliate con ~. Una riga vuota separa le domande.\n"
                             "// Per mostrare ~ = # { } o \\ scrivete \\~ \\= \\# \\{ \\} \\\\.\n");
    for (int n = 1; n <= set.size(); ++n) {
        const Question &q = set.domande.at(n - 1);
        out += QStringLiteral("\n::Domanda %1:: %2 {\n").arg(n).arg(escaped(q.text));
        for (int a = 0; a < TestRules::answersPerQuestion; ++a) {
            out += a == q.right ? QStringLiteral("\t=") : QStringLiteral("\t~");
            out += escaped(q.answers[std::size_t(a)]) + u'\n';
        }
        out += QStringLiteral("}\n");
    }
    return out.toUtf8();
}

} // namespace GiftWriter
