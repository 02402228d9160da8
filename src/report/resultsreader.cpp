// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/resultsreader.h"

#include "core/module1.h"
#include "core/punteggio.h"
#include "core/testrules.h"
#include "report/csvrecords.h"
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
using ResultRow::Layout;

// A year of events on every PC of a school is a few MB; more is not ours.
constexpr qint64 bytesAtMost = 256 * 1024 * 1024;

const QString builtIn = QStringLiteral("interne");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A name as typed: the apostrophe the file puts before text that a
// spreadsheet would read as a formula or a value taken away again.
QString typed(const QString &field)
{
    return field.startsWith(u'\'') ? field.mid(1) : field;
}

// The time of the test's end: as written (with its offset from UTC), or as
// a spreadsheet that read it as a date saves it back.
QDateTime readTime(const QString &text)
{
    const QString t = text.trimmed();
    QDateTime when = QDateTime::fromString(t, Qt::ISODate);
    if (when.isValid())
        return when;
    for (const char *format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm"}) {
        when = QDateTime::fromString(t, QString::fromLatin1(format));
        if (when.isValid())
            return when;
    }
    return {};
}

// A whole number, also as a spreadsheet may save one ("190,00", "190.0").
std::optional<int> readNumber(const QString &text)
{
    QString t = text.trimmed();
    bool ok = false;
    const int whole = t.toInt(&ok);
    if (ok)
        return whole;
    t.replace(u',', u'.');
    const double value = t.toDouble(&ok);
    if (!ok || value != double(qRound(value)))
        return std::nullopt;
    return qRound(value);
}

struct Parsed
{
    std::optional<Row> row;
    QString error;
    QStringList warnings;
};

// The 25 positions: a question's number and its answer, both empty for a
// position the clock never reached, and only after the last one reached.
QString readPositions(const QStringList &fields, const Layout &layout, Row &row)
{
    bool ended = false;
    row.answers.reserve(layout.positions);
    for (int position = 1; position <= layout.positions; ++position) {
        const QString number = fields.at(layout.questionColumn(position)).trimmed();
        const QString answer = fields.at(layout.answerColumn(position)).trimmed();
        if (number.isEmpty() && answer.isEmpty()) {
            ended = true;
            continue;
        }
        if (ended)
            return QStringLiteral("la domanda %1 segue una posizione vuota").arg(position);
        bool ok = false;
        const int question = number.toInt(&ok);
        if (!ok || question < 1 || question > std::numeric_limits<qint16>::max())
            return QStringLiteral("Domanda %1: «%2» non è il numero di una domanda")
                    .arg(position)
                    .arg(number);
        if (std::any_of(row.answers.cbegin(), row.answers.cend(),
                        [question](const Answer &earlier) { return earlier.question == question; }))
            return QStringLiteral("la domanda %1 compare due volte nello stesso test (Domanda %2)")
                    .arg(question)
                    .arg(position);
        Answer a;
        a.question = qint16(question);
        if (answer == u"saltata")
            a.letter = -1;
        else if (answer.size() == 1 && answer.front() >= u'A'
                 && answer.front().unicode() - u'A' < TestRules::answersPerQuestion)
            a.letter = qint8(answer.front().unicode() - u'A');
        else
            return QStringLiteral("Risposta %1: «%2» non è A, B, C, D né «saltata»")
                    .arg(position)
                    .arg(answer);
        row.answers.append(a);
    }
    if (!row.scaduto && !row.interrotto && row.answers.size() != layout.positions)
        return QStringLiteral("il test è finito con tutte le domande ma ne ha %1").arg(row.answers.size());
    return {};
}

// The counts and the score, each against the others and the answers.
QString checkFigures(const Row &row)
{
    const qsizetype skips = std::count_if(row.answers.cbegin(), row.answers.cend(),
                                          [](const Answer &a) { return a.letter < 0; });
    if (row.esatte < 0 || row.errate < 0 || row.esatte + row.errate != row.answers.size() - skips
        || row.saltate != skips)
        return QStringLiteral("le risposte esatte, errate e saltate (%1, %2, %3) non corrispondono alle "
                              "risposte della riga")
                .arg(row.esatte)
                .arg(row.errate)
                .arg(row.saltate);
    if (row.punteggio
        != TestRules::markRight * row.esatte + TestRules::markWrong * row.errate
                + TestRules::markSkipped * row.saltate)
        return QStringLiteral("il punteggio %1 non corrisponde alle risposte esatte ed errate")
                .arg(row.punteggio);
    return {};
}

// A count of the closing columns: empty is `none`.
std::optional<int> readCount(const QString &text, int none)
{
    if (text.trimmed().isEmpty())
        return none;
    const auto n = readNumber(text);
    if (!n || *n < 0)
        return std::nullopt;
    return n;
}

// The closing columns, where the line has them.
QString readTail(const QStringList &fields, const Layout &layout, Row &row)
{
    if (!layout.withTail)
        return {};
    const auto minutes = readCount(fields.at(layout.minutesColumn()), 0);
    const auto interruptions = readCount(fields.at(layout.interruptionsColumn()), 0);
    const auto switches = readCount(fields.at(layout.switchesColumn()), -1);
    const auto away = readCount(fields.at(layout.secondsAwayColumn()), -1);
    if (!minutes || !interruptions || !switches || !away)
        return QStringLiteral("minuti del test, interruzioni o uscite non numerici");
    row.minutiTest = *minutes;
    row.interruzioni = *interruptions;
    row.uscite = *switches;
    row.secondiFuori = *away;
    return {};
}

