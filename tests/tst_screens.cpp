// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/module1.h"
#include "platform/fonts.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/screens.h"
#include "support/fakeservices.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// Checks the built-in pictures and the four real screens as a user meets them: window style,
// title, size, background, close box and the cover's two buttons. The tests move between screens
// through the flow, showing the next before hiding the current, then look at which screens are
// loaded, visible or deleted. They count on the cover being loaded and on view when each one
// begins. Table slots feed rows to the test of the same name, and ScreenId has to be a metatype to
// serve as a column in them.
Q_DECLARE_METATYPE(ScreenId)

namespace {
// Builds the padded window title from its two runs of blanks. The fixed parts take 6, 9 and 12
// characters, so title(2, 152) is 27 + 154 = 181 long, the length its row expects.
QString title(int n1, int n2)
{
    return QStringLiteral("Z.I.V.") + QString(n1, u' ') + QStringLiteral("\"ZALMORE\"") + QString(n2, u' ')
            + QStringLiteral("Varnelo 2005");
}
} // namespace

class TestScreens : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test does not run a slot ending in _data as a test: it calls it first, then runs the slot
    // without the suffix once for each row added.
    void pictures_asDrawn_data();
    void pictures_asDrawn();
    void window_styleTitleAndSize_data();
    void window_styleTitleAndSize();
    void background_commonPictureAtOwnSize_data();
    void background_commonPictureAtOwnSize();
    void closeBox_data();
    void closeBox();

    void cover_startsAloneWithAvantiFocused();
    void cover_labelsInHandwritingFace();
    void cover_pictureStretchedLeavesStripAlongBottom();
    void cover_avantiShowsRegistrationAndHidesCover_data();
    void cover_avantiShowsRegistrationAndHidesCover();
    void cover_esciEndsTheProgram_data();
    void cover_esciEndsTheProgram();
};

void TestScreens::pictures_asDrawn_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("transparentCorners");
    QTest::addRow("cover") << ":/pictures/copertina.jpg" << QSize(640, 481) << false;
    QTest::addRow("common background") << ":/pictures/sfondo.jpg" << QSize(960, 720) << false;
    QTest::addRow("answer button") << ":/pictures/pulsante.png" << QSize(16, 16) << true;
    QTest::addRow("guide icon") << ":/pictures/guida.jpg" << QSize(31, 32) << false;
}

void TestScreens::pictures_asDrawn()
{
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    QFETCH(bool, transparentCorners);

    const QImage image(resource);
    QCOMPARE(image.size(), size);
    // The corners of a 16 by 16 picture lie at 0 and 15, so these points fit that size only. The
    // opaque pixel at 4,4 rules out a picture that is transparent all over.
    if (transparentCorners) {
        QVERIFY(image.hasAlphaChannel());
        for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
            QCOMPARE(image.pixelColor(corner).alpha(), 0);
        QCOMPARE(image.pixelColor(4, 4).alpha(), 255);
    }
    if (resource.endsWith(QStringLiteral(".jpg"))) {
        // Baseline, not progressive: a baseline frame header and no other.
        QFile file(resource);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The explicit length makes each pattern exactly two bytes. Inside JPEG scan data a 0xff
        // byte is followed by zero or a restart marker, so coded pixels cannot imitate either
        // frame header.
        QVERIFY(bytes.contains(QByteArray("\xff\xc0", 2)));
        QVERIFY(!bytes.contains(QByteArray("\xff\xc2", 2)));
    }
}

void TestScreens::window_styleTitleAndSize_data()
{
    QTest::addColumn<ScreenId>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("length");
    QTest::addColumn<QSize>("client");
    QTest::addRow("frmcopertina") << ScreenId::Copertina << title(2, 152) << 181 << QSize(639, 487);
    QTest::addRow("frmdati") << ScreenId::Dati << title(3, 148) << 178 << QSize(639, 483);
    QTest::addRow("frmtest") << ScreenId::Test << title(2, 155) << 184 << QSize(650, 516);
    QTest::addRow("frmrisultato") << ScreenId::Risultato << title(2, 154) << 183 << QSize(648, 506);
}

void TestScreens::window_styleTitleAndSize()
{
    QFETCH(ScreenId, id);
    QFETCH(QString, title);
    QFETCH(int, length);
    QFETCH(QSize, client);

    flow().show(id);
    Screen *s = screen(id);
    QVERIFY(s->isVisible());
    QCOMPARE(s->windowTitle(), title);
    // The length comes from the table, not from title(), so a slip in the helper that also matched
    // the window would still show here.
    QCOMPARE(s->windowTitle().size(), length);

    const Qt::WindowFlags flags = s->windowFlags();
    // Qt::Tool shares its bits with Qt::Dialog and Qt::Popup, so testing it with a plain "and"
    // would also accept those. Masking out the type and comparing it whole does not.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    QCOMPARE(s->size(), client);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(s->minimumSize(), client);
    QCOMPARE(s->maximumSize(), client);

    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // QRect::center() rounds to whole pixels, so an exact match would be too strict. One pixel off
    // both ways gives 1 + 1 = 2 and still passes.
    QVERIFY2((s->frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("window centre %1,%2")
                                .arg(s->frameGeometry().center().x())
                                .arg(s->frameGeometry().center().y())));
}

