// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csvrecords.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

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

namespace {
bool blankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the bytes can be cut so that no quote is open and a line has just
// ended, looked for from where the last look stopped (a long quoted run
// is scanned once, however many reads it takes). The line breaks before
// the cut, counted as the splitter counts them (CRLF once, a line feed
// inside quotes too), come with it.
struct CutSearch
{
    qsizetype scanned = 0;
    bool quoted = false;
    int counted = 0;
    qsizetype cut = 0; // just after the last cut found; 0 for none
    int lines = 0; // the line breaks before it

    void scan(const QByteArray &bytes)
    {
        // The last byte may be a return whose line feed is still to come.
        for (; scanned < bytes.size(); ++scanned) {
            const char c = bytes.at(scanned);
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            if (c == '\r' && scanned + 1 >= bytes.size())
                return;
            const bool lineFeed = c == '\n';
            const bool loneReturn = c == '\r' && bytes.at(scanned + 1) != '\n';
            if (lineFeed || (loneReturn && !quoted))
                ++counted;
            if (!quoted && (lineFeed || loneReturn)) {
                cut = scanned + 1;
                lines = counted;
            }
        }
    }
};
} // namespace

TextBlocks::TextBlocks(QIODevice &device, qint64 blockBytes)
    : m_device(device)
    , m_blockBytes(std::max<qint64>(1, blockBytes))
{
    const bool mark = device.peek(3) == "\xEF\xBB\xBF";
    if (mark)
        device.read(3);
    // Valid UTF-8 piece by piece: cut after a line feed, which no
    // character's bytes hold, each piece is whole characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QByteArray carry;
    while (!device.atEnd() || !carry.isEmpty()) {
        QByteArray piece = carry + device.read(m_blockBytes);
        m_blank = m_blank && std::all_of(piece.cbegin(), piece.cend(), blankByte);
        const qsizetype cut = device.atEnd() ? piece.size() : piece.lastIndexOf('\n') + 1;
        carry = piece.mid(cut);
        // The decoder decodes only when its result is taken.
        const QString text = utf8.decode(QByteArrayView(piece).first(cut));
        m_windows1252 = m_windows1252 || utf8.hasError();
    }
    device.seek(0);
    // The mark is UTF-8's; in a Windows-1252 file those bytes are text.
    if (mark && !m_windows1252)
        device.read(3);
}

std::optional<QString> TextBlocks::next()
{
    m_linesBefore += m_linesOfLast;
    m_linesOfLast = 0;
    QByteArray bytes = std::exchange(m_pending, {});
    CutSearch search;
    qsizetype cut = 0;
    while (true) {
        if (!m_device.atEnd())
            bytes += m_device.read(m_blockBytes);
        if (m_device.atEnd()) {
            cut = bytes.size();
            break;
        }
        search.scan(bytes);
        if (search.cut > 0) {
            cut = search.cut;
            m_linesOfLast = search.lines;
            break;
        }
    }
    if (cut == 0)
        return std::nullopt;
    m_pending = bytes.mid(cut);
    bytes.truncate(cut);
    if (m_windows1252)
        return fromWindows1252(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return QString(utf8.decode(bytes));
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
