// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/questioncheck.h"
#include "core/questionproblem.h"
#include "core/questionset.h"
#include "core/questiontext.h"

#include <QByteArray>

#include <functional>

// A question file of the school's own, in GIFT, Moodle XML or Aiken: read,
// told apart, and checked whole. A file with any error gives no questions
// at all.
namespace QuestionFile {

// A format is named here, told apart by detect() (Moodle XML by its
// opening, in fromBytes), read and named in the switches of
// questionfile.cpp, where the build names a format left out.
enum class Format { Gift, Aiken, MoodleXml };

// The format's name as the staff know it from Moodle: "GIFT", "Aiken",
// "Moodle XML".
QString formatName(Format format);

struct Outcome
{
    Format format = Format::Gift;
    QuestionSet set; // empty unless the file passed every check
    QList<QuestionProblem> errors;
    QList<QuestionProblem> notes;

    bool ok() const { return errors.isEmpty(); }
    // How many faults the errors stand for: one of them may name five bad
    // lines and then count the others.
    int faults() const;
};

// Which format `lines` are written in: Aiken when its ANSWER: lines are at
// least as many as the lines holding a '{', GIFT otherwise.
Format detect(const QList<QuestionLine> &lines);

// The whole road from bytes to a checked set named `nome`; `reader` turns
// Moodle's formatted texts into the plain text the screen shows.
Outcome fromBytes(const QByteArray &bytes, const QString &nome, const QuestionCheck::Fit &fit,
                  const QuestionText::Reader &reader);

// The file at `path`: a regular file of at most 16 MB, read once; the set
// is named after the file and the SHA-256 of the very bytes checked.
// `afterRead` runs between the read and the check that the file stayed as
// it was, for a test to change it there.
Outcome load(const QString &path, const QuestionCheck::Fit &fit, const QuestionText::Reader &reader,
             const std::function<void()> &afterRead = {});

// "domande.txt 0123456789ab": the name the results file records.
QString setName(const QString &path, const QByteArray &bytes);
// The same, from the SHA-256 of the file's bytes, for a caller that has it.
QString setNameOfHash(const QString &path, const QByteArray &sha256);

// For --verifica-domande: the count, where the right answer falls (with a
// warning when it falls mostly on one letter where the answers keep the
// file's order, every question's with `fileOrder`), the longest texts.
// Several lines, each ended by '\n'.
QString summary(const Outcome &outcome, bool fileOrder = false);

} // namespace QuestionFile
