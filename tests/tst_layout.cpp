// SPDX-License-Identifier: GPL-3.0-or-later
// The four screens as laid out: every control where its screen's table puts
// it, in its face and look, and each screen's stacking and tab order.
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/answering.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"
#include "widgets/captionlayout.h"
#include "widgets/messagebox.h"
#include "support/rulestexts.h"

#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <tuple>

// Checks the screens as they really come up against tables of expected values. Two data functions
// build the tables, and Qt Test runs the matching test once per row. That test calls reach to
// bring the row's screen on view, then looks controls up by object name through the GuiTest
// fixture. A Laid row covers one control: place, parent, font and caption. The second table covers
// a whole screen or frame, so its lists must change when a control is added or restacked. ScreenId
// and Laid are metatypes because they travel through test columns.
Q_DECLARE_METATYPE(ScreenId)

namespace {
// Families as QFontInfo reports them after matching, not as a caller asks for them: a request for
// Arial comes back as Liberation Sans.
const QString sans = QStringLiteral("Liberation Sans");
const QString handwriting = QStringLiteral("Dancing Script");
const QColor lavender(192, 192, 255);

// The form each screen is, as its rows are tagged.
const char *form(ScreenId id)
{
    switch (id) {
    case ScreenId::Copertina:
        return "frmcopertina";
    case ScreenId::Dati:
        return "frmdati";
    case ScreenId::Test:
        return "frmtest";
    case ScreenId::Risultato:
        return "frmrisultato";
    }
    // Reached only by a value outside the four cases; the row tag's %s then still gets a string.
    return "?";
}

// One line of a screen's table of controls, and what its look must be.
struct Laid
{
    // The rows use designated initializers, which must name fields in the order declared here.
    // Moving a field breaks the rows that name it, and a field left out keeps the default given
    // here.
    ScreenId screen = ScreenId::Copertina;
    QString name{};
    // Relative to the parent, as QWidget::geometry is: inside Frame1 the positions count from the
    // frame's corner, not the screen's.
    QRect twips{};
    // The caption, title or button text; null where the draw decides it.
    QString text{};
    // Empty for the screen itself.
    QString parent{};
    // Empty where the font is not the control's to show.
    QString face = sans;
    // The size asked for, compared with the widget's own font and not with the matched one.
    qreal points = 8;
    bool bold = false;
    bool centred = false;
    bool border = false;
    // How the caption's lines sit: on one line, within the label's height.
    bool oneLine = false;
    // Lines times line pitch must not exceed the height inside the border. Both this and oneLine
    // also ask that the lines, joined again, give the whole caption.
    bool fits = false;
    // A label's fill, where it has one of its own.
    QColor fill{};
    // A picture's own size, shown unscaled.
    QSize picture{};
};
} // namespace

// The macro specialises a Qt template, so it has to stand outside the unnamed namespace, whose
// names are still visible here.
Q_DECLARE_METATYPE(Laid)

class TestLayout : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: the one ending in _data runs first and fills the rows for
    // the other.
    void controlsAsLaidOut_data();
    void controlsAsLaidOut();
    void stackingAndTabOrder_data();
    void stackingAndTabOrder();

private:
    // Kept out of the slots, or Qt Test would take it for a test of its own.
    void reach(ScreenId id);
};

// Brings screen `id` on view as a candidate meets it; the result is of a
// test all right, by ROSSI MARIO.
void TestLayout::reach(ScreenId id)
{
    switch (id) {
    // No step is needed: the check at the end expects the cover to be on view already.
    case ScreenId::Copertina:
        break;
    case ScreenId::Dati:
        // Goes through the cover's own button, so its click handler takes part in opening the
        // screen.
        control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
        break;
    case ScreenId::Test:
    case ScreenId::Risultato:
        // Registration is bypassed by writing the names straight into the state. They are set
        // before the test is shown, and the expected result text contains them.
        state().cognome = QStringLiteral("ROSSI");
        state().nome = QStringLiteral("MARIO");
        flow().show(ScreenId::Test);
        flow().hide(ScreenId::Copertina);
        // The result is reached by answering the whole test. The callback queues one Yes in the
        // fake message boxes whenever allRight calls it, so no real box opens to block the run.
        if (id == ScreenId::Risultato)
            Answering::allRight(*test(), state(), [this] { fakes().messages.answerNext(MessageBoxes::Yes); });
        break;
    }
    QVERIFY(screen(id) && screen(id)->isVisible());
}

