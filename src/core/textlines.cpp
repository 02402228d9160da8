// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/textlines.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace TextLines {

namespace {
const QByteArray utf8Mark("\xEF\xBB\xBF");

// Beyond a few, more lines of the same fault tell the teacher nothing new.
constexpr int faultyLinesNamed = 5;

// With its mark, or without one as some editors save it: then Italian text,
// whose characters are nearly all below 256, has a zero in every other
// byte, on the same side of each pair, which no UTF-8 text has.
bool isUtf16(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    constexpr qsizetype looked = 4096;
    const qsizetype pairs = std::min(bytes.size(), looked) / 2;
    if (pairs < 2)
        return false;
    std::array<qsizetype, 2> zeros{};
    for (qsizetype i = 0; i < pairs * 2; ++i)
        zeros[std::size_t(i % 2)] += bytes.at(i) == '\0';
    const qsizetype most = std::max(zeros[0], zeros[1]);
    const qsizetype least = std::min(zeros[0], zeros[1]);
    return most * 10 >= pairs * 9 && least * 10 <= pairs;
}
} // namespace

Decoded decode(const QByteArray &bytes)
{
    Decoded out;
    if (isUtf16(bytes)) {
        out.errors.append({1,
                           {},
                           QStringLiteral("il file è in UTF-16 («Unicode» nel Blocco note): apritelo nel Blocco "
                                          "note, scegliete File > Salva con nome e, in «Codifica», UTF-8, "
                                          "poi salvate.")});
        return out;
    }
    const qsizetype begin = bytes.startsWith(utf8Mark) ? utf8Mark.size() : 0;
    int badLines = 0;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    int number = 1;
    qsizetype start = begin;
    // CR and LF never occur inside a multi-byte UTF-8 sequence, so the bytes
    // can be split into lines before they are decoded.
    while (start <= bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        const QByteArrayView raw(bytes.constData() + start, end - start);
        if (end == bytes.size() && raw.isEmpty() && start > begin)
            break; // the last line ended with its break
        bool invalid = false;
        QString text;
        if (std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; })) {
            text = QString::fromLatin1(raw);
        } else {
            decoder.resetState();
            text = decoder.decode(raw);
            invalid = decoder.hasError();
        }
        QString fault;
        if (invalid)
            fault = QStringLiteral("il testo non è UTF-8 valido (forse è salvato come ANSI o "
                                   "Windows-1252): salvate il file come UTF-8.");
        else if (raw.contains('\0'))
            fault = QStringLiteral("la riga contiene un carattere nullo (NUL): il file non è un file "
                                   "di testo.");
        if (!fault.isEmpty()) {
            if (++badLines <= faultyLinesNamed)
                out.errors.append({number, {}, fault});
            text.clear();
        }
        out.lines.append({number, text});
        if (end == bytes.size())
            break;
        start = end + (bytes.at(end) == '\r' && end + 1 < bytes.size() && bytes.at(end + 1) == '\n' ? 2 : 1);
        ++number;
    }
    if (badLines > faultyLinesNamed) {
        const int more = badLines - faultyLinesNamed;
        out.errors.append({0,
                           {},
                           more == 1 ? QStringLiteral("un'altra riga ha lo stesso problema.")
                                     : QStringLiteral("altre %1 righe hanno lo stesso problema.").arg(more),
                           more});
    }
    return out;
}

} // namespace TextLines
