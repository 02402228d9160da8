// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/testrules.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Question files written as Moodle's own exporters write them
// (question/format/gift and question/format/xml): the same escapes, the
// same layout, the same defaults. A question typed in Moodle's editor is
// HTML, each paragraph as Atto writes it.
namespace MoodleExport {

struct Answer
{
    // Compared as text, not as a number: gift() looks for exactly "100" and "0", so "100.0" would
    // be written as a weighted answer, "~%100.0%".
    QString fraction; // as the exporter prints 100 * fraction: "100", "0", "-33.33333", "50"
    QString text;
    QString feedback;
};

struct Question
{
    // Both writers branch on this name. gift() gives "truefalse" and "essay" fixed bodies and
    // writes any other type with its answers; xml() adds the choice settings for "multichoice"
    // alone.
    QString type = QStringLiteral("multichoice");
    QString name;
    QString text;
    QString format = QStringLiteral("html"); // html, moodle, plain, markdown (GIFT's names)
    QList<Answer> answers;
    QString generalFeedback;
    // When false, gift() writes even a "100" answer as a weighted one, since "=" is kept for the
    // single right answer.
    bool single = true;
    // Reaches the file through xml() only; gift() writes nothing for it.
    bool shuffle = true;
    int id = 0;
};

// A paragraph as Moodle's editor writes it.
inline QString atto(const QString &text)
{
    return QStringLiteral("<p dir=\"ltr\" style=\"text-align: left;\">%1</p>").arg(text);
}

// `count` questions of a teacher's bank, the right answer first as Moodle
// keeps it, each wrong answer with a penalty of a third, some feedback.
inline QList<Question> bank(int count, int first = 1)
{
    // Numbers run from `first`, so bank(3, 5) gives "Domanda 5" to "Domanda 7" with ids 105 to
    // 107. Two banks in one file need ranges that don't overlap to keep their ids distinct.
    QList<Question> out;
    for (int n = first; n < first + count; ++n) {
        Question q;
        q.id = 100 + n;
        q.name = QStringLiteral("Domanda %1").arg(n);
        // The text exercises the escapes of both formats: in GIFT the path starts "C\:\\Documenti"
        // and the paragraph's "=" signs gain a backslash, while in XML the tags and entities force
        // a CDATA section.
        q.text = atto(
                QStringLiteral(
                        "Nel percorso C:\\Documenti\\Classe %1, che cosa indica &laquo;Documenti&raquo;?")
                        .arg(n));
        q.answers = {
                {QStringLiteral("100"), atto(QStringLiteral("Una cartella del numero %1").arg(n)),
                 atto(QStringLiteral("Giusto!"))},
                {QStringLiteral("-33.33333"), atto(QStringLiteral("Un file di testo %1").arg(n)), {}},
                {QStringLiteral("-33.33333"), atto(QStringLiteral("Un programma %1").arg(n)), {}},
                {QStringLiteral("-33.33333"), atto(QStringLiteral("Un disco &amp; una rete %1").arg(n)), {}}};
        out.append(q);
    }
    return out;
}

// `q` before a bank just long enough for a test, so the file is an event's.
inline QList<Question> withBank(const Question &q)
{
    // The result holds questionsPerTest + 1 questions, with `q` at index 0. Its id stays 0 unless
    // the caller sets one, clear of the bank's, which start at 101.
    return QList<Question>{q} + bank(TestRules::questionsPerTest);
}

// GIFT's escapes, as the exporter's repchar() makes them.
inline QString repchar(const QString &text)
{
    // One pass over the input, so a backslash added here is never escaped again; replacing
    // character by character over the whole string would double some. "a=b" becomes "a\=b".
    QString out;
    for (QChar c : text) {
        // Dropped so that a CR LF pair gives one "\n" mark, not two.
        if (c == u'\r')
            continue;
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (QStringView(u"\\#=~{}:").contains(c))
            out += u'\\' + QString(c);
        else
            out += c;
    }
    return out;
}

inline QString giftText(const QString &text, const QString &format, const QString &questionFormat)
{
    // The mark is added outside repchar(), and only where the format differs from the one the
    // reader would assume. An html question against "moodle" starts "[html]"; an empty text gets
    // no mark.
    const QString mark = !text.isEmpty() && format != questionFormat ? u'[' + format + u']' : QString();
    return mark + repchar(text);
}

inline QByteArray gift(const QList<Question> &questions, const QString &category = {})
{
    QString out;
    if (!category.isEmpty())
        out += QStringLiteral("// question: 0  name: Switch category to %1\n$CATEGORY: %1\n\n\n")
                       .arg(category);
    for (const Question &q : questions) {
        out += QStringLiteral("// question: %1  name: %2\n").arg(q.id).arg(q.name);
        out += QStringLiteral("::") + repchar(q.name) + QStringLiteral("::")
                + giftText(q.text, q.format, QStringLiteral("moodle"));
        // The body is fixed: answers and feedback set on the question are not written, and
        // `continue` also passes over the general feedback. The essay branch below does the same.
        if (q.type == u"truefalse") {
            out += QStringLiteral("{TRUE}\n\n");
            continue;
        }
        if (q.type == u"essay") {
            out += QStringLiteral("{}\n\n");
            continue;
        }
        out += QStringLiteral("{\n");
        for (const Answer &a : q.answers) {
            // For a single-answer question "100" gives "=", "0" gives "~" and "-33.33333" gives
            // "~%-33.33333%". With `single` false, "100" gives "~%100%".
            out += a.fraction == u"100" && q.single ? QStringLiteral("\t=")
                    : a.fraction == u"0"            ? QStringLiteral("\t~")
                                                    : QStringLiteral("\t~%") + a.fraction + u'%';
            // The same format is passed twice, so answers and feedback never carry a format mark;
            // they take the question's.
            out += giftText(a.text, q.format, q.format);
            // This "#" stays bare because it separates, while repchar() escapes any "#" inside the
            // texts.
            if (!a.feedback.isEmpty())
                out += u'#' + giftText(a.feedback, q.format, q.format);
            out += u'\n';
        }
        // Must come after the last answer and before the closing brace, as it belongs to the whole
        // question.
        if (!q.generalFeedback.isEmpty())
            out += QStringLiteral("\t####") + giftText(q.generalFeedback, q.format, q.format) + u'\n';
        out += QStringLiteral("}\n\n");
    }
    return out.toUtf8();
}

// The XML exporter's writetext(): CDATA only where the text needs it.
inline QString xmlText(const QString &text)
{
    // Serves only as a test for characters that need care (<, >, & and the double quote); the
    // escaped form itself is never written.
    const QString escaped = QString(text).toHtmlEscaped();
    if (text.isEmpty() || escaped == text)
        return text;
    // A "]]>" in the text would end the section early, so it is split across two: "a]]>b" becomes
    // "<![CDATA[a]]]]><![CDATA[>b]]>". Such a text always gets here, because its ">" makes the
    // escaped form differ.
    return QStringLiteral("<![CDATA[")
            + QString(text).replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"))
            + QStringLiteral("]]>");
}

inline QString xmlFormat(const QString &giftName)
{
    // "html" and "markdown" have the same name in both formats and pass through unchanged.
    return giftName == u"moodle"   ? QStringLiteral("moodle_auto_format")
            : giftName == u"plain" ? QStringLiteral("plain_text")
                                   : giftName;
}

// `extra` goes inside the question text, where Moodle puts its <file>s.
inline QByteArray xml(const QList<Question> &questions, const QString &category = {},
                      const QString &extra = {})
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n");
    if (!category.isEmpty()) {
        out += QStringLiteral(
                       "<!-- question: 0  -->\n  <question type=\"category\">\n    <category>\n"
                       "      <text>%1</text>\n    </category>\n    <info format=\"moodle_auto_format\">\n"
                       "      <text>La categoria della gara</text>\n    </info>\n    <idnumber></idnumber>\n"
                       "  </question>\n\n")
                       .arg(xmlText(category));
    }
    for (const Question &q : questions) {
        // The id fills %1 first, then one call fills %2 to %7 together, so a "%1" typed in a
        // question's text stays as it is; chained calls would replace it. `extra` goes in raw on a
        // line of its own, so it must be well-formed XML and bring its own line end.
        out += QStringLiteral(
                       "<!-- question: %1  -->\n  <question type=\"%2\">\n    <name>\n      <text>%3</text>\n"
                       "    </name>\n    <questiontext format=\"%4\">\n      <text>%5</text>\n%6"
                       "    </questiontext>\n    <generalfeedback format=\"%4\">\n      <text>%7</text>\n"
                       "    </generalfeedback>\n    <defaultgrade>1.0000000</defaultgrade>\n"
                       "    <penalty>0.3333333</penalty>\n    <hidden>0</hidden>\n    "
                       "<idnumber></idnumber>\n")
                       .arg(q.id)
                       .arg(q.type, xmlText(q.name), xmlFormat(q.format), xmlText(q.text), extra,
                            xmlText(q.generalFeedback));
        if (q.type == u"multichoice") {
            out += QStringLiteral(
                           "    <single>%1</single>\n    <shuffleanswers>%2</shuffleanswers>\n"
                           "    <answernumbering>abc</answernumbering>\n"
                           "    <showstandardinstruction>0</showstandardinstruction>\n"
                           "    <correctfeedback format=\"html\">\n      <text>Risposta corretta.</text>\n"
                           "    </correctfeedback>\n    <partiallycorrectfeedback format=\"html\">\n"
                           "      <text>Risposta parzialmente esatta.</text>\n    "
                           "</partiallycorrectfeedback>\n"
                           "    <incorrectfeedback format=\"html\">\n      <text>Risposta errata.</text>\n"
                           "    </incorrectfeedback>\n    <shownumcorrect/>\n")
                           .arg(q.single ? QStringLiteral("true") : QStringLiteral("false"),
                                q.shuffle ? QStringLiteral("true") : QStringLiteral("false"));
        }
        // Runs for every type, so a true/false question needs its answers listed here although
        // gift() ignores them.
        for (const Answer &a : q.answers) {
            out += QStringLiteral(
                           "    <answer fraction=\"%1\" format=\"%2\">\n      <text>%3</text>\n"
                           "      <feedback format=\"%2\">\n        <text>%4</text>\n      </feedback>\n"
                           "    </answer>\n")
                           .arg(a.fraction, xmlFormat(q.format), xmlText(a.text), xmlText(a.feedback));
        }
        out += QStringLiteral("  </question>\n\n");
    }
    out += QStringLiteral("</quiz>");
    // Must stay UTF-8 to agree with the encoding declared in the first line.
    return out.toUtf8();
}

} // namespace MoodleExport
