// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/resultstally.h"

#include "results/resultrow.h"
#include "results/waitingrows.h"
#include "support/proberow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <cstdio>

namespace {
// UTF-8's mark, accepted once only, in front of the header at byte 0.
const QByteArray byteOrderMark("\xEF\xBB\xBF");

void say(const QString &text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
}

// A row without its first field, the time it was made, which no one can
// know in advance: what is left tells the row and shows any tear.
QByteArray timeless(const QByteArray &row)
{
    // The cut keeps the semicolon itself. A piece with no semicolon comes back whole and is
    // compared as it stands.
    const qsizetype cut = row.indexOf(';');
    return cut < 0 ? row : row.mid(cut);
}

// The file's lines as a spreadsheet splits them: at a CRLF outside quotes.
// Whatever follows the last CRLF is a line too (a torn one).
QList<QByteArray> records(const QByteArray &data)
{
    // Each piece keeps its CRLF, so the sizes add up to the size of the data; tally() counts its
    // byte offsets on that.
    QList<QByteArray> out;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        // A doubled quote inside a field flips this twice and changes nothing. A row torn inside
        // quotes leaves it set, so the CRLFs after it stop splitting until another quote comes.
        if (data.at(i) == '"')
            quoted = !quoted;
        else if (!quoted && data.at(i) == '\r' && i + 1 < data.size() && data.at(i + 1) == '\n') {
            out.append(data.mid(start, i + 2 - start));
            // Steps over the line feed as well: in "a\r\nb" the CR is at 1, the piece is the 3
            // bytes from 0, and the next one starts at 3.
            start = ++i + 1;
        }
    }
    if (start < data.size())
        out.append(data.mid(start));
    return out;
}

QString shown(const QByteArray &bytes)
{
    // The cut counts bytes and may fall inside a character, which then shows as a replacement
    // sign. Line breaks are escaped so that one record stays on one line of output.
    QString text = QString::fromUtf8(bytes.left(90));
    text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    return text;
}

// The rows tally() looks for, and how often each turned up. A key absent from a count map reads as
// 0.
struct Expected
{
    QHash<QByteArray, QString> keyOf; // timeless row -> "TAG#n"
    QMap<QString, int> inFile, inWaiting;
};
} // namespace

