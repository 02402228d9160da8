// SPDX-License-Identifier: GPL-3.0-or-later
// Joins the staff's guide, one Markdown file per chapter, into one HTML page
// that any browser of a school PC opens: the chapters in the order of their
// names, a contents list on top, every picture inside the page, and the
// links between chapters turned into links within it. Qt's own Markdown
// reader and HTML writer do the work, so the page says what the chapters say.
//
//   quiz_guide_html CHAPTER-FOLDER OUTPUT.html
//
// A chapter is a file named NN-name.md that begins with its one "#" title.
// A picture that is missing, or a chapter without its title, stops the
// build; a link to a chapter that is not there is only named and kept as
// text, since chapters arrive one at a time.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString guideTitle = QStringLiteral("Quiz Informatica: guida per il personale della scuola");

struct Chapter
{
    QString anchor; // the file's name without ".md": what links name
    QString title;
    QString text;
};

void say(const QString &message)
{
    std::fprintf(stderr, "quiz_guide_html: %s\n", qPrintable(message));
}

std::optional<std::vector<Chapter>> readChapters(const QDir &folder)
{
    static const QRegularExpression chapterName(QStringLiteral("^[0-9]+-[^/]+\\.md$"));
    std::vector<Chapter> chapters;
    const QStringList names = folder.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (!chapterName.match(name).hasMatch())
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            say(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
            return std::nullopt;
        }
        Chapter chapter;
        chapter.anchor = name.chopped(3);
        chapter.text = QString::fromUtf8(file.readAll());
        static const QRegularExpression title(QStringLiteral("^# +(.+?)\\s*$"),
                                              QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = title.match(chapter.text);
        if (!match.hasMatch()) {
            say(QStringLiteral("%1: a chapter begins with its \"# \" title").arg(name));
            return std::nullopt;
        }
        chapter.title = match.captured(1);
        chapters.push_back(std::move(chapter));
    }
    if (chapters.empty()) {
        say(QStringLiteral("no chapter NN-name.md in %1").arg(folder.path()));
        return std::nullopt;
    }
    return chapters;
}

QString joined(const std::vector<Chapter> &chapters)
{
    QString markdown = QStringLiteral("# %1\n\n").arg(guideTitle);
    int number = 0;
    for (const Chapter &chapter : chapters)
        markdown += QStringLiteral("%1. [%2](%3.md)\n").arg(++number).arg(chapter.title, chapter.anchor);
    for (const Chapter &chapter : chapters)
        markdown += QStringLiteral("\n\n") + chapter.text;
    return markdown;
}

// Each chapter's title is a place a link can go: the n-th level-one heading
// after the guide's own title is the n-th chapter's.
bool nameChapters(QTextDocument &document, const std::vector<Chapter> &chapters)
{
    int heading = -1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 1)
            continue;
        if (heading >= 0 && heading < int(chapters.size())) {
            QTextCursor cursor(block);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setAnchor(true);
            format.setAnchorNames({chapters[size_t(heading)].anchor});
            cursor.mergeCharFormat(format);
        }
        ++heading;
    }
    if (heading != int(chapters.size())) {
        say(QStringLiteral("%1 chapters, but %2 \"# \" titles: each chapter has exactly one, its first line")
                    .arg(chapters.size())
                    .arg(heading));
        return false;
    }
    return true;
}

// The chapter a link names: by its file's name, or else by its number, so
// that a link still finds a chapter whose name was changed after the number.
QString chapterNamed(const std::vector<Chapter> &chapters, const QString &name)
{
    for (const Chapter &chapter : chapters) {
        if (chapter.anchor == name)
            return chapter.anchor;
    }
    const QString number = name.section(u'-', 0, 0) + u'-';
    for (const Chapter &chapter : chapters) {
        if (chapter.anchor.startsWith(number))
            return chapter.anchor;
    }
    return {};
}

