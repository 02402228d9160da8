// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/resultrow.h"

#include "core/module1.h"
#include "core/ordinerisposte.h"
#include "core/punteggio.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace ResultRow {

namespace {
const QChar separator = u';';
const QString lineEnd = QStringLiteral("\r\n");

QString joined(const QStringList &fields)
{
    return fields.join(separator) + lineEnd;
}

// The letter of the answer given at `posizione` in its question's own
// order (A the first answer of the bank's entry or of the file), whatever
// label it stood in: "Risposta B" is always the same text.
QString letter(const Module1 &quiz, int posizione)
{
    const qint16 risposta = quiz.rispostedate[posizione];
    if (risposta == -1)
        return QStringLiteral("saltata");
    return QString(QChar(u'A' + rispostaPropria(quiz, posizione, risposta)));
}
} // namespace

namespace {
QStringList headerFields()
{
    QStringList fields{QStringLiteral("Data e ora"),
                       QStringLiteral("Cognome"),
                       QStringLiteral("Nome"),
                       QStringLiteral("Provenienza"),
                       QStringLiteral("Esito"),
                       QStringLiteral("Punteggio"),
                       QStringLiteral("Percentuale (%)"),
                       QStringLiteral("Risposte esatte"),
                       QStringLiteral("Risposte errate"),
                       QStringLiteral("Risposte saltate"),
                       QStringLiteral("Fine del test"),
                       QStringLiteral("Minuti usati")};
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        fields.append(QStringLiteral("Domanda %1").arg(i));
        fields.append(QStringLiteral("Risposta %1").arg(i));
    }
    fields.append(QStringLiteral("Domande usate"));
    fields.append(QStringLiteral("Minuti del test"));
    fields.append(QStringLiteral("Interruzioni"));
    fields.append(QStringLiteral("Uscite dal test"));
    fields.append(QStringLiteral("Secondi fuori dal test"));
    return fields;
}
} // namespace

QString header()
{
    return joined(headerFields());
}

namespace {
// Whether a spreadsheet would take the typed text for something other than
// text: a formula (also behind blanks, which an import that trims spaces
// takes away), a number, date, time, fraction or percentage (text without
// any letter but with a digit: "1/2", "007", "12:30"), a truth value ("VERO" in an Italian
// spreadsheet, "TRUE" in an English one) or a number in scientific notation.
bool readAsValue(const QString &text)
{
    if (text.isEmpty())
        return false;
    // A tab or a carriage return in front hides a formula from some readers.
    if (text.front() == u'\t' || text.front() == u'\r')
        return true;
    const QString bare = text.trimmed();
    // Empty, or already begun with the apostrophe that keeps it text.
    if (bare.isEmpty() || bare.front() == u'\'')
        return false;
    switch (bare.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
        return true;
    default:
        break;
    }
    if (std::none_of(bare.cbegin(), bare.cend(), [](QChar c) { return c.isLetter(); })
        && std::any_of(bare.cbegin(), bare.cend(), [](QChar c) { return c.isDigit(); }))
        return true;
    static const QStringList truthValues{QStringLiteral("VERO"), QStringLiteral("FALSO"),
                                         QStringLiteral("TRUE"), QStringLiteral("FALSE")};
    if (truthValues.contains(bare, Qt::CaseInsensitive))
        return true;
    static const QRegularExpression scientific(QStringLiteral("^[0-9.,]+[eE][+-]?[0-9]+$"));
    return scientific.match(bare).hasMatch();
}

// A field is quoted when it holds any character that one of a spreadsheet's
// usual separators uses (the import may tick ',', ';' and tab at once), a
// quote or a line break.
bool needsQuotes(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == separator || c == u',' || c == u'\t' || c == u'"' || c == u'\r' || c == u'\n';
    });
}
} // namespace

QString field(const QString &text)
{
    QString out = text;
    if (readAsValue(out))
        out.prepend(u'\'');
    if (!needsQuotes(out))
        return out;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

namespace {
// The fields of one CSV line as field() and joined() write it; false for
// a quote left open or text after a closing quote.
bool split(const QString &line, QStringList &fields)
{
    fields = {QString()};
    bool quoted = false;
    bool closed = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted && c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
            fields.last() += c;
            ++i;
        } else if (c == u'"' && (quoted || fields.last().isEmpty())) {
            if (!quoted && closed)
                return false;
            quoted = !quoted;
            closed = !quoted;
        } else if (!quoted && c == separator) {
            fields.append(QString());
            closed = false;
        } else if (closed) {
            return false;
        } else {
            fields.last() += c;
        }
    }
    return !quoted;
}

bool typedColumn(qsizetype column)
{
    // Cognome, Nome, Provenienza; the question file's name, last.
    return (column >= 1 && column <= 3) || column == setColumn;
}

