// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"
#include "core/module1.h"
#include "guidedocument.h"
#include "platform/fonts.h"
#include "platform/language.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/fakeservices.h"
#include "widgets/captionlabel.h"
#include "widgets/captionlayout.h"
#include "widgets/guidebox.h"
#include "widgets/messagebox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QString guideFile = QStringLiteral(u"Guida all\u2019uso del Test.pps");

// Types `text` key by key; QTest::keyClicks knows only ASCII keys, and
// names hold accented letters.
void type(QWidget *box, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
} // namespace

class TestRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void controlsAsLaidOut_data();
    void controlsAsLaidOut();
    void frame_lavenderWithItsCaption();
    void stackingAndTabOrder();
    void guideBox_holdsTheLink();

    void inizia_data();
    void inizia();
    void inizia_byAccessKeyButNotByEnter();
    void emptyNames_realMessageBox();
    void secondVisit_clearsTheBoxes();
    void guideBox_opensTheDocumentAndChangesNothing_data();
    void guideBox_opensTheDocumentAndChangesNothing();

private:
    Screen *dati() const { return m_flow->screen(ScreenId::Dati); }
    template<typename T>
    T *control(const char *name) const
    {
        return dati()->findChild<T *>(QLatin1StringView(name));
    }
    QLineEdit *box(const char *name) const { return control<QLineEdit>(name); }
    // The cover's "Avanti", as the candidate reaches the screen.
    void arrive()
    {
        m_flow->screen(ScreenId::Copertina)->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
        QVERIFY(dati() && dati()->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(dati()));
    }
    void build(Services &services)
    {
        m_program.reset();
        m_program = std::make_unique<Program>(services, Program::Guard::Off);
        m_state = &m_program->state();
        m_flow = &m_program->flow();
        // The previous candidate's names, which a registration replaces.
        m_state->cognome = QStringLiteral("VERDI");
        m_state->nome = QStringLiteral("GIUSEPPE");
        m_flow->show(ScreenId::Copertina);
    }

    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<Program> m_program;
    Module1 *m_state = nullptr;
    ScreenFlow *m_flow = nullptr;
};

void TestRegistration::initTestCase()
{
    Fonts::install();
    Language::install();
}

void TestRegistration::init()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_fakes = std::make_unique<FakeServices>();
    build(m_fakes->services);
    arrive();
}

void TestRegistration::cleanup()
{
    m_program.reset();
}

void TestRegistration::controlsAsLaidOut_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("handwriting"); // else MS Sans Serif, not bold
    QTest::addColumn<bool>("centred");
    auto row = [](const char *name, const char *parent, QRect twips, const char *text, qreal points,
                  bool handwriting = false, bool centred = false) {
        QTest::newRow(name) << QString::fromLatin1(parent) << twips << QString::fromLatin1(text) << points
                            << handwriting << centred;
    };
    row("Label6", "frmdati", {1560, 120, 2895, 615}, "TEST", 36, true, true);
    row("Label5", "frmdati", {4320, 120, 3975, 735}, "Informatica", 36, true, true);
    row("Frame1", "frmdati", {720, 2040, 6855, 3255}, "Registrazione", 12);
    row("Label1", "Frame1", {120, 600, 1335, 375}, "Cognome", 9.75);
    row("txtcognome", "Frame1", {1920, 600, 4575, 375}, "", 8);
    row("Label2", "Frame1", {120, 1440, 1335, 375}, "Nome", 9.75);
    row("txtnome", "Frame1", {1920, 1440, 4575, 375}, "", 8);
    row("Label4", "Frame1", {120, 2280, 1335, 375}, "Provenienza", 9.75);
    row("txtprovenienza", "Frame1", {1920, 2280, 4575, 375}, "", 8);
    row("Label7", "frmdati", {240, 6120, 3135, 855},
        "Fare doppio click nel riquadro al lato per avviare una guida sul test", 12, false, true);
    row("OLE1", "frmdati", {3480, 5880, 1695, 1215}, "", 8);
    row("Image2", "frmdati", {4080, 6000, 465, 480}, "", 8);
    row("cmdavanti", "frmdati", {7800, 6360, 1335, 615}, "&Inizia il Test", 8);
}

