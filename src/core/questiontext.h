// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The texts of a question file as the test screen shows them. Moodle keeps
// each text in one of four formats; what the candidate reads is its plain
// text, line breaks included, never its markup.
namespace QuestionText {

enum class Format {
    Plain, // shown as written
    Moodle, // Moodle's "auto-format": HTML whose line ends are line breaks
    Html,
    Markdown,
};

// What a formatted text reads as: its plain text, one paragraph or line
// break of the source per '\n', and, when the text holds something that has
// no plain text (a picture, a table), what that is, in Italian
// ("un'immagine"), for the teacher's error.
struct Plain
{
    QString text;
    QString unshowable;
    // Formatting that plain text drops without changing what the text says
    // (bold, italic, underline), for one note to the teacher.
    bool formattingLost = false;
};

// Turns HTML or Markdown into its plain text. Qt's text document does this
// and lives in Qt Gui, which this library does not link, so the reader is
// handed in like the screen's fit (RichText::reader() in the widgets).
using Reader = std::function<Plain(const QString &source, Format format)>;

// The format a GIFT mark or a Moodle XML attribute names: "html",
// "moodle", "plain", "markdown" in GIFT; "html", "moodle_auto_format",
// "plain_text", "markdown" in XML. Nothing for any other name.
std::optional<Format> fromGiftMark(QStringView name);
std::optional<Format> fromXmlFormat(QStringView name);

// The label's caption form of a plain text: each line with single blanks,
// empty lines left out, lines apart by '\n', and every '&' doubled so that
// the label shows it and makes no access key of it. No-break spaces are
// kept: they carry the indentation of code and of nested list items.
QString caption(const QString &plain);

// Whether `source` may hold HTML: a tag or an entity. A text without either
// reads the same in every format.
bool hasMarkup(const QString &source);

struct Shown
{
    QString caption;
    QString error; // empty when the whole text can be shown
    QStringList notes; // what the teacher should know, though the text is shown
};

// A text written in several languages for Moodle's multilang filters
// (<span lang="it" class="multilang">, {mlang it}) as the test shows it:
// the Italian version, or where there is none the first one, with a note.
struct Language
{
    QString text;
    QString note;
};
Language italianVersion(const QString &source, bool html);

// `source` in `format` as its label shows it. A plain text is its own;
// marked-up text goes through `reader`. What the screen cannot show as text
// (a picture, a table, a formula, a file kept in Moodle, audio, video, a
// frame) makes an error, in Italian, never markup on the screen.
Shown shown(const QString &source, Format format, const Reader &reader);

} // namespace QuestionText
