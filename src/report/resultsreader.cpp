// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/resultsreader.h"

#include "core/module1.h"
#include "core/punteggio.h"
#include "core/testrules.h"
#include "report/csvrecords.h"
#include "results/resultrow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>
#include <optional>

namespace ResultsReader {

namespace {
// The columns of a row before the column of the questions used existed.
constexpr int oldColumns = ResultRow::columnsWithoutSet;

// Whether a line has the width of a row of this or an earlier release.
bool rowWidth(qsizetype n)
{
    return n == oldColumns || n == ResultRow::columnsWithoutTail || n == ResultRow::columns;
}
// A year of events on every PC of a school is a few MB; more is not ours.
constexpr qint64 bytesAtMost = 256 * 1024 * 1024;

const QString builtIn = QStringLiteral("interne");

// Column indices, as ResultRow writes them.
enum Column { When, Cognome, Nome, Provenienza, Esito, Score, Percent, Right, Wrong, Skipped, End, Minutes };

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
QString readPositions(const QStringList &fields, Row &row, bool complete)
{
    bool ended = false;
    for (int i = 0; i < TestRules::questionsPerTest; ++i) {
        const QString number = fields.at(ResultRow::fixedColumns + 2 * i).trimmed();
        const QString answer = fields.at(ResultRow::fixedColumns + 2 * i + 1).trimmed();
        const int position = i + 1;
        if (number.isEmpty() && answer.isEmpty()) {
            ended = true;
            continue;
        }
        if (ended)
            return QStringLiteral("la domanda %1 segue una posizione vuota").arg(position);
        bool ok = false;
        const int question = number.toInt(&ok);
        if (!ok || question < 1)
            return QStringLiteral("Domanda %1: «%2» non è il numero di una domanda")
                    .arg(position)
                    .arg(number);
        Answer a;
        a.question = question;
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
    if (complete && row.answers.size() != TestRules::questionsPerTest)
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

Parsed parseRow(const CsvRecords::Record &record)
{
    Parsed out;
    QStringList fields = record.fields;
    const qsizetype n = fields.size();
    if (record.cut || (n < ResultRow::columns && !rowWidth(n))) {
        out.error = QStringLiteral("riga incompleta (%1 campi invece di %2%3): forse interrotta durante la "
                                   "scrittura; non contata")
                            .arg(n)
                            .arg(ResultRow::columns)
                            .arg(record.cut ? QStringLiteral(", virgolette non chiuse") : QString());
        return out;
    }
    if (n > ResultRow::columns) {
        const bool emptyTail = std::all_of(fields.cbegin() + ResultRow::columns, fields.cend(),
                                           [](const QString &f) { return f.trimmed().isEmpty(); });
        if (!emptyTail) {
            out.error = QStringLiteral("riga con %1 campi, più dei %2 di un file dei risultati; non contata")
                                .arg(n)
                                .arg(ResultRow::columns);
            return out;
        }
        fields.resize(ResultRow::columns);
    }
    Row row;
    row.when = readTime(fields.at(When));
    if (!row.when.isValid())
        out.warnings.append(QStringLiteral("data e ora «%1» non leggibili: la riga è contata, in fondo "
                                           "all'ordine di tempo")
                                    .arg(fields.at(When)));
    row.cognome = typed(fields.at(Cognome));
    row.nome = typed(fields.at(Nome));
    row.provenienza = typed(fields.at(Provenienza));
    const auto score = readNumber(fields.at(Score));
    const auto right = readNumber(fields.at(Right));
    const auto wrong = readNumber(fields.at(Wrong));
    const auto skipped = readNumber(fields.at(Skipped));
    if (!score || !right || !wrong || !skipped) {
        out.error = QStringLiteral("punteggio o conteggi non numerici; non contata");
        return out;
    }
    row.punteggio = *score;
    row.esatte = *right;
    row.errate = *wrong;
    row.saltate = *skipped;
    const QString end = fields.at(End).trimmed();
    if (end != ResultRow::endAnswered() && end != ResultRow::endByClock()
        && end != ResultRow::endInterrupted()) {
        out.error = QStringLiteral("«Fine del test» è «%1», né «%2» né «%3» né «%4»; non contata")
                            .arg(end, ResultRow::endAnswered(), ResultRow::endByClock(),
                                 ResultRow::endInterrupted());
        return out;
    }
    row.scaduto = end == ResultRow::endByClock();
    // A test closed after a cut, as one the clock ended, holds the
    // positions it reached; it is scored on them and is not a time-out.
    if (QString e = readPositions(fields, row, end == ResultRow::endAnswered()); !e.isEmpty()) {
        out.error = e + QStringLiteral("; non contata");
        return out;
    }
    if (QString e = checkFigures(row); !e.isEmpty()) {
        out.error = e + QStringLiteral("; non contata");
        return out;
    }
    row.superato = row.punteggio >= Punteggio::soglia;
    const QString esito = fields.at(Esito).trimmed();
    if (esito != (row.superato ? u"superato" : u"non superato"))
        out.warnings.append(QStringLiteral("l'esito «%1» non corrisponde al punteggio %2: vale il punteggio")
                                    .arg(esito)
                                    .arg(row.punteggio));
    row.set = n == oldColumns ? builtIn : typed(fields.at(ResultRow::setColumn).trimmed());
    if (row.set.isEmpty()) {
        out.error = QStringLiteral("manca il nome delle domande usate; non contata");
        return out;
    }
    out.row = std::move(row);
    return out;
}

bool isHeader(const QStringList &fields)
{
    return !fields.isEmpty() && fields.first().trimmed() == u"Data e ora";
}

// What makes two rows the same test: every value they hold, however a
// spreadsheet wrote it.
QString identity(const Row &r)
{
    QString key = r.when.isValid() ? r.when.toString(Qt::ISODate) : QString();
    key += u'\x1f' + r.cognome + u'\x1f' + r.nome + u'\x1f' + r.provenienza + u'\x1f'
            + QString::number(r.punteggio) + u'\x1f' + (r.scaduto ? u'T' : u'F') + u'\x1f' + r.set;
    for (const Answer &a : r.answers)
        key += u'\x1f' + QString::number(a.question) + u':' + QString::number(a.letter);
    return key;
}
} // namespace

QString Notice::message() const
{
    if (line == 0)
        return QStringLiteral("%1: %2").arg(shown(file), text);
    return QStringLiteral("%1, riga %2: %3").arg(shown(file)).arg(line).arg(text);
}

void add(Reading &into, const QString &path, const QByteArray &bytes)
{
    auto notice = [&](int line, const QString &text, bool error) {
        into.notices.append({path, line, text, error});
    };
    const CsvRecords::Text decoded = CsvRecords::decode(bytes);
    // Nothing, or only the byte-order mark and blanks.
    if (decoded.text.trimmed().isEmpty()) {
        notice(0, QStringLiteral("il file è vuoto"), true);
        return;
    }
    if (decoded.windows1252)
        notice(0,
               QStringLiteral("il file non è in UTF-8 (salvato da un foglio di calcolo?): letto come "
                              "Windows-1252"),
               false);
    const QStringView text(decoded.text);
    const QChar sep = CsvRecords::separator(text.left(text.indexOf(u'\n')));
    if (sep != u';')
        notice(0,
               QStringLiteral("i campi sono separati da «%1» invece che da «;» (salvato da un foglio di "
                              "calcolo?): letto lo stesso")
                       .arg(sep == u'\t' ? QStringLiteral("tabulazione") : QString(sep)),
               false);
    // A name or an origin with a line break in it is a row of this program's
    // only when its fields come out right.
    const QList<CsvRecords::Record> records = CsvRecords::split(decoded.text, sep, [](const QStringList &f) {
        return rowWidth(f.size());
    });
    qsizetype first = 0;
    if (!records.isEmpty() && isHeader(records.first().fields)) {
        first = 1;
    } else if (records.isEmpty() || !readTime(records.first().fields.value(0)).isValid()) {
        notice(0,
               QStringLiteral("non è un file dei risultati di Quiz Informatica (la prima riga non è "
                              "l'intestazione «Data e ora;Cognome;…»); non letto"),
               true);
        return;
    } else {
        notice(1, QStringLiteral("manca la riga d'intestazione: le righe sono lette lo stesso"), false);
    }
    if (first == records.size()) {
        notice(0, QStringLiteral("c'è solo l'intestazione, nessun test"), false);
        return;
    }
    for (qsizetype i = first; i < records.size(); ++i) {
        const CsvRecords::Record &record = records.at(i);
        // A header again: files joined one after the other.
        if (isHeader(record.fields))
            continue;
        Parsed parsed = parseRow(record);
        for (const QString &w : parsed.warnings)
            notice(record.line, w, false);
        if (!parsed.row) {
            notice(record.line, parsed.error, true);
            ++into.rowsLeftOut;
            continue;
        }
        parsed.row->file = path;
        parsed.row->line = record.line;
        into.rows.append(*std::move(parsed.row));
    }
}

void finish(Reading &reading)
{
    QHash<QString, qsizetype> seen;
    // Copies counted by the file they are in and the file first holding them.
    QMap<std::pair<QString, QString>, int> copiesOf;
    QList<Row> once;
    once.reserve(reading.rows.size());
    for (Row &row : reading.rows) {
        const QString key = identity(row);
        const auto found = seen.constFind(key);
        if (found != seen.cend()) {
            ++copiesOf[{row.file, once.at(*found).file}];
            ++reading.copies;
            continue;
        }
        seen.insert(key, once.size());
        once.append(std::move(row));
    }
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
    std::stable_sort(once.begin(), once.end(), [](const Row &a, const Row &b) {
        if (a.when.isValid() != b.when.isValid())
            return a.when.isValid();
        return a.when < b.when;
    });
    reading.rows = std::move(once);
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
        add(reading, path, file.readAll());
    }
    finish(reading);
    return reading;
}

} // namespace ResultsReader