Parsed parseRow(const CsvRecords::Record &record, int positions)
{
    using namespace ResultRow;
    Parsed out;
    QStringList fields = record.fields;
    const qsizetype n = fields.size();
    const int full = Layout{positions}.width();
    std::optional<Layout> layout = Layout::of(positions, n);
    if (record.cut || (!layout && n < full)) {
        out.error = QStringLiteral("riga incompleta (%1 campi invece di %2%3): forse interrotta durante la "
                                   "scrittura; non contata")
                            .arg(n)
                            .arg(full)
                            .arg(record.cut ? QStringLiteral(", virgolette non chiuse") : QString());
        return out;
    }
    if (!layout) {
        const bool emptyTail = std::all_of(fields.cbegin() + full, fields.cend(),
                                           [](const QString &f) { return f.trimmed().isEmpty(); });
        if (!emptyTail) {
            out.error = QStringLiteral("riga con %1 campi, più dei %2 di un file dei risultati; non contata")
                                .arg(n)
                                .arg(full);
            return out;
        }
        fields.resize(full);
        layout = Layout{positions};
    }
    Row row;
    row.positions = positions;
    row.when = readTime(fields.at(whenColumn));
    if (!row.when.isValid())
        out.warnings.append(QStringLiteral("data e ora «%1» non leggibili: la riga è contata, in fondo "
                                           "all'ordine di tempo")
                                    .arg(fields.at(whenColumn)));
    // Kept for the whole report: without the room the reading gave them.
    row.cognome = typed(fields.at(surnameColumn));
    row.nome = typed(fields.at(nameColumn));
    row.provenienza = typed(fields.at(originColumn));
    for (QString *text : {&row.cognome, &row.nome, &row.provenienza})
        text->squeeze();
    const auto score = readNumber(fields.at(scoreColumn));
    const auto right = readNumber(fields.at(rightColumn));
    const auto wrong = readNumber(fields.at(wrongColumn));
    const auto skipped = readNumber(fields.at(skippedColumn));
    if (!score || !right || !wrong || !skipped) {
        out.error = QStringLiteral("punteggio o conteggi non numerici; non contata");
        return out;
    }
    row.punteggio = *score;
    row.esatte = *right;
    row.errate = *wrong;
    row.saltate = *skipped;
    const QString end = fields.at(endColumn).trimmed();
    if (end != endAnswered(positions) && end != endByClock() && end != endInterrupted()) {
        out.error = QStringLiteral("«Fine del test» è «%1», né «%2» né «%3» né «%4»; non contata")
                            .arg(end, endAnswered(positions), endByClock(), endInterrupted());
        return out;
    }
    row.scaduto = end == endByClock();
    row.interrotto = end == endInterrupted();
    for (const QString &e :
         {readPositions(fields, *layout, row), checkFigures(row), readTail(fields, *layout, row)}) {
        if (!e.isEmpty()) {
            out.error = e + QStringLiteral("; non contata");
            return out;
        }
    }
    row.superato = row.punteggio >= row.passMark();
    const QString esito = fields.at(verdictColumn).trimmed();
    if (esito != (row.superato ? u"superato" : u"non superato")) {
        out.error = QStringLiteral("l'esito «%1» non corrisponde al punteggio %2; non contata")
                            .arg(esito)
                            .arg(row.punteggio);
        return out;
    }
    row.set = layout->withSet ? typed(fields.at(layout->setColumn()).trimmed()) : builtIn;
    if (row.set.isEmpty()) {
        out.error = QStringLiteral("manca il nome delle domande usate; non contata");
        return out;
    }
    out.row = std::move(row);
    return out;
}

// The positions of a line met with no header before it, from its width:
// the program's own when the width fits them, else the layout the width
// allows. An odd width is a line with the column of the questions used,
// with or without the four after it: with them, that column stands where
// the shorter layout would have a question's number.
int guessPositions(const QStringList &fields)
{
    const qsizetype n = fields.size();
    if (Layout::of(ResultRow::current.positions, n) || n <= ResultRow::fixedColumns)
        return ResultRow::current.positions;
    if ((n - ResultRow::fixedColumns) % 2 == 0)
        return int(n - ResultRow::fixedColumns) / 2;
    const int withTail = int(n - ResultRow::fixedColumns - 5) / 2;
    const QString there = withTail > 0 ? fields.at(Layout{withTail}.setColumn()).trimmed() : QString();
    bool number = false;
    there.toInt(&number);
    return withTail > 0 && !there.isEmpty() && !number ? withTail : int(n - ResultRow::fixedColumns - 1) / 2;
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
            if (!readTime(record.fields.value(0)).isValid()) {
                notice(0,
                       QStringLiteral("non è un file dei risultati di Quiz Informatica (la prima riga non "
                                      "è l'intestazione «Data e ora;Cognome;…»); non letto"),
                       true);
                refused = true;
                return;
            }
            notice(1, QStringLiteral("manca la riga d'intestazione: le righe sono lette lo stesso"), false);
            positions = guessPositions(record.fields);
        }
        anyRow = true;
        Parsed parsed = parseRow(record, positions);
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
