// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fonts.h"
#include "support/fakeservices.h"
#include "widgets/guidebox.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

namespace {
// Checks how a GuideBox draws its caption, how it takes the focus and which inputs open its
// document. Each test gives a box the link made here and a RecordingDocumentOpener, whose list of
// opened paths shows what the box asked for. The caption and focus tests judge the drawing from
// grabbed images.
GuideBox::Link link()
{
    return {QStringLiteral("PowerPoint.Show.8"),
            QStringLiteral(u"/srv/guide/Guida all\u2019uso del Test.pps"),
            {QStringLiteral(u"Guida all\u2019uso del "), QStringLiteral("Test.pps")}};
}
} // namespace

class TestGuideBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void caption_drawnInItsTwoLineBandsCentred();
    void focus_byTabOnlyAndShown();
    void opens_data();
    void opens();
};

void TestGuideBox::initTestCase()
{
    // Runs once before the first test, since the caption's place and width in pixels depend on the
    // fonts in use.
    Fonts::install();
}

// Drawn alone on white in a box of the registration screen's size: the ink
// of each caption line lies in its band of the stored picture, and the
// second line, which has no trailing blank, is centred across the box.
void TestGuideBox::caption_drawnInItsTwoLineBandsCentred()
{
    QWidget canvas;
    canvas.setAutoFillBackground(true);
    // A plain white ground, so that the dark pixels counted below come from the box alone.
    canvas.setPalette(QPalette(Qt::white));
    canvas.resize(113, 81);
    RecordingDocumentOpener opener;
    // Declared after its parent and its opener, so it is destroyed before both. The other way
    // round, the canvas would delete a child that lives on the stack.
    GuideBox box(link(), opener, &canvas);
    box.setGeometry(canvas.rect());
    const QRect picture = box.pictureRect();
    QCOMPARE(picture.size(), QSize(96, 75));
    // Centres are whole pixels: in a box of 113 by 81 the centre is (56, 40), which puts the
    // picture's corner at (9, 3).
    QCOMPARE(picture.center(), box.rect().center());

    const QImage shot = canvas.grab().toImage();
    QRect ink[2];
    // Inside the border.
    for (int y = 2; y < shot.height() - 2; ++y) {
        for (int x = 2; x < shot.width() - 2; ++x) {
            // Pale edges of smoothed letters are left out. Each rectangle starts null, and uniting
            // it with a pixel gives just that pixel, so it grows to bound the line's ink.
            if (qGray(shot.pixel(x, y)) <= 128)
                ink[y < picture.top() + GuideBox::lineTops[1] ? 0 : 1] |= QRect(x, y, 1, 1);
        }
    }
    for (int line = 0; line < 2; ++line) {
        const int top = picture.top() + GuideBox::lineTops[line];
        // A line that was not drawn at all fails by its empty rectangle.
        QVERIFY2(!ink[line].isEmpty() && ink[line].top() >= top && ink[line].bottom() < top + 14,
                 qPrintable(QStringLiteral("line %1 ink rows %2..%3")
                                    .arg(line)
                                    .arg(ink[line].top())
                                    .arg(ink[line].bottom())));
    }
    QVERIFY(qAbs(ink[1].center().x() - box.rect().center().x()) <= 2);
    // The first caption text is the longer, so this catches the two lines being swapped.
    QVERIFY(ink[0].width() > ink[1].width());
}

void TestGuideBox::focus_byTabOnlyAndShown()
{
    QWidget window;
    window.resize(200, 120);
    RecordingDocumentOpener opener;
    auto *before = new QWidget(&window);
    before->setFocusPolicy(Qt::StrongFocus);
    auto *box = new GuideBox(link(), opener, &window);
    box->setGeometry(40, 20, 113, 81);
    window.show();
    // Without an active window, QApplication::focusWidget() would not report the focus set below.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();

    // Taken while the other widget has the focus, for comparison once Tab has moved it to the box.
    const QImage unfocused = box->grab().toImage();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(50, 40));
    QCOMPARE(QApplication::focusWidget(), before);
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(box->grab().toImage() != unfocused);
    // Neither the single click nor the arrival of the focus may open the guide.
    QVERIFY(opener.opened().isEmpty());
}

void TestGuideBox::opens_data()
{
    // Each text needs its own branch in opens(); one that matches none ends in the last branch,
    // which presses X.
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("opened");
    QTest::addRow("double-click") << "double-click" << 1;
    QTest::addRow("right double-click") << "right double-click" << 0;
    QTest::addRow("single click") << "click" << 0;
    QTest::addRow("Enter") << "Return" << 1;
    QTest::addRow("keypad Enter") << "keypad Enter" << 1;
    QTest::addRow("Space") << "Space" << 1;
    QTest::addRow("Space held down") << "Space held" << 1;
    QTest::addRow("Ctrl+Enter") << "Ctrl+Return" << 0;
    QTest::addRow("a letter") << "x" << 0;
}

void TestGuideBox::opens()
{
    QFETCH(QString, input);
    QFETCH(int, opened);
    RecordingDocumentOpener opener;
    GuideBox box(link(), opener, nullptr);
    box.resize(113, 81);
    const QPoint centre = box.rect().center();

    if (input == QStringLiteral("double-click"))
        QTest::mouseDClick(&box, Qt::LeftButton, {}, centre);
    else if (input == QStringLiteral("right double-click"))
        QTest::mouseDClick(&box, Qt::RightButton, {}, centre);
    else if (input == QStringLiteral("click"))
        QTest::mouseClick(&box, Qt::LeftButton, {}, centre);
    else if (input == QStringLiteral("Return"))
        QTest::keyClick(&box, Qt::Key_Return);
    else if (input == QStringLiteral("keypad Enter"))
        QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
    else if (input == QStringLiteral("Space"))
        QTest::keyClick(&box, Qt::Key_Space);
    else if (input == QStringLiteral("Space held")) {
        QTest::keyPress(&box, Qt::Key_Space);
        for (int i = 0; i < 3; ++i) {
            // Built by hand because QTest::keyPress cannot mark a press as auto-repeat. The three
            // repeats must add nothing to the one opening.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QApplication::sendEvent(&box, &repeat);
        }
        QTest::keyRelease(&box, Qt::Key_Space);
    } else if (input == QStringLiteral("Ctrl+Return"))
        QTest::keyClick(&box, Qt::Key_Return, Qt::ControlModifier);
    else
        QTest::keyClick(&box, Qt::Key_X);

    // The expected list holds the path `opened` times, so 0 gives an empty list and 1 a single
    // path: count and path are checked together.
    QCOMPARE(opener.opened(), QStringList(QList<QString>(opened, link().path)));
}

QTEST_MAIN(TestGuideBox)
#include "tst_guidebox.moc"
