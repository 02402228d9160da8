// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questioncheck.h"
#include "core/questionfile.h"
#include "core/questionset.h"

#include <QString>

#include <cstdio>
#include <functional>
#include <optional>

class CheckedFiles;
class MessageBoxes;

// The staff's own questions on the command line (CommandLine reads the
// options into a Choice):
//   --domande FILE            runs the event on the questions of FILE
//   --verifica-domande FILE   only checks FILE and reports, with no window
//   --esporta-domande FILE    writes the built-in questions to FILE as GIFT
namespace QuestionOptions {

struct Choice
{
    QString eventFile; // absolute, or empty for the built-in questions
    QString checkFile;
    QString exportFile;
    // --ordine-del-file: with --domande, every question shows its answers in
    // the file's order, for a file whose answers refer to each other ("Tutte
    // le precedenti").
    bool fileOrder = false;

    // A check or an export opens no window: it runs where there is no
    // display at all.
    bool opensNoWindow() const { return !checkFile.isEmpty() || !exportFile.isEmpty(); }
};

// --verifica-domande: the file's errors, or its summary, on `out`; 0 when
// the file can be used, 1 otherwise. With `fileOrder` (--ordine-del-file)
// the summary judges every question's answers as shown in the file's order.
// Needs the application object and the program's fonts, which measure the
// texts.
int verify(const QString &path, std::FILE *out, bool fileOrder = false);

// --verifica-domande where the standard output reaches no one (the Windows
// program started without a console): the whole report is written beside
// the file, as reportPath() names it, and a box says in words whether the
// file can be used, with the report's first lines and where the rest is.
// 0 when the file can be used, 1 otherwise.
int verifyInWindow(const QString &path, MessageBoxes &boxes, bool fileOrder = false);

// "C:\Gara\gara-verifica.txt" for "C:\Gara\gara.txt".
QString reportPath(const QString &path);

// --esporta-domande: 0 when written, 1 (with the reason on `err`) otherwise.
int exportBuiltIn(const QString &path, std::FILE *out, std::FILE *err);

// --domande: the file's questions when it passes every check; otherwise the
// staff see a box with its first errors, and there is no event to run. With
// `fileOrder` no question's answers are shuffled.
std::optional<QuestionSet> loadForEvent(const QString &path, MessageBoxes &boxes, bool fileOrder = false);

// The check --domande makes: the file read once and checked whole, its texts
// laid out on the test screen's labels by the fit that `measure` makes,
// unless `checked` knows that these very bytes passed before where the
// layout depended on what `context` says, which is asked only after every
// other check; a file that passes with the layout is recorded there. An
// empty context always measures and records nothing.
QuestionFile::Outcome checkForEvent(const QString &path, const CheckedFiles &checked,
                                    const std::function<QByteArray()> &context,
                                    const std::function<QuestionCheck::Fit()> &measure);

// What the layout of the test screen depends on here: the fonts'
// fingerprint and the screen's scale; empty when the fonts cannot be told.
// Needs the fonts' configuration read (Fonts::awaitConfiguration()).
QByteArray layoutContext();

// The box's text for a file that failed: its first errors and how to see
// all of them.
QString refusalText(const QString &path, const QList<QString> &errors);

} // namespace QuestionOptions
