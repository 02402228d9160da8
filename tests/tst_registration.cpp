// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"
#include "core/module1.h"
#include "guidedocument.h"
#include "platform/fonts.h"
#include "platform/language.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "support/fakeservices.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"
#include "widgets/captionlayout.h"
#include "widgets/guidebox.h"
#include "widgets/messagebox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// The escape spells the typographic apostrophe independently of how the source file is encoded.
const QString guideFile = QStringLiteral(u"Guida all\u2019uso del Test.pps");

// Types `text` key by key; QTest::keyClicks knows only ASCII keys, and
// names hold accented letters.
void type(QWidget *box, const QString &text)
{
    // For Latin-1 letters the Qt key code equals the code point of the capital: ò gives U+00D2,
    // which is Key_Ograve. The text argument carries the letter as written, so its case survives.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
} // namespace

// Checks the registration screen as a candidate uses it: its look, the start of the test, the
// refusal of empty names and the guide document. A case begins in startCase(), which puts known
// names into the state and clicks through from the cover, so that afterwards the state shows
// whether a registration took place. Boxes and documents go to the fakes, whose records the cases
// read; emptyNames_realMessageBox() rebuilds the program to get a real box instead.
class TestRegistration : public GuiTest
{
    Q_OBJECT

public:
    // Makes the registration the screen on which control() looks when it is given just a name.
    TestRegistration()
        : GuiTest(ScreenId::Dati)
    {
    }

private Q_SLOTS:
    void frame_lavenderWithItsCaption();
    void guideBox_liesOverItsIconAndTakesItsClicks();
    void guideBox_holdsTheLink();

    void inizia_data();
    void inizia();
    void inizia_byAccessKeyButNotByEnter();
    void emptyNames_realMessageBox();
    void secondVisit_clearsTheBoxes();
    void guideBox_opensTheDocumentAndChangesNothing_data();
    void guideBox_opensTheDocumentAndChangesNothing();

private:
    // Looked up on each call, so it stays right after rebuild() has replaced the program.
    Screen *dati() const { return screen(ScreenId::Dati); }
    QLineEdit *box(const char *name) const { return control<QLineEdit>(name); }
    // The cover's "Avanti", as the candidate reaches the screen.
    void arrive()
    {
        // The screen is named because both the cover and the registration have a "cmdavanti".
        control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
        QVERIFY(dati() && dati()->isVisible());
        // QApplication::focusWidget() is null while no window of the program is active, and
        // several cases compare it.
        QVERIFY(QTest::qWaitForWindowActive(dati()));
    }
    // VERDI GIUSEPPE acts as a marker: a refused registration must leave it, while an accepted one
    // must replace both names, even with an empty one.
    void startCase() override
    {
        // The previous candidate's names, which a registration replaces.
        state().cognome = QStringLiteral("VERDI");
        state().nome = QStringLiteral("GIUSEPPE");
        arrive();
    }
};

void TestRegistration::frame_lavenderWithItsCaption()
{
    auto *frame = control<QGroupBox>("Frame1");
    // Without this flag Qt would not fill the widget with its palette colour, and the colour
    // compared next would not show.
    QVERIFY(frame->autoFillBackground());
    QCOMPARE(frame->palette().color(QPalette::Window), QColor(192, 192, 255));
    // Inside the frame, between its labels and boxes, the lavender shows.
    const QImage shot = dati()->grab().toImage();
    // A point in the frame's own coordinates that must stay clear of labels and boxes. It is
    // mapped to the screen because the picture is taken of the whole screen; widget and image
    // coordinates agree at a device pixel ratio of 1.
    const QPoint inside = frame->mapTo(dati(), QPoint(110, 35));
    QCOMPARE(shot.pixelColor(inside), QColor(192, 192, 255));
}

// The guide box lies over its icon picture and takes its clicks.
void TestRegistration::guideBox_liesOverItsIconAndTakesItsClicks()
{
    const QRect icon = control<QWidget>("Image2")->geometry();
    // childAt() returns the topmost child at a point, so this fails if the picture is raised above
    // the guide box or the box no longer covers its centre.
    QCOMPARE(dati()->childAt(icon.center()), control<QWidget>("OLE1"));
}

