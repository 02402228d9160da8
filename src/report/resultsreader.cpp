// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/resultsreader.h"

#include "core/module1.h"
#include "core/punteggio.h"
#include "core/testrules.h"
#include "report/csvrecords.h"
#include "report/rowparser.h"
#include "results/resultrow.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

namespace ResultsReader {

namespace {
// A year of events on every PC of a school is a few MB; more is not ours.
constexpr qint64 bytesAtMost = 256 * 1024 * 1024;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool isHeader(const QStringList &fields)
{
    return !fields.isEmpty() && fields.first().trimmed() == u"Data e ora";
}

// What makes two rows the same test: every value they hold, however a
// spreadsheet wrote it. Kept as its SHA-1, a twentieth of the text, since
// every row's is held until the files are merged.
QByteArray identity(const Row &r)
{
    QString key = r.when.isValid() ? r.when.toString(Qt::ISODate) : QString();
    key += u'\x1f' + r.cognome + u'\x1f' + r.nome + u'\x1f' + r.provenienza + u'\x1f'
            + QString::number(r.punteggio) + u'\x1f' + (r.scaduto ? u'T' : u'F') + u'\x1f' + r.set;
    for (const Answer &a : r.answers)
        key += u'\x1f' + QString::number(a.question) + u':' + QString::number(a.letter);
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
}
} // namespace

int Row::maximum() const
{
    return positions * TestRules::markRight;
}

double Row::passMark() const
{
    return maximum() * TestRules::passPercent / 100.0;
}

QString Notice::message() const
{
    if (line == 0)
        return QStringLiteral("%1: %2").arg(shown(file), text);
    return QStringLiteral("%1, riga %2: %3").arg(shown(file)).arg(line).arg(text);
}

void add(Reading &into, const QString &path, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    add(into, path, buffer);
}

void add(Reading &into, const QString &path, QIODevice &device, qint64 blockBytes)
{
    auto notice = [&](int line, const QString &text, bool error) {
        into.notices.append({path, line, text, error});
    };
    CsvRecords::TextBlocks blocks(device, blockBytes);
    // Nothing, or only the byte-order mark and blanks.
    if (blocks.blank()) {
        notice(0, QStringLiteral("il file è vuoto"), true);
        return;
    }
    if (blocks.windows1252())
        notice(0,
               QStringLiteral("il file non è in UTF-8 (salvato da un foglio di calcolo?): letto come "
                              "Windows-1252"),
               false);
    std::optional<QString> block = blocks.next();
    if (!block)
        return;
    const QStringView text(*block);
    const QChar sep = CsvRecords::separator(text.left(text.indexOf(u'\n')));
    if (sep != u';')
        notice(0,
               QStringLiteral("i campi sono separati da «%1» invece che da «;» (salvato da un foglio di "
                              "calcolo?): letto lo stesso")
                       .arg(sep == u'\t' ? QStringLiteral("tabulazione") : QString(sep)),
               false);
    // The positions of the lines that follow, as the last header named
    // them. A name or an origin with a line break in it is a row of this
    // program's only when its fields come out right for them.
    int positions = ResultRow::current.positions;
    bool first = true;
    bool refused = false;
    bool anyRow = false;
    const auto whole = [&positions](const QStringList &f) {
        return ResultRow::Layout::of(positions, f.size()).has_value();
    };
    QHash<QString, QString> sets;
    const auto each = [&](CsvRecords::Record &&record) {
        record.line += blocks.linesBefore();
        if (refused)
            return;
        const bool wasFirst = std::exchange(first, false);
        // A header, first or again (files joined one after the other).
        if (isHeader(record.fields)) {
            positions = ResultRow::positionsOf(record.fields).value_or(ResultRow::current.positions);
            return;
        }
        if (wasFirst) {
            if (!RowParser::readTime(record.fields.value(0)).isValid()) {
                notice(0,
                       QStringLiteral("non è un file dei risultati di Quiz Informatica (la prima riga non "
                                      "è l'intestazione «Data e ora;Cognome;…»); non letto"),
                       true);
                refused = true;
                return;
            }
            notice(1, QStringLiteral("manca la riga d'intestazione: le righe sono lette lo stesso"), false);
            positions = RowParser::guessPositions(record.fields);
        }
        anyRow = true;
        RowParser::Parsed parsed = RowParser::parse(record, positions);
        for (const QString &w : parsed.warnings)
            notice(record.line, w, false);
        if (!parsed.row) {
            notice(record.line, parsed.error, true);
            ++into.rowsLeftOut;
            return;
        }
        parsed.row->file = path;
        parsed.row->line = record.line;
        // Every row of a set names it alike: one copy of the name serves all.
        auto shared = sets.constFind(parsed.row->set);
        if (shared == sets.cend())
            shared = sets.insert(parsed.row->set, parsed.row->set);
        parsed.row->set = *shared;
        into.rows.append(*std::move(parsed.row));
    };
    for (; block; block = blocks.next())
        CsvRecords::forEach(*block, sep, whole, each);
    if (!refused && !anyRow)
        notice(0, QStringLiteral("c'è solo l'intestazione, nessun test"), false);
}

void sortRows(QList<Row> &rows, const std::function<bool(const Row &, const Row &)> &before)
{
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return before(rows.at(a), rows.at(b)); });
    // Position i takes the row at order[i]: each cycle of the permutation
    // is walked once, a row moved at a time.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (order[i] == i)
            continue;
        Row held = std::move(rows[i]);
        qsizetype to = i;
        while (order[to] != i) {
            const qsizetype from = order[to];
            rows[to] = std::move(rows[from]);
            order[to] = to;
            to = from;
        }
        rows[to] = std::move(held);
        order[to] = to;
    }
}

