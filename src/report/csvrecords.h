// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

// The records of a CSV file as this program writes it and as a spreadsheet
// saves it back: UTF-8 with or without its byte-order mark, or
// Windows-1252; ';', ',' or tab between fields; quotes where a field needs
// them or none; CRLF or LF; line breaks inside quoted fields.
namespace CsvRecords {

struct Record
{
    int line = 0; // where the record begins, from 1
    QStringList fields;
    bool cut = false; // a quote that never closes: the record ends at its line
};

struct Text
{
    QString text;
    bool windows1252 = false; // the bytes were not UTF-8
};

// The bytes as text: UTF-8 (the mark dropped) when they are valid UTF-8,
// Windows-1252 otherwise, which is what a spreadsheet on an Italian
// Windows PC saves as "text CSV" unless told otherwise.
Text decode(const QByteArray &bytes);

// The text of a file a block at a time, so that a large file is held
// neither as bytes nor as text all at once. Each block is whole lines
// ending where no quote is open, so a record never straddles two; a quote
// that never closes makes the rest of the file one block.
class TextBlocks
{
public:
    // Reads `device` (seekable, at its start) once to tell its encoding as
    // decode() does, then from the start again.
    explicit TextBlocks(QIODevice &device, qint64 blockBytes = 1 << 20);

    bool windows1252() const { return m_windows1252; }
    // Nothing but the byte-order mark and blanks.
    bool blank() const { return m_blank; }
    // The next block, none after the last; lines of a block count from 1.
    std::optional<QString> next();
    // The lines of the blocks before the one next() gave last.
    int linesBefore() const { return m_linesBefore; }

private:
    QIODevice &m_device;
    qint64 m_blockBytes;
    bool m_windows1252 = false;
    bool m_blank = true;
    QByteArray m_pending;
    int m_linesBefore = 0;
    int m_linesOfLast = 0;
};

// The separator of the file: the one of ';', ',' and tab that splits
// `firstLine` into the most fields, ';' when they tie.
QChar separator(QStringView firstLine);

// Every record of `text`, blank lines left out. A record whose quotes run
// past its first line is taken whole only when `whole` accepts its fields;
// otherwise (a row cut short inside quotes by a pulled stick, the next row
// read as the rest of its field) it is marked cut and holds only its first
// line, and reading goes on at the next line, so no row is lost in another.
QList<Record> split(const QString &text, QChar separator,
                    const std::function<bool(const QStringList &)> &whole);

// The same records, each handed to `each` as soon as it is read, so that
// a large file is never held as fields all at once; `whole` is asked
// about a record only after `each` has had every record before it.
void forEach(const QString &text, QChar separator, const std::function<bool(const QStringList &)> &whole,
             const std::function<void(Record &&)> &each);

} // namespace CsvRecords
