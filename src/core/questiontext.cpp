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

// Moodle's multilang filters show, of a run of versions of one text that
// follow each other with only blanks between, the one in the reader's
// language. The test's language is Italian; without an Italian version the
// first one is shown ("other" first, as {mlang other} asks).
Language chooseVersions(const QString &source, const QRegularExpression &version)
{
    const int langGroup = version.captureCount() - 1;
    const int textGroup = version.captureCount();
    Language out;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = version.globalMatch(source);
    QList<QRegularExpressionMatch> run;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        const QRegularExpressionMatch *chosen = nullptr;
        for (const QRegularExpressionMatch &m : std::as_const(run)) {
            const QString lang = m.captured(langGroup).toLower();
            if (!chosen && (lang == u"it" || lang.startsWith(QStringLiteral("it_"))
                            || lang.split(u',').contains(QStringLiteral("it"))))
                chosen = &m;
        }
        if (!chosen) {
            for (const QRegularExpressionMatch &m : std::as_const(run)) {
                if (!chosen && m.captured(langGroup).toLower() == u"other")
                    chosen = &m;
            }
        }
        if (!chosen) {
            chosen = &run.first();
            if (out.note.isEmpty())
                out.note = QStringLiteral("il testo è scritto in più lingue per Moodle (multilang), ma non in "
                                          "italiano: il test mostra la prima versione («%1»).")
                                   .arg(chosen->captured(langGroup));
        }
        out.text += source.mid(done, run.first().capturedStart() - done) + chosen->captured(textGroup);
        done = run.last().capturedEnd();
        run.clear();
    };
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!run.isEmpty()
            && !QStringView(source).mid(run.last().capturedEnd(), m.capturedStart() - run.last().capturedEnd())
                        .trimmed()
                        .isEmpty())
            flush();
        run.append(m);
    }
    flush();
    out.text += source.mid(done);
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
    // Blanks are simplified as QString::simplified() does, but for the
    // no-break space, which is never merged or trimmed.
    const auto blank = [](QChar c) { return c.isSpace() && c != QChar::Nbsp; };
    QStringList lines;
    for (const QStringView line : QStringView(plain).split(u'\n')) {
        if (!line.contains(QChar::Nbsp)) {
            const QString simple = line.toString().simplified();
            if (!simple.isEmpty())
                lines.append(simple);
            continue;
        }
        QString simple;
        simple.reserve(line.size());
        bool pending = false;
        for (const QChar c : line) {
            if (blank(c)) {
                pending = !simple.isEmpty();
                continue;
            }
            if (pending)
                simple += u' ';
            pending = false;
            simple += c;
        }
        // No-break spaces at a line's end are not seen.
        while (!simple.isEmpty() && simple.back() == QChar::Nbsp)
            simple.chop(1);
        if (!simple.isEmpty())
            lines.append(simple);
    }
    return lines.join(u'\n').replace(u'&', QStringLiteral("&&"));
}

Language italianVersion(const QString &source, bool html)
{
    Language out{source, {}};
    if (source.contains(u'{') && source.contains(QStringLiteral("{mlang"), Qt::CaseInsensitive)) {
        static const QRegularExpression mlang(
                QStringLiteral("\\{mlang\\s+([A-Za-z0-9_,-]+)\\s*\\}(.*?)\\{mlang\\s*\\}"),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        out = chooseVersions(out.text, mlang);
    }
    if (html && source.contains(u'<') && source.contains(QStringLiteral("multilang"), Qt::CaseInsensitive)) {
        static const QRegularExpression span(
                QStringLiteral("<(span|lang)\\b(?=[^>]*multilang)[^>]*\\blang\\s*=\\s*[\"']?([A-Za-z0-9_-]+)"
                               "[\"']?[^>]*>(.*?)</\\1\\s*>"),
                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const Language spans = chooseVersions(out.text, span);
        out.text = spans.text;
        if (out.note.isEmpty())
            out.note = spans.note;
    }
    return out;
}

Shown shown(const QString &text, Format format, const Reader &reader)
{
    const auto refused = [](const QString &what) {
        return Shown{{},
                     QStringLiteral("contiene %1, che il test non può mostrare come testo: riscrivete "
                                    "il testo in Moodle senza quell'elemento, o togliete la domanda "
                                    "dal file.")
                             .arg(what),
                     {}};
    };
    if (text.contains(u'@') && text.contains(QStringLiteral("@@PLUGINFILE@@")))
        return refused(QStringLiteral("un file conservato in Moodle (@@PLUGINFILE@@)"));
    const Language language = italianVersion(text, format != Format::Plain);
    const QString &source = language.text;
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
    Shown out{caption(plain.text), {}, {}};
    if (!language.note.isEmpty())
        out.notes.append(language.note);
    if (plain.formattingLost)
        out.notes.append(QStringLiteral("il grassetto, il corsivo e la sottolineatura dei testi di Moodle non "
                                        "si vedono nel test: controllate che nessuna risposta si riconosca "
                                        "solo da quelli."));
    return out;
}

} // namespace QuestionText