namespace ResultsTally {

// Makes the wanted rows anew with line(), counts them in the file and then in the waiting files,
// and judges each tag on the two counts together. Returns 2 for arguments it can't read, otherwise
// 0 or 1 with the verdict.
int tally(const QStringList &counts)
{
    if (counts.isEmpty())
        return 2;
    const QString path = counts.first();
    Expected expected;
    QStringList waitingFiles;
    QMap<QString, int> atMostOnce; // tag -> count, rows that may be missing
    QMap<QString, int> exactlyOnce;
    for (const QString &wanted : counts.mid(1)) {
        if (wanted.startsWith(u'@')) {
            waitingFiles.append(wanted.mid(1));
            continue;
        }
        // "PC1=3" wants PC1#1 to PC1#3 exactly once each; "PC1~3" lets any of them be absent.
        const bool strict = wanted.contains(u'=');
        const QStringList parts = wanted.split(strict ? u'=' : u'~');
        if (parts.size() != 2)
            return 2;
        const int count = parts.at(1).toInt();
        (strict ? exactlyOnce : atMostOnce).insert(parts.at(0), count);
        // The arguments to line() must stay those of the probe's append() and of seed(), number as
        // name and as score, or no row matches. The number in the name keeps rows apart where
        // scores repeat: 1 and 27 both give one right answer.
        for (int n = 1; n <= count; ++n)
            expected.keyOf.insert(timeless(line(parts.at(0), QString::number(n), n).toUtf8()),
                                  parts.at(0) + u'#' + QString::number(n));
    }

    bool good = true;
    QFile file(path);
    // A file that can't be opened counts as empty: no fault in itself, but its rows must then be
    // in a waiting file.
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QByteArray header = ResultRow::header().toUtf8();
    const bool headed = data.startsWith(byteOrderMark + header);
    int headers = 0;
    int foreign = 0;
    qsizetype offset = 0;
    for (QByteArray record : records(data)) {
        const qsizetype at = offset;
        // Added before the mark is taken off, or later offsets would fall three bytes short.
        offset += record.size();
        const bool marked = record.startsWith(byteOrderMark);
        if (marked)
            record.remove(0, byteOrderMark.size());
        // A record with the mark counts as a header whatever follows it, so a second start of the
        // file shows in the header count and not as a foreign line.
        if (record == header || marked) {
            ++headers;
            if (at != 0)
                say(QStringLiteral("header at byte %1").arg(at));
            continue;
        }
        const auto key = expected.keyOf.constFind(timeless(record));
        if (key == expected.keyOf.cend()) {
            // Only the first three are printed; all are counted.
            if (++foreign <= 3)
                say(QStringLiteral("foreign line at byte %1: %2").arg(at).arg(shown(record)));
            continue;
        }
        ++expected.inFile[*key];
    }
    say(QStringLiteral("file %1: bytes %2, headers %3, starts with the header %4, foreign lines %5")
                .arg(path)
                .arg(data.size())
                .arg(headers)
                .arg(headed ? QStringLiteral("yes") : QStringLiteral("no"))
                .arg(foreign));
    // A file that holds any row begins with the one header; one that was
    // never written (every row waiting) may be missing or empty.
    if (foreign != 0 || (!data.isEmpty() && (!headed || headers != 1)))
        good = false;

    for (const QString &waiting : std::as_const(waitingFiles)) {
        QFile in(waiting);
        // A waiting file that can't be opened is passed over; strict rows that were only there
        // come out as missing below.
        if (!in.open(QIODevice::ReadOnly))
            continue;
        // Content that isn't the expected JSON gives an empty array, hence 0 rows.
        const QJsonArray rows = QJsonDocument::fromJson(in.readAll()).object().value(u"righe").toArray();
        int strangers = 0;
        for (const QJsonValue &row : rows) {
            const auto key = expected.keyOf.constFind(timeless(row.toObject().value(u"riga").toString().toUtf8()));
            if (key == expected.keyOf.cend())
                ++strangers;
            else
                ++expected.inWaiting[*key];
        }
        say(QStringLiteral("waiting %1: rows %2, foreign %3").arg(waiting).arg(rows.size()).arg(strangers));
        good = good && strangers == 0;
    }

    for (const bool strict : {true, false}) {
        const QMap<QString, int> &tags = strict ? exactlyOnce : atMostOnce;
        for (auto tag = tags.cbegin(); tag != tags.cend(); ++tag) {
            int inFile = 0, inWaiting = 0, missing = 0, twice = 0;
            for (int n = 1; n <= tag.value(); ++n) {
                const QString key = tag.key() + u'#' + QString::number(n);
                // The sum decides: 0 and 0 is missing, 1 and 1 is twice, since a row both written
                // and still waiting is doubled. Three copies of one row still add just 1 to
                // `twice`.
                const int f = expected.inFile.value(key), w = expected.inWaiting.value(key);
                inFile += f;
                inWaiting += w;
                missing += int(f + w == 0);
                twice += int(f + w > 1);
            }
            // Rows a killed writer never had safe are not missing: unsaved.
            say(QStringLiteral("tag %1 file %2 waiting %3 %4 %5 twice %6")
                        .arg(tag.key())
                        .arg(inFile)
                        .arg(inWaiting)
                        .arg(strict ? QStringLiteral("missing") : QStringLiteral("unsaved"))
                        .arg(missing)
                        .arg(twice));
            // A doubled row fails either kind of tag, an absent one only the strict kind.
            if (twice != 0 || (strict && missing != 0))
                good = false;
        }
    }
    say(good ? QStringLiteral("verdict ok") : QStringLiteral("verdict bad"));
    return good ? 0 : 1;
}

int seed(const QString &file, int count, const QString &tag)
{
    WaitingRows::Contents contents;
    QString problem;
    const QString waiting = WaitingRows::defaultPath();
    QDir().mkpath(QFileInfo(waiting).absolutePath());
    // Rows already waiting are read first and kept, the new ones going after them. If the reading
    // fails, nothing is saved over the file.
    if (!WaitingRows::read(waiting, contents, problem)) {
        say(QStringLiteral("seed: %1").arg(problem));
        return 1;
    }
    // The path is stored absolute, so it doesn't depend on the folder a later process runs in.
    for (int n = 1; n <= count; ++n)
        contents.rows.append({QFileInfo(file).absoluteFilePath(), line(tag, QString::number(n), n)});
    if (!WaitingRows::save(waiting, contents, problem)) {
        say(QStringLiteral("seed: %1").arg(problem));
        return 1;
    }
    say(QStringLiteral("seeded %1 in %2").arg(count).arg(waiting));
    return 0;
}

} // namespace ResultsTally
