// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The results files read back for the staff's report: every form this
// program has written (62 columns before the column of the questions used,
// 63 before the four that close the line, 67 since) and what a
// spreadsheet's save makes of them. Several files are
// merged in order of time, a row present in more than one counted once.
// Nothing is ever written to them.
namespace ResultsReader {

struct Answer
{
    int question = 0; // the question's number in its set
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
    int esatte = 0;
    int errate = 0;
    int saltate = 0;
    QList<Answer> answers; // the positions reached, in order
    QString set; // "interne", or the question file's name and hash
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

// Merges what add() gathered: order of time (rows without a readable time
// last, in their files' order), copies counted once.
void finish(Reading &reading);

} // namespace ResultsReader