// What a spreadsheet runs as a formula; a negative number stays a number.
bool formula(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (text.front() == u'\t' || text.front() == u'\r')
        return true;
    const QString bare = text.trimmed();
    if (bare.isEmpty())
        return false;
    const QChar first = bare.front();
    if (first == u'=' || first == u'+' || first == u'@')
        return true;
    return first == u'-' && !(bare.size() > 1 && bare.at(1).isDigit());
}
} // namespace

QString guarded(const QString &line)
{
    QString text = line;
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    QStringList fields;
    if (!split(text, fields)) {
        text.replace(u'\r', u' ').replace(u'\n', u' ');
        return field(u'\'' + text) + lineEnd;
    }
    for (qsizetype c = 0; c < fields.size(); ++c) {
        QString value = fields.at(c);
        if (typedColumn(c))
            value = field(value);
        else if (formula(value))
            value = field(u'\'' + value);
        else if (needsQuotes(value))
            value = u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
        fields[c] = value;
    }
    return joined(fields);
}

QString timestamp(const QDateTime &when)
{
    const int offset = when.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? u'-' : u'+')
            + QStringLiteral("%1:%2")
                      .arg(minutes / 60, 2, 10, QChar(u'0'))
                      .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString endAnswered(int positions)
{
    return QStringLiteral("%1 domande").arg(positions);
}

std::optional<int> positionsOf(const QStringList &header)
{
    if (header.size() < fixedColumns || header.first().trimmed() != headerFields().first())
        return std::nullopt;
    int positions = 0;
    while (fixedColumns + 2 * positions + 1 < header.size()
           && header.at(fixedColumns + 2 * positions).trimmed()
                   == QStringLiteral("Domanda %1").arg(positions + 1))
        ++positions;
    return positions > 0 ? std::optional<int>(positions) : std::nullopt;
}

QString endByClock()
{
    return QStringLiteral("tempo scaduto");
}

QString endInterrupted()
{
    return QStringLiteral("interrotto");
}

namespace {
QString line(const Module1 &quiz, const Punteggio::Esito &esito, const QDateTime &when, bool closed)
{
    // The test ended at 0:00 when no minute is left; then only the positions
    // passed were answered in it, as the score counts them.
    const bool scaduto = !closed && quiz.minutirimasti == 0;
    const int passate = scaduto || closed ? quiz.domandesvolte : TestRules::questionsPerTest;
    const int esatte = qRound(esito.numesatte);
    // A skipped position scores nothing, so the score is the right answers'
    // marks and the wrong ones'.
    static_assert(TestRules::markSkipped == 0);
    const int errate = (TestRules::markRight * esatte - esito.punteggio) / -TestRules::markWrong;
    // The percentage as a plain number with the decimal comma, "76,00",
    // under a header that says it is one: a spreadsheet set to Italian reads
    // it as the number 76 whether its import splits at commas too (the field
    // is quoted, as every field with a comma) or not; "76,00%" would be cut
    // in two by the first and arrive as text with some settings.
    const QString percentuale = QLocale(QLocale::Italian, QLocale::Italy)
                                        .toString(Punteggio::percentuale(esito.punteggio), 'f', 2);

    // Only what candidates typed can hold a formula; the figures are ours,
    // and a score of -125 stays a number.
    QStringList fields{timestamp(when),
                       field(quiz.cognome),
                       field(quiz.nome),
                       field(quiz.provenienza.trimmed()),
                       esito.superato ? QStringLiteral("superato") : QStringLiteral("non superato"),
                       QString::number(esito.punteggio),
                       u'"' + percentuale + u'"',
                       QString::number(esatte),
                       QString::number(errate),
                       QString::number(passate - esatte - errate),
                       closed            ? endInterrupted()
                               : scaduto ? endByClock()
                                         : endAnswered(),
                       QString::number(quiz.minutitest - quiz.minutirimasti)};
    for (int i = 1; i <= TestRules::questionsPerTest; ++i) {
        if (i > passate) {
            // Not reached before 0:00.
            fields.append(QString());
            fields.append(QString());
            continue;
        }
        fields.append(QString::number(quiz.estratte[i]));
        fields.append(letter(quiz, i));
    }
    // "interne", or the staff's file by name and the start of its SHA-256.
    fields.append(field(quiz.banca.nome));
    fields.append(QString::number(quiz.minutitest));
    fields.append(QString::number(quiz.interruzioni));
    // Unknown, not none, where the window system does not say when the
    // candidate leaves.
    const auto seen = [](int count) { return count < 0 ? QString() : QString::number(count); };
    fields.append(seen(quiz.uscite));
    fields.append(seen(quiz.secondifuori));
    return joined(fields);
}
} // namespace

QString row(const Module1 &quiz, const Punteggio::Esito &esito, const QDateTime &when)
{
    return line(quiz, esito, when, false);
}

QString closedRow(const Module1 &quiz, const Punteggio::Esito &esito, const QDateTime &when)
{
    return line(quiz, esito, when, true);
}

} // namespace ResultRow