void TestLayout::controlsAsLaidOut_data()
{
    QTest::addColumn<Laid>("laid");
    const auto row = [](const Laid &laid) {
        QTest::addRow("%s/%s", form(laid.screen), qPrintable(laid.name)) << laid;
    };
    const ScreenId cover = ScreenId::Copertina;
    const ScreenId dati = ScreenId::Dati;
    const ScreenId test = ScreenId::Test;
    const ScreenId result = ScreenId::Risultato;
    const QString drawn; // the question and its answers
    const int tops[] = {1800, 2880, 3960, 5040};
    // clang-format off
    row({.screen = cover, .name = "cmdesci", .twips = {7800, 6480, 1335, 615}, .text = "&Esci"});
    row({.screen = cover, .name = "cmdavanti", .twips = {7800, 5760, 1335, 615}, .text = "&Avanti"});
    row({.screen = cover, .name = "Label2", .twips = {6600, 4320, 2895, 735}, .text = "Informatica",
         .face = handwriting, .points = 24, .bold = true, .centred = true, .oneLine = true});
    row({.screen = cover, .name = "Label1", .twips = {6600, 3480, 2895, 615}, .text = "TEST",
         .face = handwriting, .points = 26.25, .bold = true, .centred = true, .oneLine = true});
    row({.screen = cover, .name = "Image1", .twips = {0, 0, 9600, 7215}, .text = "", .face = {}});

    row({.screen = dati, .name = "Label6", .twips = {1560, 120, 2895, 615}, .text = "TEST",
         .face = handwriting, .points = 36, .bold = true, .centred = true, .oneLine = true});
    row({.screen = dati, .name = "Label5", .twips = {4320, 120, 3975, 735}, .text = "Informatica",
         .face = handwriting, .points = 36, .bold = true, .centred = true, .oneLine = true});
    row({.screen = dati, .name = "Frame1", .twips = {720, 2040, 6855, 3255}, .text = "Registrazione",
         .points = 12});
    for (auto [label, box, top, caption] : {std::tuple{"Label1", "txtcognome", 600, "Cognome"},
                                            std::tuple{"Label2", "txtnome", 1440, "Nome"},
                                            std::tuple{"Label4", "txtprovenienza", 2280, "Provenienza"}}) {
        row({.screen = dati, .name = label, .twips = {120, top, 1335, 375}, .text = caption,
             .parent = "Frame1", .points = 9.75, .fits = true});
        row({.screen = dati, .name = box, .twips = {1920, top, 4575, 375}, .text = "", .parent = "Frame1"});
    }
    row({.screen = dati, .name = "Label7", .twips = {240, 6120, 3135, 855},
         .text = "Fare doppio click nel riquadro al lato per avviare una guida sul test", .points = 12,
         .centred = true, .fits = true});
    row({.screen = dati, .name = "OLE1", .twips = {3480, 5880, 1695, 1215}, .text = ""});
    row({.screen = dati, .name = "Image2", .twips = {4080, 6000, 465, 480}, .text = "", .picture = {31, 32}});
    row({.screen = dati, .name = "cmdavanti", .twips = {7800, 6360, 1335, 615}, .text = "&Inizia il Test"});

    row({.screen = test, .name = "scorrimento", .twips = {2280, 6960, 4575, 495}, .face = {}});
    row({.screen = test, .name = "cmdconferma", .twips = {6840, 6120, 1215, 615}, .text = "&Conferma"});
    row({.screen = test, .name = "cmdannulla", .twips = {8160, 6120, 1215, 615}, .text = "&Annulla"});
    for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
        row({.screen = test, .name = QStringLiteral("cmdpulsante(%1)").arg(i),
             .twips = {360, tops[i], 975, 855}, .text = ""});
    }
    row({.screen = test, .name = "lbltempo", .twips = {1200, 6960, 975, 495}, .text = RulesTexts::fullTime(),
         .points = 12, .bold = true, .centred = true, .border = true, .oneLine = true, .fits = true});
    row({.screen = test, .name = "Label1", .twips = {120, 6960, 975, 495}, .text = "Tempo rimanente",
         .points = 9.75, .fits = true});
    for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
        row({.screen = test, .name = QStringLiteral("lblrisposta(%1)").arg(i),
             .twips = {1560, tops[i], 7815, 855}, .text = drawn, .points = 15.75, .border = true,
             .fill = lavender});
    }
    row({.screen = test, .name = "lbldomanda", .twips = {1440, 240, 8055, 1215}, .text = drawn,
         .points = 18});
    row({.screen = test, .name = "lblnumdom", .twips = {120, 240, 735, 375}, .text = RulesTexts::position(1),
         .points = 12.75, .centred = true, .border = true, .oneLine = true, .fits = true});

    row({.screen = result, .name = "lblrisultato", .twips = {120, 120, 9495, 3495},
         .text = "Bravo ROSSI MARIO hai superato il test. Ritira il tuo premio", .points = 24,
         .centred = true, .fits = true});
    row({.screen = result, .name = "Label1", .twips = {480, 4440, 1455, 375},
         .text = "Percentuale ottenuta", .fits = true});
    row({.screen = result, .name = "lblpercentuale", .twips = {2040, 4320, 1695, 495}, .text = "100,00%",
         .points = 18, .centred = true, .border = true, .oneLine = true, .fits = true});
    row({.screen = result, .name = "Label3", .twips = {480, 5280, 1455, 375},
         .text = QStringLiteral(u"N\u00B0 risposte esatte"), .fits = true});
    row({.screen = result, .name = "lblnumesatte", .twips = {2040, 5160, 1695, 495},
         .text = QString::number(TestRules::questionsPerTest),
         .points = 18, .centred = true, .border = true, .oneLine = true, .fits = true});
    row({.screen = result, .name = "cmdritorna", .twips = {7440, 6600, 1575, 615}, .text = "&Ritorna"});
    // clang-format on
}