void TestRegistration::controlsAsLaidOut()
{
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    QFETCH(qreal, points);
    QFETCH(bool, handwriting);
    QFETCH(bool, centred);

    auto *w = dati()->findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    const QFontInfo font(w->font());
    QCOMPARE(font.family(),
             handwriting ? QStringLiteral("Dancing Script") : QStringLiteral("Liberation Sans"));
    QCOMPARE(w->font().pointSizeF(), points);
    QCOMPARE(font.bold(), handwriting);

    if (auto *b = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(b->text(), text);
        QVERIFY(!b->isDefault() && !b->autoDefault());
    } else if (auto *l = qobject_cast<CaptionLabel *>(w)) {
        QCOMPARE(l->caption(), text);
        QCOMPARE(l->backStyle(), int(CaptionLabel::Transparent));
        QCOMPARE(l->alignment(), centred ? CaptionLabel::Alignment::Centre : CaptionLabel::Alignment::Left);
        // The text, wrapped at blanks, fits the label: the large handwriting
        // on one line, the others within the label's height.
        const QStringList lines = l->lines();
        QCOMPARE(lines.join(u' '), text);
        if (handwriting)
            QCOMPARE(lines.size(), 1);
        else
            QVERIFY(lines.size() * CaptionLayout::linePitch(QFontMetricsF(l->font(), l)) <= l->height());
    } else if (auto *t = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(t->maxLength(), QLineEdit().maxLength());
        QVERIFY(!t->isReadOnly());
        QCOMPARE(t->echoMode(), QLineEdit::Normal);
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        QCOMPARE(g->title(), text);
    } else if (auto *picture = qobject_cast<QLabel *>(w)) {
        QCOMPARE(picture->pixmap().size(), QSize(31, 32));
        QVERIFY(!picture->hasScaledContents());
    }
}

void TestRegistration::frame_lavenderWithItsCaption()
{
    auto *frame = control<QGroupBox>("Frame1");
    QVERIFY(frame->autoFillBackground());
    QCOMPARE(frame->palette().color(QPalette::Window), QColor(192, 192, 255));
    // Inside the frame, between its labels and boxes, the lavender shows.
    const QImage shot = dati()->grab().toImage();
    const QPoint inside = frame->mapTo(dati(), QPoint(110, 35));
    QCOMPARE(shot.pixelColor(inside), QColor(192, 192, 255));
}

