// SPDX-License-Identifier: GPL-3.0-or-later
#include "reportpdf/reportpdf.h"

#include "core/punteggio.h"
#include "reportpdf/reportaway.h"
#include "reportpdf/reportcharts.h"
#include "reportpdf/reportoutput.h"
#include "reportpdf/reportpages.h"
#include "reportpdf/reporttext.h"

#include <QDir>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <cstdlib>

namespace ReportPdf {

namespace {
// Drawn at a resolution that keeps the hatching and the thin rules sharp
// on paper.
constexpr int resolution = 300;

// Made once, at the first call, and shared: figures are written the Italian way whatever the
// system's language, 12.5 as "12,5".
const QLocale &italian()
{
    static const QLocale locale(QLocale::Italian, QLocale::Italy);
    return locale;
}

// Rounded to `decimals` places: 66.666 gives "66,7" by default and "67" with none.
// ReportText::minus() has the last word on the text, as in score(), so that negative figures look
// alike in both.
QString number(double value, int decimals = 1)
{
    return ReportText::minus(italian().toString(value, 'f', decimals));
}

QString score(int value)
{
    return ReportText::minus(QString::number(value));
}

// An invalid time gives a dash rather than an empty cell.
QString when(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("—");
}

// The set is named in one of three ways: the literal "interne" is the program's own questions; a
// set in which hashOf() finds a hash is shown as its file and that hash; anything else is shown as
// it stands.
QString setTitle(const QString &set)
{
    if (set == u"interne")
        return QStringLiteral("Domande interne del programma");
    const QString hash = ReportStats::hashOf(set);
    return hash.isEmpty()
            ? QStringLiteral("Domande: %1").arg(set)
            : QStringLiteral("Domande del file %1 (SHA-256 %2…)").arg(ReportStats::fileOf(set), hash);
}

void heading(ReportPages &pages, const QString &text)
{
    // Room for the heading and the start of what follows is asked for together, before the first
    // gap, so that a heading does not stay alone at the bottom of a page. Of the 20 mm, the gaps
    // take 4.5.
    pages.need(20 * pages.millimetre());
    pages.skip(3 * pages.millimetre());
    pages.paragraph(text, pages.font(13, true));
    pages.skip(1.5 * pages.millimetre());
}

// A table of two columns, label and figure. The shares are percentages of the event's candidates,
// so `e.candidates` must be above zero.
void eventFigures(ReportPages &pages, const ReportStats::Event &e)
{
    const QFont plain = pages.font(10);
    const QList<ReportPages::Column> columns{{0.45}, {0.55}};
    // The count with its percentage: 2 of 3 candidates gives "2 (66,7%)". The 100.0 comes first to
    // keep the division out of whole numbers.
    auto share
            = [&e](int n) { return QStringLiteral("%1 (%2%)").arg(n).arg(number(100.0 * n / e.candidates)); };
    QList<QStringList> lines{
            {QStringLiteral("Periodo"), QStringLiteral("dal %1 al %2").arg(when(e.first), when(e.last))},
            {QStringLiteral("Candidati (test finiti)"), QString::number(e.candidates)},
            {QStringLiteral("Test superati"), share(e.passed)},
            {QStringLiteral("Test non superati"), share(e.candidates - e.passed)},
            {QStringLiteral("Finiti per tempo scaduto"), share(e.timedOut)},
            {QStringLiteral("Punteggio medio"),
             QStringLiteral("%1 su %2").arg(number(e.mean)).arg(e.maximum())},
            {QStringLiteral("Mediana"), number(e.median)},
            {QStringLiteral("Deviazione standard"),
             e.deviation ? number(*e.deviation) : QStringLiteral("— (un solo test)")},
            {QStringLiteral("Soglia per superare il test"),
             QStringLiteral("%1 punti (%2%)")
                     .arg(number(e.passMark()), number(100.0 * e.passMark() / e.maximum(), 0))},
    };
    // Position 5 is just after "Finiti per tempo scaduto" and before the mean, which keeps the
    // counts together. It is counted in the list above: a row added or taken away before that
    // point moves it.
    if (e.interrupted > 0)
        lines.insert(
                5, {QStringLiteral("Test interrotti (contati con le risposte date)"), share(e.interrupted)});
    for (const QStringList &l : lines)
        pages.row(columns, l, plain);
}

// What a test had that others did not: minutes other than the rules',
// interruptions, an end by a crash.
QString notes(const ResultsReader::Row &r)
{
    // Collected in a list so that the separator falls only between notes: an interrupted test with
    // two interruptions gives "interrotto; Interruzioni: 2", and a test with nothing to say an
    // empty cell.
    QStringList said;
    if (r.interrotto)
        said.append(QStringLiteral("interrotto"));
    // Zero minutes or fewer give no note, nor does the length the rules set.
    if (r.minutiTest > 0 && r.minutiTest != TestRules::minutes)
        said.append(QStringLiteral("Minuti del test: %1").arg(r.minutiTest));
    if (r.interruzioni > 0)
        said.append(QStringLiteral("Interruzioni: %1").arg(r.interruzioni));
    return said.join(QStringLiteral("; "));
}

// Takes `e.ranking` in the order it comes and does not sort it: equal scores have to be next to
// each other already, since the place is found by looking only at the row before.
void ranking(ReportPages &pages, const ReportStats::Event &e)
{
    heading(pages, QStringLiteral("Candidati in ordine di punteggio"));
    const QList<ReportPages::Column> columns{{0.05, true}, {0.17},       {0.14}, {0.19},
                                             {0.1, true},  {0.08, true}, {0.12}, {0.15}};
    const QStringList head{QStringLiteral("N."),          QStringLiteral("Cognome"),   QStringLiteral("Nome"),
                           QStringLiteral("Provenienza"), QStringLiteral("Punteggio"), QStringLiteral("%"),
                           QStringLiteral("Esito"),       QStringLiteral("Note")};
    pages.row(columns, head, pages.font(9, true), true);
    const QFont plain = pages.font(9);
    // Equal scores share their place, and the next score takes the place
    // after all of them (1, 2, 2, 4), as a ranking read out is heard.
    int place = 0;
    for (qsizetype i = 0; i < e.ranking.size(); ++i) {
        const ResultsReader::Row &r = e.ranking.at(i);
        // On a tie `place` is left as it was. Otherwise it is the row's position counted from 1:
        // with scores 30, 25, 25, 20 the last row has i = 3 and takes place 4, not 3.
        if (i == 0 || r.punteggio != e.ranking.at(i - 1).punteggio)
            place = int(i) + 1;
        // The percentage is of the row's own maximum, with two decimals where the other figures
        // have one.
        const QStringList cells{QString::number(place),
                                r.cognome,
                                r.nome,
                                r.provenienza,
                                score(r.punteggio),
                                number(100.0 * r.punteggio / r.maximum(), 2),
                                r.superato ? QStringLiteral("superato") : QStringLiteral("non superato"),
                                notes(r)};
        // Asked here, before row() does: row() would turn the page by itself, but without writing
        // the column heads again. The 2 mm of slack make this test give way first, so row() finds
        // its room.
        if (pages.y() + pages.rowHeight(columns, cells, plain) + 2 * pages.millimetre()
            > pages.area().bottom()) {
            pages.newPage();
            pages.row(columns, head, pages.font(9, true), true);
        }
        pages.row(columns, cells, plain);
    }
}

// A missing index is a dash, which keeps it apart from a real 0,0.
QString index(const std::optional<double> &value)
{
    return value ? number(*value) : QStringLiteral("—");
}

// One entry for each question: the row of figures, then its text and remarks in small type, then a
// thin line. An entry is measured before it is drawn, so that it goes to the next page as a whole,
// under repeated column heads.
void questions(ReportPages &pages, const ReportStats::Event &e)
{
    heading(pages, QStringLiteral("Le domande"));
    // The table follows in both cases; when the questions are not known, the reason takes the
    // place of the line that explains the asterisk.
    if (!e.questionsKnown)
        pages.paragraph(e.whyUnknown, pages.font(9, true));
    else
        pages.paragraph(QStringLiteral("Nelle colonne A, B, C e D c'è quante volte è stata scelta ciascuna "
                                       "risposta; il numero segnato con * è quello della risposta giusta."),
                        pages.font(9));
    pages.skip(2 * pages.millimetre());
    const QList<ReportPages::Column> columns{{0.07, true}, {0.09, true}, {0.11, true},
                                             {0.15, true}, {0.09, true}, {0.09, true},
                                             {0.09, true}, {0.09, true}, {0.11, true}};
    const QStringList head{
            QStringLiteral("Dom."),       QStringLiteral("Estratta"), QStringLiteral("Facilità"),
            QStringLiteral("Discrimin."), QStringLiteral("A"),        QStringLiteral("B"),
            QStringLiteral("C"),          QStringLiteral("D"),        QStringLiteral("Saltata")};
    const QFont bold = pages.font(9, true);
    const QFont plain = pages.font(9);
    const QFont small = pages.font(8);
    pages.row(columns, head, bold, true);
    for (const ReportStats::Question &q : e.questions) {
        // Gathers what goes under the row: the question's text, then the remarks, each on a line
        // of its own. The line break is added only when something is there already, so a question
        // without text does not start with a blank line.
        QString below = ReportText::plain(q.text);
        auto note = [&below](const QString &text) {
            below += (below.isEmpty() ? QString() : QStringLiteral("\n")) + text;
        };
        if (q.tooFew())
            note(QStringLiteral("Estratta meno di %1 volte: troppo poche per giudicare.")
                         .arg(ReportStats::drawsToJudge));
        if (!q.flags.isEmpty())
            note(QStringLiteral("Da rivedere: ") + q.flags.join(QStringLiteral("; ")) + u'.');
        // The font and the 0.9 of the width must stay the same as in the drawing below, or the
        // text would wrap differently from the height set aside for it.
        const double textHeight
                = below.isEmpty() ? 0 : pages.measure(below, small, pages.area().width() * 0.9);
        // The 14 mm stand for the row of figures and the line that closes the entry, whose heights
        // are not measured here. Without this test the row could stay at the bottom of one page
        // and its text go to the next.
        if (pages.y() + textHeight + 14 * pages.millimetre() > pages.area().bottom()) {
            pages.newPage();
            pages.row(columns, head, bold, true);
        }
        // Indices from too few draws are in brackets, as the notes written by reading() explain:
        // "(45,0)" instead of "45,0".
        QStringList cells{QString::number(q.number), QString::number(q.drawn),
                          q.tooFew() ? QStringLiteral("(%1)").arg(index(q.facility)) : index(q.facility),
                          q.tooFew() ? QStringLiteral("(%1)").arg(index(q.discrimination))
                                     : index(q.discrimination)};
        // `q.chosen` and `q.right` count the answers from zero, in the order of columns A to D:
        // with `right` at 2, the asterisk goes to the count under C.
        for (int i = 0; i < TestRules::answersPerQuestion; ++i)
            cells.append(QString::number(q.chosen[std::size_t(i)])
                         + (i == q.right ? QStringLiteral("*") : QString()));
        cells.append(QString::number(q.skipped));
        // Bold marks the questions that have flags; the reasons are in the small text under the
        // row.
        pages.row(columns, cells, !q.flags.isEmpty() ? bold : plain);
        if (!below.isEmpty()) {
            // The font is set inside the drawing because row() has just left its own in the
            // painter. The text starts 7% in, the share of the first column, so the question
            // numbers stand clear on the left.
            pages.block(textHeight, [&](const QRectF &r) {
                pages.painter().setFont(small);
                pages.painter().drawText(
                        QRectF(r.left() + r.width() * 0.07, r.top(), r.width() * 0.9, r.height()),
                        Qt::TextWordWrap, below);
            });
        }
        // The line is drawn half a millimetre below the entry and the skip is a whole one, which
        // leaves the other half between the line and the next row.
        pages.painter().setPen(QPen(Qt::black, 0.1 * pages.millimetre()));
        pages.painter().drawLine(QPointF(pages.area().left(), pages.y() + 0.5 * pages.millimetre()),
                                 QPointF(pages.area().right(), pages.y() + 0.5 * pages.millimetre()));
        pages.skip(1 * pages.millimetre());
    }
}

// The whole report of one set of questions: figures, histogram, ranking and the section by
// ReportAway, then the questions from a fresh page. It starts at the current y, so a page before
// it is up to the caller.
void oneSet(ReportPages &pages, const ReportStats::Event &e, bool several)
{
    // The number of questions is added only when it differs from the present rules, as happens
    // with rows written under other ones.
    const QString title = setTitle(e.set)
            + (e.positions != TestRules::questionsPerTest
                       ? QStringLiteral(", test di %1 domande (scritti da un programma con altre regole)")
                                 .arg(e.positions)
                       : QString());
    // With several sets the title is the heading, to tell them apart; with one, the heading is
    // general and the title goes in the line under it.
    heading(pages, several ? title : QStringLiteral("L'evento"));
    if (!several)
        pages.paragraph(title, pages.font(10));
    pages.skip(2 * pages.millimetre());
    eventFigures(pages, e);
    pages.skip(3 * pages.millimetre());
    // A block is never split: when 95 mm no longer fit, the histogram goes to the next page and
    // the space left stays blank.
    pages.block(95 * pages.millimetre(),
                [&](const QRectF &r) { ReportCharts::histogram(pages.painter(), r, e); });
    ranking(pages, e);
    ReportAway::section(pages, e.ranking);
    pages.newPage();
    // The chart is left out when the questions are not known; questions() then gives the reason at
    // the top of its table.
    if (e.questionsKnown)
        pages.block(110 * pages.millimetre(),
                    [&](const QRectF &r) { ReportCharts::indices(pages.painter(), r, e); });
    questions(pages, e);
}

// Closes the report: how to read the indices, then the repeated rows and the notices on the files.
// Marks and thresholds come from TestRules and ReportStats, so those figures in the text follow
// the constants; what is written out in words, such as "un terzo", does not.
void reading(ReportPages &pages, const Content &c)
{
    heading(pages, QStringLiteral("Come leggere gli indici"));
    const QFont plain = pages.font(9);
    const int right = TestRules::markRight;
    const int wrong = TestRules::markWrong;
    // The distance from a wrong answer to a right one, on which facility is spread from 0 to 100.
    const int range = right - wrong;
    // The formula takes the wrong mark away from the mean. When that mark is negative it is
    // printed as a plus and its absolute value: with marks of, say, 2 and −1 it reads "100 ×
    // (media + 1) / 3", and a skipped question worth 0 stands at 33,3%.
    pages.paragraph(
            QStringLiteral("Facilità: il punteggio medio ottenuto sulla domanda da chi l'ha ricevuta, "
                           "riportato sull'intervallo da %1 (risposta sbagliata) a %2 (risposta giusta): "
                           "100 × (media %3 %4) / %5. 0% tutti sbagliano, 100% tutti rispondono giusto; chi "
                           "salta la domanda prende %6 punti, a un terzo della strada tra chi sbaglia e chi "
                           "risponde giusto, e una domanda saltata da tutti sta al %7%.")
                    .arg(score(wrong), score(right), wrong < 0 ? QStringLiteral("+") : QStringLiteral("−"))
                    .arg(std::abs(wrong))
                    .arg(range)
                    .arg(TestRules::markSkipped)
                    .arg(number(100.0 * (TestRules::markSkipped - wrong) / range)),
            plain);
    pages.skip(pages.millimetre());
    pages.paragraph(
            QStringLiteral(
                    "Discriminazione: la correlazione, in percentuale, tra il punteggio sulla domanda e il "
                    "punteggio del resto del test (il totale meno quella domanda), sui test che l'hanno "
                    "estratta. Alta: la domanda la sbaglia soprattutto chi va male nel resto del test, come "
                    "deve essere. Sotto il %1%: la domanda distingue poco chi sa da chi non sa; negativa: la "
                    "sbagliano più spesso i candidati migliori, e va riletta (forse la risposta giusta non è "
                    "quella segnata).")
                    .arg(number(ReportStats::lowDiscrimination, 0)),
            plain);
    pages.skip(pages.millimetre());
    pages.paragraph(QStringLiteral("Le statistiche dei quiz di Moodle definiscono questi indici in un altro "
                                   "modo: la facilità come il punteggio medio sulla domanda diviso per il "
                                   "punteggio massimo, e la discriminazione come la correlazione con il "
                                   "punteggio dell'intero test, domanda compresa. Le cifre di questo "
                                   "rapporto non sono quindi le stesse di Moodle: escludere la domanda dal "
                                   "totale evita che la domanda si correli con sé stessa."),
                    plain);
    pages.skip(pages.millimetre());
    // These two thresholds are fractions and become percentages here, while `lowDiscrimination`,
    // used above, is a percentage already.
    pages.paragraph(QStringLiteral("Una domanda è da rivedere quando vi risponde giusto almeno il %1% o al "
                                   "più il %2% di chi la riceve, quando la discriminazione è bassa o "
                                   "negativa, o quando una risposta sbagliata è scelta più spesso di quella "
                                   "giusta. Con meno di %3 estrazioni gli indici (tra parentesi) sono troppo "
                                   "incerti per giudicare, e la domanda non è segnata da rivedere.")
                            .arg(number(100 * ReportStats::nearlyAllRight, 0),
                                 number(100 * ReportStats::nearlyNoneRight, 0))
                            .arg(ReportStats::drawsToJudge),
                    plain);
    if (c.copies > 0)
        pages.paragraph(
                QStringLiteral(
                        "Righe presenti più di una volta (in più file, o ripetute), contate una volta: %1.")
                        .arg(c.copies),
                plain);
    // The section is written even with no notices, so that the reader sees the files were looked
    // at and not that a part is absent.
    if (c.notices.isEmpty()) {
        heading(pages, QStringLiteral("Avvisi sui file"));
        pages.paragraph(QStringLiteral("Nessun problema nei file."), plain);
        return;
    }
    heading(pages, QStringLiteral("Avvisi sui file"));
    for (const ResultsReader::Notice &n : c.notices)
        pages.paragraph((n.error ? QStringLiteral("Errore. ") : QStringLiteral("Avviso. ")) + n.message(),
                        plain);
}

// Before any figure: each file given, with the tests it gave or why it was
// not read, so that a missing PC is seen before its candidates are missed.
void filesRead(ReportPages &pages, const Content &c)
{
    const QFont plain = pages.font(9);
    const QFont bold = pages.font(9, true);
    pages.skip(pages.millimetre());
    // An empty `problem` means the file was read. One that was not is in bold and says that its
    // tests are missing, so it stands out among the others.
    for (const FileRead &f : c.files) {
        const QString path = QDir::toNativeSeparators(f.path);
        if (f.problem.isEmpty())
            pages.paragraph(f.rows == 1 ? QStringLiteral("%1: 1 test contato.").arg(path)
                                        : QStringLiteral("%1: %2 test contati.").arg(path).arg(f.rows),
                            plain);
        else
            pages.paragraph(QStringLiteral("NON LETTO: %1: %2. I suoi test non sono in questo rapporto.")
                                    .arg(path, f.problem),
                            bold);
    }
    if (c.rowsLeftOut > 0)
        pages.paragraph(QStringLiteral("Righe non contate: %1, ciascuna con il suo motivo negli avvisi "
                                       "dell'ultima pagina.")
                                .arg(c.rowsLeftOut),
                        bold);
    pages.skip(pages.millimetre());
}
} // namespace

// Writes the whole report and returns true once it is at `path`. On failure it returns false with
// the reason in `*error`, which must point to a string and is left alone on success. What the path
// already holds is not looked at here: that judgement belongs to ReportOutput::check().
bool write(const QString &path, const Content &content, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in place only at commit(). On the returns
    // before that the new data is dropped and a report already at the path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    {
        // The inner braces end the painter and the writer before commit(), since both still refer
        // to the file. The painter is declared after the writer and so goes first.
        QPdfWriter writer(&file);
        // No margins here, because ReportPages keeps its own 15 mm: margins in both places would
        // add up.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        // Must come before ReportPages is made, which takes the millimetre and the page's size
        // from the device once, in its constructor.
        writer.setResolution(resolution);
        writer.setTitle(QStringLiteral("Quiz Informatica: rapporto dei risultati"));
        // The mark ReportOutput::isReport() looks for: without it the next report would be refused
        // at this path, as if the file were another program's PDF.
        writer.setCreator(ReportOutput::creator());
        QPainter painter;
        if (!painter.begin(&writer)) {
            *error = QStringLiteral("il PDF non si può cominciare");
            return false;
        }
        ReportPages pages(writer, painter, QStringLiteral("Quiz Informatica: rapporto dei risultati"));
        pages.paragraph(QStringLiteral("Rapporto dei risultati"), pages.font(18, true));
        filesRead(pages, content);
        const bool several = content.events.size() > 1;
        if (several)
            pages.paragraph(QStringLiteral("Le righe usano %1 insiemi di domande diversi: ciascuno ha il suo "
                                           "rapporto, senza mescolarli.")
                                    .arg(content.events.size()),
                            pages.font(10));
        for (qsizetype i = 0; i < content.events.size(); ++i) {
            // The first set goes on under the list of files; the later ones start a page of their
            // own.
            if (i > 0)
                pages.newPage();
            oneSet(pages, content.events[i], several);
        }
        // With no events the message and the closing notes share the first page, and the PDF is
        // still written, so that the notices say what was found. Otherwise the notes start a new
        // page.
        if (content.events.isEmpty())
            pages.paragraph(
                    QStringLiteral(
                            "Nessun test da riportare: nei file non c'è alcuna riga che si possa "
                            "leggere. Qui sopra i file letti; gli avvisi in fondo dicono che cosa vi si "
                            "è trovato."),
                    pages.font(11, true));
        else
            pages.newPage();
        reading(pages, content);
        // Before end(), because the last page's foot still needs a working painter.
        pages.finish();
        painter.end();
    }
    // Only here does the new file take the place of the old. A write that failed along the way, on
    // a full disk for example, shows up here, and the old file is kept.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace ReportPdf