void TestScreens::background_commonPictureAtOwnSize_data()
{
    QTest::addColumn<ScreenId>("id");
    QTest::addRow("frmdati") << ScreenId::Dati;
    QTest::addRow("frmtest") << ScreenId::Test;
    QTest::addRow("frmrisultato") << ScreenId::Risultato;
}

void TestScreens::background_commonPictureAtOwnSize()
{
    QFETCH(ScreenId, id);
    flow().show(id);
    auto *picture = control<QLabel>(id, "Image1");
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(960, 720));
    // The picture is larger than any of these windows and is cut off by the window's edge, not
    // shrunk to fit.
    QCOMPARE(picture->geometry(), QRect(0, 0, 960, 720));
    QVERIFY(!picture->hasScaledContents());
    // childAt() returns the topmost child at the point, so this also proves that the picture is
    // visible there with no other control over it.
    QCOMPARE(screen(id)->childAt(5, 5), picture);
}

void TestScreens::closeBox_data()
{
    QTest::addColumn<ScreenId>("id");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("staysOnView");
    QTest::addColumn<bool>("staysLoaded");
    // Hiding and unloading differ here: registration leaves the view but stays loaded, while the
    // result screen is unloaded.
    QTest::addRow("cover ends the program") << ScreenId::Copertina << true << false << false;
    QTest::addRow("registration returns to the cover") << ScreenId::Dati << false << false << true;
    QTest::addRow("test refuses") << ScreenId::Test << false << true << true;
    QTest::addRow("result returns to the cover") << ScreenId::Risultato << false << false << false;
}

void TestScreens::closeBox()
{
    QFETCH(ScreenId, id);
    QFETCH(bool, ends);
    QFETCH(bool, staysOnView);
    QFETCH(bool, staysLoaded);

    if (id != ScreenId::Copertina) {
        flow().show(id);
        flow().hide(ScreenId::Copertina);
    }
    QSignalSpy ended(&flow(), &ScreenFlow::programEnded);
    // Closing may unload and delete the screen, so it is held by a QPointer, which turns null
    // instead of dangling.
    QPointer<Screen> s = screen(id);
    // close() returns false when the screen refuses the close event. That holds for every row,
    // even where the screen then goes: the flow takes it away, not Qt's own closing.
    QVERIFY(!s->close());

    QCOMPARE(ended.count() == 1, ends);
    QCOMPARE(flow().isLoaded(id), staysLoaded);
    QCOMPARE(s && s->isVisible(), staysOnView);
    // Unless the program ended, some screen is always on view.
    if (!ends) {
        // Only safe to ask when the program goes on, since ending it unloads the cover and leaves
        // no screen to call.
        const bool coverBack = screen(ScreenId::Copertina)->isVisible();
        QCOMPARE(coverBack, !staysOnView);
    }
}

void TestScreens::cover_startsAloneWithAvantiFocused()
{
    QVERIFY(flow().isLoaded(ScreenId::Copertina));
    for (ScreenId other : {ScreenId::Dati, ScreenId::Test, ScreenId::Risultato})
        QVERIFY(!flow().isLoaded(other));
    Screen *cover = screen(ScreenId::Copertina);
    // QApplication::focusWidget() is null until one of the program's windows is active, so the
    // wait must come before the focus check.
    QVERIFY(QTest::qWaitForWindowActive(cover));
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(ScreenId::Copertina, "cmdavanti"));
    QCOMPARE(screen(ScreenId::Copertina)->objectName(), QStringLiteral("frmcopertina"));
}

void TestScreens::cover_labelsInHandwritingFace()
{
    auto *test = control<CaptionLabel>(ScreenId::Copertina, "Label1");
    auto *informatica = control<CaptionLabel>(ScreenId::Copertina, "Label2");
    for (auto [label, points] : {std::pair{test, 26.25}, std::pair{informatica, 24.0}}) {
        // QFontInfo tells which font was really found, while label->font() only repeats what was
        // asked for. A missing face would be silently replaced and only show up here.
        const QFontInfo info(label->font());
        QCOMPARE(info.family(), QStringLiteral("Dancing Script"));
        QVERIFY(info.bold());
        QCOMPARE(label->font().pointSizeF(), points);
    }
}

