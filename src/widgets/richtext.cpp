// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/richtext.h"

#include <QColor>
#include <QFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <memory>

namespace RichText {

namespace {

// A browser's tab stops in preformatted text, which Moodle's pages keep.
constexpr int tabStop = 8;

// The family that marks code in the document. Qt's own <pre> and <code> ask
// the system for its fixed-width face, which a check run without a display
// does not have; a family of our own is only a name and marks the text as
// code all the same.
const QString codeFamily = QStringLiteral("quiz-code");

// Moodle's HTML with the tags that Qt reads otherwise, or needs a display
// for, spelt as Qt reads them as a browser does: <pre> keeps its blanks and
// line ends, <code> and its kin are code, <del> and <strike> strike through.
QString asQtReadsIt(QString html)
{
    // A tag left open at the text's end is one all the same to Qt's reader.
    static const QRegularExpression tags(QStringLiteral("<(/?)(pre|code|kbd|samp|tt|del|strike)\\b[^>]*>?"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(tags))
        return html;
    QString out;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = tags.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch tag = it.next();
        const bool closing = !tag.captured(1).isEmpty();
        const QString name = tag.captured(2).toLower();
        out += QStringView(html).mid(done, tag.capturedStart() - done);
        if (name == u"pre")
            out += closing ? QStringLiteral("</p>")
                           : QStringLiteral("<p style=\"white-space: pre; font-family: %1\">").arg(codeFamily);
        else if (name == u"del" || name == u"strike")
            out += closing ? QStringLiteral("</s>") : QStringLiteral("<s>");
        else
            out += closing ? QStringLiteral("</span>")
                           : QStringLiteral("<span style=\"font-family: %1\">").arg(codeFamily);
        done = tag.capturedEnd();
    }
    return out + html.mid(done);
}

// The characters that stand for `text` raised or lowered; an empty string
// when one of them has no such character. Blanks at either end go.
QString shifted(const QString &text, bool raised)
{
    static const QString plain = QStringLiteral("0123456789+-=()ni");
    static const QString superscripts = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾ⁿⁱ");
    static const QString subscriptsPlain = QStringLiteral("0123456789+-=()aeox");
    static const QString subscripts = QStringLiteral("₀₁₂₃₄₅₆₇₈₉₊₋₌₍₎ₐₑₒₓ");
    const QString &from = raised ? plain : subscriptsPlain;
    const QString &to = raised ? superscripts : subscripts;
    QString out;
    for (const QChar c : text.trimmed()) {
        const qsizetype at = from.indexOf(c == QChar(0x2212) ? QChar(u'-') : c);
        if (at < 0)
            return {};
        out += to.at(at);
    }
    return out;
}

// A colour that says something: not black, white or a grey, which Moodle's
// editor writes where the teacher only pasted text.
bool meaningful(const QBrush &brush)
{
    if (brush.style() == Qt::NoBrush)
        return false;
    const QColor colour = brush.color();
    return colour.alpha() > 0 && colour.hsvSaturation() > 60 && colour.value() > 40;
}

// The mark before a list item as Moodle's pages show it: "1.", "a.", "i."
// by the list's numbering, "•" for a list without numbers; nested lists are
// indented by two no-break spaces a level.
QString listMark(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    const QString indent(qMax(0, list->format().indent() - 1) * 2, QChar::Nbsp);
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return indent + QStringLiteral("• ");
    default:
        return indent + list->itemText(block) + u' ';
    }
}

// Preformatted text as drawn: every blank a no-break space, so that the
// caption keeps the indentation, and tabs to the next stop.
QString preformatted(const QString &text, qsizetype &column)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\t') {
            const qsizetype blanks = tabStop - column % tabStop;
            out += QString(blanks, QChar::Nbsp);
            column += blanks;
        } else if (c == QChar::LineSeparator || c == u'\n') {
            out += u'\n';
            column = 0;
        } else {
            out += c == u' ' ? QChar(QChar::Nbsp) : c;
            ++column;
        }
    }
    return out;
}

struct Walk
{
    QString text;
    QString unshowable;
    bool formattingLost = false;
};

void fragment(const QTextFragment &piece, bool pre, qsizetype &column, Walk &out)
{
    const QTextCharFormat format = piece.charFormat();
    if (format.isImageFormat()) {
        out.unshowable = QStringLiteral("un'immagine");
        return;
    }
    if (format.fontStrikeOut()) {
        out.unshowable = QStringLiteral("un testo barrato («%1»)")
                                 .arg(piece.text().simplified());
        return;
    }
    if (!format.isAnchor() && (meaningful(format.foreground()) || meaningful(format.background()))) {
        out.unshowable = QStringLiteral("un testo colorato («%1»)")
                                 .arg(piece.text().simplified());
        return;
    }
    const bool fixed = pre || format.fontFixedPitch() || format.fontFamilies().toStringList().contains(codeFamily);
    if (!fixed && (format.fontWeight() > QFont::Normal || format.fontItalic() || format.fontUnderline())
        && !format.isAnchor() && !piece.text().trimmed().isEmpty())
        out.formattingLost = true;
    QString text = piece.text();
    const QTextCharFormat::VerticalAlignment align = format.verticalAlignment();
    if (align == QTextCharFormat::AlignSuperScript || align == QTextCharFormat::AlignSubScript) {
        const bool raised = align == QTextCharFormat::AlignSuperScript;
        const QString moved = shifted(text, raised);
        if (moved.isEmpty() && !text.trimmed().isEmpty()) {
            out.unshowable = raised
                    ? QStringLiteral("un esponente senza caratteri propri («%1», da scrivere come ^%1)")
                              .arg(text.trimmed())
                    : QStringLiteral("un pedice senza caratteri propri («%1», da scrivere come _%1)")
                              .arg(text.trimmed());
            return;
        }
        text = moved;
    }
    if (fixed) {
        out.text += preformatted(text, column);
        return;
    }
    text.replace(QChar::Nbsp, u' ');
    out.text += text;
    column += text.size();
}

Walk walk(const QTextDocument &document)
{
    Walk out;
    for (const QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (qobject_cast<const QTextTable *>(frame)) {
            out.unshowable = QStringLiteral("una tabella");
            return out;
        }
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            out.text += u'\n';
        const bool pre = block.blockFormat().nonBreakableLines()
                || block.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage);
        if (block.textList() && !block.text().trimmed().isEmpty())
            out.text += listMark(block);
        qsizetype column = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            fragment(it.fragment(), pre, column, out);
            if (!out.unshowable.isEmpty())
                return out;
        }
    }
    // A line break inside a paragraph (<br>) is a line of its own.
    out.text.replace(QChar::LineSeparator, u'\n');
    out.text.replace(QChar::ParagraphSeparator, u'\n');
    return out;
}

} // namespace

QuestionText::Reader reader()
{
    auto document = std::make_shared<QTextDocument>();
    // A font of a set size, which the text does not depend on, spares the
    // Markdown reader's warning about a size of -1 for every paragraph.
    QFont font;
    font.setPixelSize(16);
    document->setDefaultFont(font);
    return [document](const QString &source, QuestionText::Format format) {
        document->clear();
        if (format == QuestionText::Format::Markdown)
            document->setMarkdown(source);
        else
            document->setHtml(asQtReadsIt(source));
        const Walk read = walk(*document);
        QuestionText::Plain out;
        out.unshowable = read.unshowable;
        out.formattingLost = read.formattingLost;
        if (out.unshowable.isEmpty())
            out.text = read.text;
        return out;
    };
}

} // namespace RichText