// Pictures go into the page itself, so the one file is the whole guide;
// links to a chapter file become links to its title.
bool embedAndLink(QTextDocument &document, const QDir &folder, const std::vector<Chapter> &chapters)
{
    struct Change
    {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Change> changes;
    bool ok = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                QTextImageFormat image = format.toImageFormat();
                const QString path = folder.filePath(QUrl::fromPercentEncoding(image.name().toUtf8()));
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly)) {
                    say(QStringLiteral("picture %1: %2").arg(path, file.errorString()));
                    ok = false;
                    continue;
                }
                const QString type = QFileInfo(path).suffix().toLower() == u"png" ? QStringLiteral("png")
                                                                                  : QStringLiteral("jpeg");
                image.setName(QStringLiteral("data:image/%1;base64,").arg(type)
                              + QString::fromLatin1(file.readAll().toBase64()));
                changes.push_back({fragment.position(), fragment.length(), image});
            } else if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                const QUrl href(format.anchorHref());
                if (!href.isRelative() || !href.path().endsWith(u".md"))
                    continue;
                const QString target = chapterNamed(chapters, QFileInfo(href.path()).completeBaseName());
                if (!target.isEmpty()) {
                    format.setAnchorHref(u'#' + target);
                } else {
                    say(QStringLiteral("a link to %1, which is not among the chapters: left as text")
                                .arg(href.path()));
                    format.setAnchor(false);
                    format.setAnchorHref(QString());
                    format.setFontUnderline(false);
                    format.setForeground(QBrush());
                }
                changes.push_back({fragment.position(), fragment.length(), format});
            }
        }
    }
    for (const Change &change : changes) {
        QTextCursor cursor(&document);
        cursor.setPosition(change.position);
        cursor.setPosition(change.position + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    return ok;
}

// The page reads at a comfortable width in any browser and prints on A4.
QString withPageStyle(QString html)
{
    const QString style = QStringLiteral(
            "body { max-width: 50em; margin: 1em auto; padding: 0 1em; }\n"
            "img { max-width: 100%; height: auto; }\n"
            "td img { min-width: 320px; }\n"
            "table { border-collapse: collapse; margin: 0.5em 0; }\n"
            "td, th { border: 1px solid #999; padding: 0.3em 0.5em; vertical-align: top; }\n"
            "pre { background: #f4f4f4; padding: 0.5em; white-space: pre-wrap; }\n"
            "h1 { margin-top: 2em !important; border-bottom: 1px solid #999; }\n"
            "h2, h3 { margin-top: 1.2em !important; }\n"
            "</style>");
    const qsizetype end = html.indexOf(QStringLiteral("</style>"));
    if (end >= 0)
        html.replace(end, 8, style);
    // The writer quotes every family, and a quoted generic family is a face
    // of that name, which no browser has.
    html.replace(QStringLiteral("font-family:'sans-serif'"), QStringLiteral("font-family:sans-serif"));
    html.replace(QStringLiteral("font-family:'monospace'"), QStringLiteral("font-family:monospace"));
    return html;
}

} // namespace

int main(int argc, char **argv)
{
    // A build machine has no display; the page needs only the fonts' names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: quiz_guide_html CHAPTER-FOLDER OUTPUT.html\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    const std::optional<std::vector<Chapter>> chapters = readChapters(folder);
    if (!chapters)
        return 1;

    QTextDocument document;
    QFont face(QStringLiteral("sans-serif"));
    face.setPointSize(11);
    document.setDefaultFont(face);
    document.setMarkdown(joined(*chapters), QTextDocument::MarkdownDialectGitHub);
    document.setMetaInformation(QTextDocument::DocumentTitle, guideTitle);
    if (!nameChapters(document, *chapters) || !embedAndLink(document, folder, *chapters))
        return 1;

    QSaveFile out(arguments.at(2));
    if (!out.open(QIODevice::WriteOnly) || out.write(withPageStyle(document.toHtml()).toUtf8()) < 0
        || !out.commit()) {
        say(QStringLiteral("%1: %2").arg(out.fileName(), out.errorString()));
        return 1;
    }
    return 0;
}