void TestLayout::controlsAsLaidOut()
{
    QFETCH(Laid, laid);
    reach(laid.screen);
    Screen *s = screen(laid.screen);
    auto *w = control(laid.screen, laid.name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), laid.parent.isEmpty() ? s : control(laid.screen, laid.parent));
    const QRect &twips = laid.twips;
    QCOMPARE(w->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    if (!laid.face.isEmpty()) {
        const QFontInfo font(w->font());
        QCOMPARE(font.family(), laid.face);
        QCOMPARE(w->font().pointSizeF(), laid.points);
        QCOMPARE(w->font().bold(), laid.bold);
        QCOMPARE(font.bold(), laid.bold);
    }

    if (auto *b = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(b->text(), laid.text);
        QVERIFY(!b->isDefault() && !b->autoDefault());
    } else if (auto *l = qobject_cast<CaptionLabel *>(w)) {
        if (!laid.text.isNull())
            QCOMPARE(l->caption(), laid.text);
        QCOMPARE(l->backStyle(), int(CaptionLabel::Transparent));
        QCOMPARE(l->alignment(),
                 laid.centred ? CaptionLabel::Alignment::Centre : CaptionLabel::Alignment::Left);
        QCOMPARE(l->hasBorder(), laid.border);
        QCOMPARE(l->foreColour(), s->palette().color(QPalette::WindowText));
        if (laid.fill.isValid())
            QCOMPARE(l->backColour(), laid.fill);
        // Labels take no focus: the tab order is the other controls'.
        QCOMPARE(l->focusPolicy(), Qt::NoFocus);
        // The caption, wrapped at blanks, keeps every word.
        const QStringList lines = l->lines();
        if (laid.oneLine || laid.fits)
            QCOMPARE(lines.join(u' '), laid.text);
        if (laid.oneLine)
            QCOMPARE(lines.size(), 1);
        if (laid.fits)
            QVERIFY(lines.size() * CaptionLayout::linePitch(QFontMetricsF(l->font(), l))
                    <= l->textRect().height());
    } else if (auto *t = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(t->text(), laid.text);
        QCOMPARE(t->maxLength(), QLineEdit().maxLength());
        QVERIFY(!t->isReadOnly());
        QCOMPARE(t->echoMode(), QLineEdit::Normal);
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        QCOMPARE(g->title(), laid.text);
    } else if (auto *bar = qobject_cast<QProgressBar *>(w)) {
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), TestRules::minutes);
        QCOMPARE(bar->orientation(), Qt::Horizontal);
    } else {
        // A text in the table is on a control that shows it.
        QVERIFY2(laid.text.isEmpty(), w->metaObject()->className());
    }
    if (laid.picture.isValid()) {
        auto *picture = qobject_cast<QLabel *>(w);
        QVERIFY(picture);
        QCOMPARE(picture->pixmap().size(), laid.picture);
        QVERIFY(!picture->hasScaledContents());
    }
}