void TestScreens::cover_pictureStretchedLeavesStripAlongBottom()
{
    Screen *cover = screen(ScreenId::Copertina);
    auto *picture = control<QLabel>(ScreenId::Copertina, "Image1");
    QCOMPARE(picture->pixmap().size(), QSize(640, 481));
    QVERIFY(picture->hasScaledContents());

    const QImage shot = cover->grab().toImage();
    const QColor face = cover->palette().color(QPalette::Window);
    // The window is 487 high and the picture 481, so rows 481 to 486 must show the bare window
    // colour. Row 470, still inside the picture, must not.
    for (int y = 481; y < 487; ++y)
        QCOMPARE(shot.pixelColor(5, y), face);
    QVERIFY(shot.pixelColor(5, 470) != face);
}

void TestScreens::cover_avantiShowsRegistrationAndHidesCover_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("click") << "click";
    QTest::addRow("Alt+A") << "Alt+A";
    QTest::addRow("Space on the focused button") << "Space";
    QTest::addRow("Enter on the focused button") << "Enter";
}

namespace {
// Notes whether the cover was still on view when the registration screen
// appeared.
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(QWidget *cover)
        : m_cover(cover)
    {
        // A filter on the application sees events for every object before they are delivered, so
        // the registration screen can be watched before it has even been built.
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

    // Stays -1 if the registration screen never appeared, otherwise 0 for a hidden cover and 1 for
    // a visible one.
    int coverVisibleAtShow = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("frmdati"))
            coverVisibleAtShow = m_cover->isVisible();
        // Returning false lets the event go on to its receiver; true would swallow it.
        return false;
    }

private:
    QWidget *m_cover;
};
} // namespace

void TestScreens::cover_avantiShowsRegistrationAndHidesCover()
{
    QFETCH(QString, how);
    Screen *cover = screen(ScreenId::Copertina);
    // Access keys and keyboard focus work only in the active window. Space and Enter go to
    // whatever has the focus, which at the start is the button under test.
    QVERIFY(QTest::qWaitForWindowActive(cover));
    ShowWatcher watcher(cover);
    if (how == QStringLiteral("Alt+A"))
        QTest::keyClick(cover, Qt::Key_A, Qt::AltModifier);
    else if (how == QStringLiteral("Space"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    else if (how == QStringLiteral("Enter"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else
        QTest::mouseClick(control<QPushButton>(ScreenId::Copertina, "cmdavanti"), Qt::LeftButton);
    QTRY_VERIFY(flow().isLoaded(ScreenId::Dati));
    QVERIFY(screen(ScreenId::Dati)->isVisible());
    QVERIFY(!cover->isVisible());
    // The cover was only hidden, so the flow must still hold the very same object.
    QCOMPARE(screen(ScreenId::Copertina), cover);
    QCOMPARE(watcher.coverVisibleAtShow, 1);

    // A second visit shows the same registration screen again.
    Screen *dati = screen(ScreenId::Dati);
    flow().show(ScreenId::Copertina);
    flow().hide(ScreenId::Dati);
    control<QPushButton>(ScreenId::Copertina, "cmdavanti")->click();
    QCOMPARE(screen(ScreenId::Dati), dati);
    QVERIFY(dati->isVisible());
}

void TestScreens::cover_esciEndsTheProgram_data()
{
    QTest::addColumn<bool>("byAccessKey");
    QTest::addRow("click") << false;
    QTest::addRow("Alt+E") << true;
}

void TestScreens::cover_esciEndsTheProgram()
{
    QFETCH(bool, byAccessKey);
    // The registration screen exists, hidden, and goes too.
    control<QPushButton>(ScreenId::Copertina, "cmdavanti")->click();
    // Going back only hides the registration screen, so two loaded screens are there when the
    // program ends.
    flow().show(ScreenId::Copertina);
    flow().hide(ScreenId::Dati);
    QPointer<Screen> dati = screen(ScreenId::Dati);
    QPointer<Screen> cover = screen(ScreenId::Copertina);
    QSignalSpy ended(&flow(), &ScreenFlow::programEnded);

    QVERIFY(QTest::qWaitForWindowActive(cover));
    if (byAccessKey)
        QTest::keyClick(cover, Qt::Key_E, Qt::AltModifier);
    else
        QTest::mouseClick(control<QPushButton>(ScreenId::Copertina, "cmdesci"), Qt::LeftButton);
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(!flow().isLoaded(ScreenId::Copertina) && !flow().isLoaded(ScreenId::Dati));
    // Unloaded screens are deleted later, from the event loop, so this has to be retried while
    // isLoaded() can be checked at once.
    QTRY_VERIFY(cover.isNull() && dati.isNull());
}

QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