void finish(Reading &reading)
{
    QHash<QByteArray, qsizetype> seen;
    // Copies counted by the file they are in and the file first holding them.
    QMap<std::pair<QString, QString>, int> copiesOf;
    // The copies are marked first and then taken out where they stand, so
    // that the rows are never held twice.
    QList<bool> copy(reading.rows.size(), false);
    for (qsizetype i = 0; i < reading.rows.size(); ++i) {
        const Row &row = reading.rows.at(i);
        const QByteArray key = identity(row);
        const auto found = seen.constFind(key);
        if (found != seen.cend()) {
            ++copiesOf[{row.file, reading.rows.at(*found).file}];
            ++reading.copies;
            copy[i] = true;
            continue;
        }
        seen.insert(key, i);
    }
    seen = {};
    qsizetype at = 0;
    reading.rows.removeIf([&](const Row &) { return copy.at(at++); });
    for (auto it = copiesOf.cbegin(); it != copiesOf.cend(); ++it) {
        const QString from = shown(it.key().second);
        const bool same = it.key().first == it.key().second;
        const QString text = same
                ? (it.value() == 1
                           ? QStringLiteral("una riga è ripetuta: contata una volta")
                           : QStringLiteral("%1 righe sono ripetute: contate una volta").arg(it.value()))
                : it.value() == 1
                ? QStringLiteral("una riga è uguale a una di %1: contata una volta").arg(from)
                : QStringLiteral("%1 righe sono uguali a righe di %2: contate una volta")
                          .arg(it.value())
                          .arg(from);
        reading.notices.append({it.key().first, 0, text, false});
    }
    sortRows(reading.rows, [](const Row &a, const Row &b) {
        if (a.when.isValid() != b.when.isValid())
            return a.when.isValid();
        return a.when < b.when;
    });
}

Reading read(const QStringList &paths)
{
    Reading reading;
    QStringList done;
    for (const QString &path : paths) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty() && done.contains(canonical)) {
            reading.notices.append(
                    {path, 0, QStringLiteral("dato più di una volta: letto una volta"), false});
            continue;
        }
        done.append(canonical);
        QFile file(path);
        const QFileInfo info(path);
        if (!info.exists()) {
            reading.notices.append({path, 0, QStringLiteral("il file non esiste"), true});
            continue;
        }
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            reading.notices.append(
                    {path, 0,
                     QStringLiteral("non si può leggere: %1")
                             .arg(info.isDir()            ? QStringLiteral("è una cartella")
                                          : info.isFile() ? file.errorString()
                                                          : QStringLiteral("non è un file ordinario")),
                     true});
            continue;
        }
        if (file.size() > bytesAtMost) {
            reading.notices.append(
                    {path, 0, QStringLiteral("troppo grande per un file dei risultati"), true});
            continue;
        }
        add(reading, path, file);
    }
    finish(reading);
    return reading;
}

} // namespace ResultsReader
