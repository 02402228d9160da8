// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/questiontext.h"

#include <QRegularExpression>
#include <QStringList>

namespace QuestionText {

namespace {

// Elements that the text document drops without a trace, or keeps only as
// an object with no text: the candidate would miss what they hold.
QString unshowableElement(const QString &source)
{
    static const QRegularExpression element(
            QStringLiteral(
                    "<\\s*(img|table|video|audio|source|iframe|object|embed|svg|math|canvas|picture)\\b"),
            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = element.match(source);
    if (!match.hasMatch())
        return {};
    const QString name = match.captured(1).toLower();
    const QString what = name == u"img" || name == u"picture" || name == u"svg" || name == u"canvas"
            ? QStringLiteral("un'immagine")
            : name == u"table"                      ? QStringLiteral("una tabella")
            : name == u"math"                       ? QStringLiteral("una formula")
            : name == u"video" || name == u"source" ? QStringLiteral("un video o un audio")
            : name == u"audio"                      ? QStringLiteral("un audio")
                                                    : QStringLiteral("un contenuto incorporato");
    return QStringLiteral("%1 (<%2>)").arg(what, name);
}

// Moodle shows $$...$$, \(...\) and \[...\] through its TeX filter, as a
// picture of the formula; here they would be their source.
QString formula(const QString &plain)
{
    static const QRegularExpression tex(QStringLiteral("\\$\\$.*\\$\\$|\\\\\\(.*\\\\\\)|\\\\\\[.*\\\\\\]"),
                                        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = tex.match(plain);
    if (!match.hasMatch())
        return {};
    return QStringLiteral("una formula (%1)").arg(match.captured(0).left(2));
}

// A '<' that opens no tag (one not followed by a letter, '/', '!' or '?')
// is text in HTML, as browsers and Moodle read it: "3 < 4", "<=". Qt's
// reader would take it for a tag and lose the text after it, so it is
// spelt as the entity first.
QString lessThansAsText(const QString &html)
{
    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar next = i + 1 < html.size() ? html.at(i + 1) : QChar();
        const bool opensTag
                = (next.isLetter() && next.unicode() < 0x80) || next == u'/' || next == u'!' || next == u'?';
        if (html.at(i) == u'<' && !opensTag)
            out += QStringLiteral("&lt;");
        else
            out += html.at(i);
    }
    return out;
}

} // namespace

bool hasMarkup(const QString &source)
{
    return source.contains(u'<') || source.contains(u'&');
}

std::optional<Format> fromGiftMark(QStringView name)
{
    if (name.compare(u"plain", Qt::CaseInsensitive) == 0)
        return Format::Plain;
    if (name.compare(u"moodle", Qt::CaseInsensitive) == 0)
        return Format::Moodle;
    if (name.compare(u"html", Qt::CaseInsensitive) == 0)
        return Format::Html;
    if (name.compare(u"markdown", Qt::CaseInsensitive) == 0)
        return Format::Markdown;
    return std::nullopt;
}

std::optional<Format> fromXmlFormat(QStringView name)
{
    if (name == u"plain_text")
        return Format::Plain;
    if (name == u"moodle_auto_format")
        return Format::Moodle;
    if (name == u"html")
        return Format::Html;
    if (name == u"markdown")
        return Format::Markdown;
    return std::nullopt;
}

QString caption(const QString &plain)
{
    QStringList lines;
    for (const QStringView line : QStringView(plain).split(u'\n')) {
        const QString simple = line.toString().simplified();
        if (!simple.isEmpty())
            lines.append(simple);
    }
    return lines.join(u'\n').replace(u'&', QStringLiteral("&&"));
}

Shown shown(const QString &source, Format format, const Reader &reader)
{
    const auto refused = [](const QString &what) {
        return Shown{{},
                     QStringLiteral("contiene %1, che il test non può mostrare come testo: riscrivete "
                                    "il testo in Moodle senza quell'elemento, o togliete la domanda "
                                    "dal file.")
                             .arg(what)};
    };
    if (source.contains(u'@') && source.contains(QStringLiteral("@@PLUGINFILE@@")))
        return refused(QStringLiteral("un file conservato in Moodle (@@PLUGINFILE@@)"));
    Plain plain;
    if (format == Format::Plain) {
        plain.text = source;
    } else if (format != Format::Markdown && !hasMarkup(source)) {
        // Text with no tag and no entity is its own plain text, blanks
        // aside, in HTML as in Moodle's auto-format: a shortcut past the
        // document for the many texts typed without any formatting.
        plain.text = format == Format::Moodle ? source : QString(source).replace(u'\n', u' ');
    } else {
        QString markup = format == Format::Markdown ? source : lessThansAsText(source);
        if (format == Format::Moodle)
            markup.replace(u'\n', QStringLiteral("<br>"));
        plain.unshowable = unshowableElement(markup);
        if (plain.unshowable.isEmpty())
            plain = reader(markup, format == Format::Markdown ? Format::Markdown : Format::Html);
    }
    if (plain.unshowable.isEmpty() && (plain.text.contains(u'$') || plain.text.contains(u'\\')))
        plain.unshowable = formula(plain.text);
    if (!plain.unshowable.isEmpty())
        return refused(plain.unshowable);
    return {caption(plain.text), {}};
}

} // namespace QuestionText