void TestRegistration::guideBox_holdsTheLink()
{
    auto *guide = control<GuideBox>("OLE1");
    QCOMPARE(guide->link().className, QStringLiteral("PowerPoint.Show.8"));
    // The blank at the end of the first line belongs to it: joined, the two lines give the file
    // name.
    QCOMPARE(guide->link().captionLines,
             (QStringList{QStringLiteral(u"Guida all\u2019uso del "), "Test.pps"}));
    // By default the guide's path ends in its file name with the
    // typographic apostrophe, which no step of the build may alter.
    const QString path = guide->link().path;
#if QUIZ_GUIDE_DOCUMENT_IS_DEFAULT
#ifdef Q_OS_WIN
    // On Windows the whole path is fixed. Elsewhere the leading folders depend on the
    // installation, so just an absolute path and its ending are required.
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
    // When true, the two stored columns hold the names from startCase(), because a refusal must
    // not touch the state.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("storedCognome");
    QTest::addColumn<QString>("storedNome");
    // One of the two names is enough, and the missing one is stored empty.
    QTest::addRow("surname only") << "rossi"
                                  << ""
                                  << "" << false << "ROSSI"
                                  << "";
    QTest::addRow("name only") << ""
                               << "Mario"
                               << "Roma" << false << ""
                               << "MARIO";
    // A name of blanks is a name typed: the test starts, with no name.
    QTest::addRow("surname of blanks") << "   "
                                       << ""
                                       << "" << false << ""
                                       << "";
    // Blanks at the ends are dropped from what is stored, while the box keeps them: " rossi  "
    // becomes "ROSSI".
    QTest::addRow("blanks around both names") << " rossi  "
                                              << "  anna"
                                              << " Roma " << false << "ROSSI"
                                              << "ANNA";
    // Two blanks between words stay two: "De  Luca" becomes "DE  LUCA".
    QTest::addRow("blanks inside a name kept") << "De  Luca"
                                               << "Anna Maria"
                                               << "" << false << "DE  LUCA"
                                               << "ANNA MARIA";
    // Capitals must work beyond ASCII: ò, U+00F2, is stored as Ò, U+00D2.
    QTest::addRow("accented, mixed case")
            << QStringLiteral(u"dell'Acqua Nicol\u00f2") << QStringLiteral(u"Maria \u00e0 e\u00e8") << "Bari"
            << false << QStringLiteral(u"DELL'ACQUA NICOL\u00d2") << QStringLiteral(u"MARIA \u00c0 E\u00c8");
    // The origin does not count as a name, so filling in that box alone is still refused.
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
    // Confirms that the typing arrived unchanged, so that a wrong stored name can be blamed on the
    // registration and not on the helper.
    QCOMPARE(box("txtcognome")->text(), cognome);
    QCOMPARE(box("txtprovenienza")->text(), provenienza);
    // Queued before the click, since the box opens and is answered inside it.
    if (refused)
        fakes().messages.answerNext(MessageBoxes::Ok);
    QTest::mouseClick(control<QPushButton>("cmdavanti"), Qt::LeftButton);

    QCOMPARE(state().cognome, storedCognome);
    QCOMPARE(state().nome, storedNome);
    if (refused) {
        QCOMPARE(fakes().messages.shown().size(), 1);
        const ScriptedMessageBoxes::Shown &shown = fakes().messages.shown().first();
        QCOMPARE(shown.text, QStringLiteral("Inserisci i tuoi dati."));
        QCOMPARE(shown.title, QStringLiteral("Dati"));
        QCOMPARE(shown.flags, 64);
        QVERIFY(dati()->isVisible());
        QVERIFY(!flow().isLoaded(ScreenId::Test));
        // The origin box was the last one typed in, so the refusal itself must have moved the
        // focus to the surname.
        QCOMPARE(QApplication::focusWidget(), box("txtcognome"));
        QCOMPARE(box("txtprovenienza")->text(), provenienza);
    } else {
        QVERIFY(fakes().messages.shown().isEmpty());
        QVERIFY(flow().isLoaded(ScreenId::Test));
        QVERIFY(flow().screen(ScreenId::Test)->isVisible());
        QVERIFY(!dati()->isVisible());
        // Hidden, the screen keeps what was typed.
        QCOMPARE(box("txtcognome")->text(), cognome);
        QCOMPARE(box("txtnome")->text(), nome);
    }
}

void TestRegistration::inizia_byAccessKeyButNotByEnter()
{
    // With a surname present, an Enter that did press the button would start the test instead of
    // being hidden behind a refusal.
    QTest::keyClicks(box("txtcognome"), QStringLiteral("Bianchi"));
    for (const char *name : {"txtcognome", "txtnome", "txtprovenienza"}) {
        box(name)->setFocus();
        QTest::keyClick(box(name), Qt::Key_Return);
        // The key on the numeric pad has its own key code and modifier, so it is tried apart from
        // Return.
        QTest::keyClick(box(name), Qt::Key_Enter, Qt::KeypadModifier);
    }
    // Gives a delayed button press time to take effect; checking at once could miss it.
    QTest::qWait(50);
    QVERIFY(!flow().isLoaded(ScreenId::Test));
    QVERIFY(dati()->isVisible());
    QCOMPARE(state().cognome, QStringLiteral("VERDI"));

    QTest::keyClick(dati(), Qt::Key_I, Qt::AltModifier);
    // The access key presses the button with a short delay, so the check is repeated until the
    // test is loaded.
    QTRY_VERIFY(flow().isLoaded(ScreenId::Test));
    QCOMPARE(state().cognome, QStringLiteral("BIANCHI"));
    QVERIFY(!dati()->isVisible());
}

