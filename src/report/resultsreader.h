// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/testrules.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The results files read back for the staff's report: every form this
// program has written (without the column of the questions used, without
// the four that close the line, and with them; with as many positions as
// the program that wrote them asked), and what a spreadsheet's save makes
// of them. Several files are
// merged in order of time, a row present in more than one counted once.
// Nothing is ever written to them.
namespace ResultsReader {

// Four bytes: a year of events holds millions of them.
struct Answer
{
    qint16 question = 0; // the question's number in its set (a set has at most 10,000)
    qint8 letter = -1; // 0..3 for A..D, -1 skipped
};

struct Row
{
    QString file;
    int line = 0;
    QDateTime when; // invalid when the spreadsheet left it unreadable
    QString cognome;
    QString nome;
    QString provenienza;
    int punteggio = 0;
    bool superato = false;
    bool scaduto = false; // ended by the clock
    bool interrotto = false; // closed after a crash, with the answers it had
    int positions = TestRules::questionsPerTest; // the questions a whole test asked, in the program that
                                                 // wrote the row
    int esatte = 0;
    int errate = 0;
    int saltate = 0;
    QList<Answer> answers; // the positions reached, in order
    QString set; // "interne", or the question file's name and hash
    // What the line's last four columns say; 0, or -1 for the last two,
    // where the line has none or leaves them empty.
    int minutiTest = 0; // the minutes the test was given
    int interruzioni = 0; // times it was cut and resumed
    int uscite = -1; // times the candidate switched away
    int secondiFuori = -1; // whole seconds away

    int maximum() const; // the best score of a test of its positions
    double passMark() const; // the score that passes it
};

// Something about a file or a line of it, in Italian. An error is a file
// or a row left out of the report; a warning is read all the same.
struct Notice
{
    QString file;
    int line = 0; // 0 for the whole file
    QString text;
    bool error = false;

    // "gara.csv, riga 7: ...", or "gara.csv: ..." for the whole file.
    QString message() const;
};

struct Reading
{
    QList<Row> rows; // in order of time, each once
    QList<Notice> notices;
    int copies = 0; // rows met again in another file (or the same), counted once
    int rowsLeftOut = 0; // rows that could not be read, each named in notices
};

// Reads `paths` in order, as read(path, bytes) each; the same file named
// twice is read once.
Reading read(const QStringList &paths);

// The rows of one file's `bytes`, `path` naming it in the notices, added to
// `into` (its rows keep their order until finish()).
void add(Reading &into, const QString &path, const QByteArray &bytes);
// The same from `device`, seekable and at its start, read `blockBytes` at a
// time, so that neither the file's bytes nor its text are held whole.
void add(Reading &into, const QString &path, QIODevice &device, qint64 blockBytes = 1 << 20);

// Puts `rows` in the order `before` gives, equal rows keeping theirs,
// without a second list of rows: only their positions are sorted.
void sortRows(QList<Row> &rows, const std::function<bool(const Row &, const Row &)> &before);

// Merges what add() gathered: order of time (rows without a readable time
// last, in their files' order), copies counted once.
void finish(Reading &reading);

} // namespace ResultsReader