void TestRegistration::stackingAndTabOrder()
{
    auto widgets = [](QWidget *parent) {
        QStringList names;
        for (QObject *child : parent->children()) {
            if (child->isWidgetType())
                names.append(child->objectName());
        }
        return names;
    };
    QCOMPARE(widgets(dati()),
             (QStringList{"Image1", "cmdavanti", "Image2", "OLE1", "Label7", "Frame1", "Label5", "Label6"}));
    QCOMPARE(widgets(control<QWidget>("Frame1")),
             (QStringList{"txtprovenienza", "Label4", "txtnome", "Label2", "txtcognome", "Label1"}));
    // The guide box lies over its icon picture and takes its clicks.
    const QRect icon = control<QWidget>("Image2")->geometry();
    QCOMPARE(dati()->childAt(icon.center()), control<QWidget>("OLE1"));

    QCOMPARE(QApplication::focusWidget(), box("txtcognome"));
    const QStringList order{"txtnome", "txtprovenienza", "cmdavanti", "OLE1", "txtcognome"};
    for (const QString &next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void TestRegistration::guideBox_holdsTheLink()
{
    auto *guide = control<GuideBox>("OLE1");
    QCOMPARE(guide->link().className, QStringLiteral("PowerPoint.Show.8"));
    QCOMPARE(guide->link().captionLines,
             (QStringList{QStringLiteral(u"Guida all\u2019uso del "), "Test.pps"}));
    // By default the guide's path ends in its file name with the
    // typographic apostrophe, which no step of the build may alter.
    const QString path = guide->link().path;
#if QUIZ_GUIDE_DOCUMENT_IS_DEFAULT
#ifdef Q_OS_WIN
    QCOMPARE(path, QStringLiteral("C:\\GuidaAlQuellora\\") + guideFile);
#else
    QVERIFY2(QFileInfo(path).isAbsolute(), qPrintable(path));
    QVERIFY2(path.endsWith(QStringLiteral("/share/quiz-informatica/") + guideFile), qPrintable(path));
#endif
#endif
}

void TestRegistration::inizia_data()
{
    QTest::addColumn<QString>("cognome");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("provenienza");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("storedCognome");
    QTest::addColumn<QString>("storedNome");
    QTest::addRow("surname only") << "rossi"
                                  << ""
                                  << "" << false << "ROSSI"
                                  << "";
    QTest::addRow("name only") << ""
                               << "Mario"
                               << "Roma" << false << ""
                               << "MARIO";
    QTest::addRow("surname of blanks") << "   "
                                       << ""
                                       << "" << false << "   "
                                       << "";
    QTest::addRow("accented, mixed case")
            << QStringLiteral(u"dell'Acqua Nicol\u00f2") << QStringLiteral(u"Maria \u00e0 e\u00e8") << "Bari"
            << false << QStringLiteral(u"DELL'ACQUA NICOL\u00d2") << QStringLiteral(u"MARIA \u00c0 E\u00c8");
    QTest::addRow("both empty, origin typed") << ""
                                              << ""
                                              << "Milano" << true << "VERDI"
                                              << "GIUSEPPE";
}

void TestRegistration::inizia()
{
    QFETCH(QString, cognome);
    QFETCH(QString, nome);
    QFETCH(QString, provenienza);
    QFETCH(bool, refused);
    QFETCH(QString, storedCognome);
    QFETCH(QString, storedNome);

    type(box("txtcognome"), cognome);
    type(box("txtnome"), nome);
    type(box("txtprovenienza"), provenienza);
    QCOMPARE(box("txtcognome")->text(), cognome);
    QCOMPARE(box("txtprovenienza")->text(), provenienza);
    if (refused)
        m_fakes->messages.answerNext(MessageBoxes::Ok);
    QTest::mouseClick(control<QPushButton>("cmdavanti"), Qt::LeftButton);

    QCOMPARE(m_state->cognome, storedCognome);
    QCOMPARE(m_state->nome, storedNome);
    if (refused) {
        QCOMPARE(m_fakes->messages.shown().size(), 1);
        const ScriptedMessageBoxes::Shown &shown = m_fakes->messages.shown().first();
        QCOMPARE(shown.text, QStringLiteral("Inserisci i tuoi dati."));
        QCOMPARE(shown.title, QStringLiteral("Dati"));
        QCOMPARE(shown.flags, 64);
        QVERIFY(dati()->isVisible());
        QVERIFY(!m_flow->isLoaded(ScreenId::Test));
        QCOMPARE(QApplication::focusWidget(), box("txtcognome"));
        QCOMPARE(box("txtprovenienza")->text(), provenienza);
    } else {
        QVERIFY(m_fakes->messages.shown().isEmpty());
        QVERIFY(m_flow->isLoaded(ScreenId::Test));
        QVERIFY(m_flow->screen(ScreenId::Test)->isVisible());
        QVERIFY(!dati()->isVisible());
        // Hidden, the screen keeps what was typed.
        QCOMPARE(box("txtcognome")->text(), cognome);
        QCOMPARE(box("txtnome")->text(), nome);
    }
}

void TestRegistration::inizia_byAccessKeyButNotByEnter()
{
    QTest::keyClicks(box("txtcognome"), QStringLiteral("Bianchi"));
    for (const char *name : {"txtcognome", "txtnome", "txtprovenienza"}) {
        box(name)->setFocus();
        QTest::keyClick(box(name), Qt::Key_Return);
        QTest::keyClick(box(name), Qt::Key_Enter, Qt::KeypadModifier);
    }
    QTest::qWait(50);
    QVERIFY(!m_flow->isLoaded(ScreenId::Test));
    QVERIFY(dati()->isVisible());
    QCOMPARE(m_state->cognome, QStringLiteral("VERDI"));

    QTest::keyClick(dati(), Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(m_flow->isLoaded(ScreenId::Test));
    QCOMPARE(m_state->cognome, QStringLiteral("BIANCHI"));
    QVERIFY(!dati()->isVisible());
}

// The real box, answered from the keyboard while it is open: its title,
// text, icon and one button "OK"; closing it runs no activation, so
// everything typed stays.
void TestRegistration::emptyNames_realMessageBox()
{
    QtMessageBoxes real;
    Services services{real, m_fakes->random, m_fakes->documents, m_fakes->results};
    build(services);
    arrive();
    QTest::keyClicks(box("txtprovenienza"), QStringLiteral("Torino"));

    QString title, text;
    QStringList buttons;
    int icon = -1;
    QTimer::singleShot(0, this, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(shown);
        title = shown->windowTitle();
        text = shown->text();
        icon = shown->icon();
        for (QAbstractButton *b : shown->buttons())
            buttons.append(b->text());
        QTest::keyClick(shown, Qt::Key_Return);
    });
    QTest::mouseClick(control<QPushButton>("cmdavanti"), Qt::LeftButton);

    QCOMPARE(title, QStringLiteral("Dati"));
    QCOMPARE(text, QStringLiteral("Inserisci i tuoi dati."));
    QCOMPARE(icon, int(QMessageBox::Information));
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(!m_flow->isLoaded(ScreenId::Test));
    // The window manager gives the activation back to the screen; the
    // offscreen platform has none, so the focus is checked within the screen.
    QCOMPARE(dati()->focusWidget(), box("txtcognome"));
    QCOMPARE(box("txtprovenienza")->text(), QStringLiteral("Torino"));
    QCOMPARE(m_state->cognome, QStringLiteral("VERDI"));
    m_program.reset(); // before the boxes it was built with go
}

// After a test and the result, the cover shows the same screen again,
// emptied, with the cursor in the surname box.
void TestRegistration::secondVisit_clearsTheBoxes()
{
    Screen *first = dati();
    QTest::keyClicks(box("txtcognome"), QStringLiteral("Rossi"));
    QTest::keyClicks(box("txtnome"), QStringLiteral("Anna"));
    QTest::keyClicks(box("txtprovenienza"), QStringLiteral("Como"));
    control<QPushButton>("cmdavanti")->click();
    QVERIFY(m_flow->isLoaded(ScreenId::Test));
    m_flow->show(ScreenId::Copertina);
    m_flow->unload(ScreenId::Test);

    arrive();
    QCOMPARE(dati(), first);
    for (const char *name : {"txtcognome", "txtnome", "txtprovenienza"})
        QVERIFY2(box(name)->text().isEmpty(), name);
    QTRY_COMPARE(QApplication::focusWidget(), box("txtcognome"));
    QCOMPARE(m_state->cognome, QStringLiteral("ROSSI"));
}

void TestRegistration::guideBox_opensTheDocumentAndChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("double-click on the icon") << "double-click";
    QTest::addRow("Enter") << "Enter";
    QTest::addRow("Space") << "Space";
    QTest::addRow("a screen reader's press") << "reader";
}

void TestRegistration::guideBox_opensTheDocumentAndChangesNothing()
{
    QFETCH(QString, how);
    auto *guide = control<GuideBox>("OLE1");
    QTest::keyClicks(box("txtcognome"), QStringLiteral("Neri"));
    QTest::keyClicks(box("txtprovenienza"), QStringLiteral("Lecce"));
    QWidget *focused = QApplication::focusWidget();
    QCOMPARE(focused, box("txtcognome"));
    if (how == QStringLiteral("double-click")) {
        const QPoint icon = guide->mapFromParent(control<QWidget>("Image2")->geometry().center());
        QTest::mouseDClick(guide, Qt::LeftButton, {}, icon);
    } else if (how == QStringLiteral("reader")) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(guide);
        QCOMPARE(reader->role(), QAccessible::Button);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral(u"Guida all\u2019uso del Test.pps"));
        reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        guide->setFocus(Qt::TabFocusReason);
        focused = guide;
        QTest::keyClick(guide, how == QStringLiteral("Enter") ? Qt::Key_Return : Qt::Key_Space);
    }
    QCOMPARE(m_fakes->documents.opened(), QStringList{guide->link().path});

    // The user comes back from the slide show: nothing has moved.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    dati()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dati()));
    QVERIFY(dati()->isVisible());
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(box("txtcognome")->text(), QStringLiteral("Neri"));
    QCOMPARE(box("txtprovenienza")->text(), QStringLiteral("Lecce"));
    QVERIFY(!m_flow->isLoaded(ScreenId::Test));
    QCOMPARE(m_state->cognome, QStringLiteral("VERDI"));
}

QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