void TestLayout::stackingAndTabOrder_data()
{
    QTest::addColumn<ScreenId>("id");
    QTest::addColumn<QString>("container"); // empty for the screen itself
    QTest::addColumn<QStringList>("bottomToTop");
    // Where the focus starts, then where each Tab takes it; nothing for a
    // frame within a screen.
    QTest::addColumn<QStringList>("tabs");
    QTest::addRow("frmcopertina") << ScreenId::Copertina << QString()
                                  << QStringList{"Image1", "Label1", "Label2", "cmdavanti", "cmdesci"}
                                  << QStringList{"cmdavanti", "cmdesci", "cmdavanti"};
    // Image2 comes before OLE1, so OLE1 lies over the picture. The walk enters Frame1's text boxes
    // although they are not direct children of the screen.
    QTest::addRow("frmdati") << ScreenId::Dati << QString()
                             << QStringList{"Image1", "cmdavanti", "Image2", "OLE1",
                                            "Label7", "Frame1",    "Label5", "Label6"}
                             << QStringList{"txtcognome", "txtnome", "txtprovenienza",
                                            "cmdavanti",  "OLE1",    "txtcognome"};
    // The stacking runs opposite to the tab order, txtprovenienza lowest but last to get the
    // focus. The two orders are separate, and changing one does not change the other.
    QTest::addRow("frmdati/Frame1") << ScreenId::Dati << "Frame1"
                                    << QStringList{"txtprovenienza", "Label4",     "txtnome",
                                                   "Label2",         "txtcognome", "Label1"}
                                    << QStringList();
    // "Conferma", disabled until an answer is chosen, is not in the walk.
    QTest::addRow("frmtest") << ScreenId::Test << QString()
                             << QStringList{"Image1",         "lblnumdom",      "lbldomanda",
                                            "lblrisposta(0)", "lblrisposta(1)", "lblrisposta(2)",
                                            "lblrisposta(3)", "Label1",         "lbltempo",
                                            "cmdpulsante(0)", "cmdpulsante(1)", "cmdpulsante(2)",
                                            "cmdpulsante(3)", "cmdannulla",     "cmdconferma",
                                            "scorrimento"}
                             << QStringList{"cmdpulsante(0)", "cmdpulsante(1)", "cmdpulsante(2)",
                                            "cmdpulsante(3)", "cmdannulla",     "cmdpulsante(0)"};
    // The labels take no focus and carry no access key: the button alone
    // is in the tab order.
    QTest::addRow("frmrisultato") << ScreenId::Risultato << QString()
                                  << QStringList{"Image1",         "cmdritorna", "lblnumesatte", "Label3",
                                                 "lblpercentuale", "Label1",     "lblrisultato"}
                                  << QStringList{"cmdritorna", "cmdritorna"};
}

void TestLayout::stackingAndTabOrder()
{
    QFETCH(ScreenId, id);
    QFETCH(QString, container);
    QFETCH(QStringList, bottomToTop);
    QFETCH(QStringList, tabs);

    reach(id);
    QWidget *parent = container.isEmpty() ? screen(id) : control(id, container);
    QVERIFY(parent);
    QStringList stacked;
    // Qt keeps child widgets in stacking order, lowest first, and raise() or lower() moves them
    // within this list. Children that are not widgets, such as timers, are passed over; a widget
    // without a name adds an empty string and fails the comparison.
    for (QObject *child : parent->children()) {
        if (child->isWidgetType())
            stacked.append(child->objectName());
    }
    QCOMPARE(stacked, bottomToTop);

    if (tabs.isEmpty())
        return;
    // Until the window is active, QApplication::focusWidget() may be null and the Tab keys would
    // have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(screen(id)));
    // The first entry must have the focus before any key is pressed.
    QCOMPARE(QApplication::focusWidget(), control(id, tabs.first()));
    // Each list ends on the control it began with, so the last Tab proves that the walk closes. On
    // frmrisultato the single Tab has to come back to the same button.
    for (const QString &next : tabs.mid(1)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(id, next));
    }
}

// Supplies main with a QApplication. The moc include has to follow the class, because Q_OBJECT is
// used in a source file.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
