// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csvrecords.h"

#include <QStringDecoder>

#include <array>

namespace CsvRecords {

namespace {
// Windows-1252's characters at 0x80..0x9F; the rest of the code page is
// Latin-1. The five holes read as the replacement character.
constexpr std::array<char16_t, 32> cp1252High{0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                              0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(cp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

// The fields of `line` split at `sep`, quotes as RFC 4180 has them; only to
// choose the separator, so a quote left open simply runs to the end.
qsizetype countFields(QStringView line, QChar sep)
{
    qsizetype fields = 1;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == sep && !quoted)
            ++fields;
    }
    return fields;
}
} // namespace

Text decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return {fromWindows1252(bytes), true};
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return {text, false};
}

QChar separator(QStringView firstLine)
{
    QChar best = u';';
    qsizetype most = countFields(firstLine, best);
    for (const QChar other : {QChar(u','), QChar(u'\t')}) {
        const qsizetype n = countFields(firstLine, other);
        if (n > most) {
            most = n;
            best = other;
        }
    }
    return best;
}

QList<Record> split(const QString &text, QChar sep, const std::function<bool(const QStringList &)> &whole)
{
    QList<Record> records;
    forEach(text, sep, whole, [&records](Record &&r) { records.append(std::move(r)); });
    return records;
}

void forEach(const QString &text, QChar sep, const std::function<bool(const QStringList &)> &whole,
             const std::function<void(Record &&)> &each)
{
    const qsizetype size = text.size();
    const QChar *data = text.constData();
    qsizetype pos = 0;
    int line = 1;
    while (pos < size) {
        Record record;
        record.line = line;
        const qsizetype start = pos;
        const int startLine = line;
        QString fieldText;
        bool quoted = false; // inside quotes
        bool atFieldStart = true;
        bool ended = false;
        while (pos < size && !ended) {
            const QChar c = data[pos++];
            if (quoted) {
                if (c == u'"') {
                    if (pos < size && data[pos] == u'"') {
                        fieldText += u'"';
                        ++pos;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == u'\n')
                        ++line;
                    fieldText += c;
                }
                continue;
            }
            if (c == u'"' && atFieldStart) {
                quoted = true;
                atFieldStart = false;
            } else if (c == sep) {
                record.fields.append(fieldText);
                fieldText.clear();
                atFieldStart = true;
            } else if (c == u'\n' || c == u'\r') {
                if (c == u'\r' && pos < size && data[pos] == u'\n')
                    ++pos;
                ++line;
                ended = true;
            } else {
                fieldText += c;
                atFieldStart = false;
            }
        }
        if (!quoted) {
            record.fields.append(fieldText);
            if (line == startLine + (ended ? 1 : 0) || whole(record.fields)) {
                if (record.fields.size() == 1 && record.fields.first().isEmpty())
                    continue; // a blank line
                each(std::move(record));
                continue;
            }
        }
        {
            // The quote never closed, or closed in a line that is not this
            // record's: this record is its first line only, and the next
            // line is read as a record of its own.
            record.cut = true;
            record.fields.clear();
            qsizetype end = start;
            while (end < size && data[end] != u'\n' && data[end] != u'\r')
                ++end;
            const QStringView own(data + start, end - start);
            record.fields = own.toString().split(sep);
            pos = end;
            if (pos < size && data[pos] == u'\r')
                ++pos;
            if (pos < size && data[pos] == u'\n')
                ++pos;
            line = startLine + 1;
            each(std::move(record));
        }
    }
}

} // namespace CsvRecords