// The real box, answered from the keyboard while it is open: its title,
// text, icon and one button "OK"; closing it runs no activation, so
// everything typed stays.
void TestRegistration::emptyNames_realMessageBox()
{
    // The rebuilt program starts with a new state, so the names and the way from the cover have to
    // be gone through again.
    rebuild(withRealBoxes());
    startCase();
    QTest::keyClicks(box("txtprovenienza"), QStringLiteral("Torino"));

    QString title, text;
    QStringList buttons;
    int icon = -1;
    // Set up before the click, because the click does not return while the box is open. The timer
    // fires inside the box's own event loop, reads the box and closes it.
    QTimer::singleShot(0, this, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(shown);
        // Copied out and compared after the click: a failed check in here would leave just this
        // function, not the test case.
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
    QVERIFY(!flow().isLoaded(ScreenId::Test));
    // The window manager gives the activation back to the screen; the
    // offscreen platform has none, so the focus is checked within the screen.
    QCOMPARE(dati()->focusWidget(), box("txtcognome"));
    QCOMPARE(box("txtprovenienza")->text(), QStringLiteral("Torino"));
    QCOMPARE(state().cognome, QStringLiteral("VERDI"));
}

// After a test and the result, the cover shows the same screen again,
// emptied, with the cursor in the surname box.
void TestRegistration::secondVisit_clearsTheBoxes()
{
    // Kept to prove below that the second visit shows the very same screen object, not a fresh one
    // that would be empty anyway.
    Screen *first = dati();
    QTest::keyClicks(box("txtcognome"), QStringLiteral("Rossi"));
    QTest::keyClicks(box("txtnome"), QStringLiteral("Anna"));
    QTest::keyClicks(box("txtprovenienza"), QStringLiteral("Como"));
    control<QPushButton>("cmdavanti")->click();
    QVERIFY(flow().isLoaded(ScreenId::Test));
    // Goes back to the cover directly, without a result screen. The cover is shown first, so a
    // screen is on view when the test is unloaded.
    flow().show(ScreenId::Copertina);
    flow().unload(ScreenId::Test);

    arrive();
    QCOMPARE(dati(), first);
    for (const char *name : {"txtcognome", "txtnome", "txtprovenienza"})
        QVERIFY2(box(name)->text().isEmpty(), name);
    QTRY_COMPARE(QApplication::focusWidget(), box("txtcognome"));
    // Emptying the boxes leaves the state alone: the earlier surname stays until the next
    // registration replaces it.
    QCOMPARE(state().cognome, QStringLiteral("ROSSI"));
}

void TestRegistration::guideBox_opensTheDocumentAndChangesNothing_data()
{
    // The test compares these words: "double-click" and "reader" have branches of their own, and
    // "Enter" and "Space" share the last one.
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
    // Remembered in order to check that opening the guide does not take the focus.
    QWidget *focused = QApplication::focusWidget();
    QCOMPARE(focused, box("txtcognome"));
    if (how == QStringLiteral("double-click")) {
        // The picture's centre is in the coordinates of the common parent, while the click needs
        // those of the guide box.
        const QPoint icon = guide->mapFromParent(control<QWidget>("Image2")->geometry().center());
        QTest::mouseDClick(guide, Qt::LeftButton, {}, icon);
    } else if (how == QStringLiteral("reader")) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(guide);
        QCOMPARE(reader->role(), QAccessible::Button);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral(u"Guida all\u2019uso del Test.pps"));
        // Takes the path of assistive software: the press action is called with no mouse or key
        // event.
        reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        guide->setFocus(Qt::TabFocusReason);
        // The keys need the focus on the guide box, so here that is where it must still be at the
        // end.
        focused = guide;
        QTest::keyClick(guide, how == QStringLiteral("Enter") ? Qt::Key_Return : Qt::Key_Space);
    }
    // Compares the whole list, so opening the document twice fails as well as not opening it.
    QCOMPARE(fakes().documents.opened(), QStringList{guide->link().path});

    // The user comes back from the slide show: nothing has moved.
    QWidget elsewhere;
    // Another window takes the activation and gives it back. Both waits are needed, or the focus
    // might be read before it has really left and returned.
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    dati()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dati()));
    QVERIFY(dati()->isVisible());
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(box("txtcognome")->text(), QStringLiteral("Neri"));
    QCOMPARE(box("txtprovenienza")->text(), QStringLiteral("Lecce"));
    QVERIFY(!flow().isLoaded(ScreenId::Test));
    // Opening the guide is no registration: the names typed in the boxes must not have reached the
    // state.
    QCOMPARE(state().cognome, QStringLiteral("VERDI"));
}

QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
