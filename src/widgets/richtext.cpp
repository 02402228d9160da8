// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/richtext.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <memory>

namespace RichText {

namespace {

// What in `document` has no plain text to show, in Italian; empty if none.
QString unshowable(const QTextDocument &document)
{
    for (const QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (qobject_cast<const QTextTable *>(frame))
            return QStringLiteral("una tabella");
    }
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return QStringLiteral("un'immagine");
        }
    }
    return {};
}

QString plainText(const QTextDocument &document)
{
    // toPlainText() already gives '\n' between paragraphs and for <br>, and
    // a blank for a no-break space.
    QString text = document.toPlainText();
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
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
            document->setHtml(source);
        QuestionText::Plain out;
        out.unshowable = unshowable(*document);
        if (out.unshowable.isEmpty())
            out.text = plainText(*document);
        return out;
    };
}

} // namespace RichText
