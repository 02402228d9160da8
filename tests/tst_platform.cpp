// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clockrandomsource.h"
#include "platform/fonts.h"
#include "widgets/captionlabel.h"
#include "widgets/captionlayout.h"
#include "widgets/messagebox.h"
#include "widgets/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Checks the pieces the screens are built on: twips, captions, fonts, labels, message boxes and
// random numbers. The font set-up in initTestCase comes before the rest, and after it no test
// depends on another. Label tests mostly draw a CaptionLabel into an image and look at its pixels,
// so they check what is painted and not only what was set. Message box tests open a real modal box
// and answer it from a timer started beforehand, because the call that shows the box returns only
// once it is answered.
class TestPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void twips_toPixels_data();
    void twips_toPixels();

    void caption_parse_data();
    void caption_parse();
    void caption_wrap_data();
    void caption_wrap();
    void caption_threeLinesOfArial18_fill1215Twips();

    void fonts_screenFacesAreTheEmbeddedOnes_data();
    void fonts_screenFacesAreTheEmbeddedOnes();

    void label_backStyleAndBorder();
    void label_centredLineSitsInTheMiddle();
    void label_textColourFollowsPaletteUntilSet();
    void label_shorterThanItsAscent_keepsCapitalsWhole();
    void label_showsMarkupAsPlainText();
    void label_accessKeyLetterIsUnderlined();
    void label_accessKeyMovesFocusToNextControl();
    void label_clickNeedsPressAndReleaseInside();

    void messageBox_realBoxFollowsTheFlagsWord_data();
    void messageBox_realBoxFollowsTheFlagsWord();
    void messageBox_escapeAndCloseBox_data();
    void messageBox_escapeAndCloseBox();

    void random_staysInUnitInterval();

private:
    // Draws the widget with its children, so a transparent label shows the parent's colour behind
    // it.
    static QImage render(QWidget &w) { return w.grab().toImage(); }
};

void TestPlatform::initTestCase()
{
    // QTest runs this slot once before the others. The tests below ask Fonts::font for faces such
    // as "Arial" and expect the embedded families, which have to be in place by then.
    Fonts::install();
}

// A pixel is 15 twips, so 9585 / 15 = 639. The rows around half a pixel fix the rounding: 8 / 15
// is just over a half and gives 1, 7 / 15 is just under and gives 0.
void TestPlatform::twips_toPixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::addRow("cover width") << 9585 << 639;
    QTest::addRow("cover height") << 7305 << 487;
    QTest::addRow("question label height") << 1215 << 81;
    QTest::addRow("one pixel") << 15 << 1;
    QTest::addRow("half a pixel rounds up") << 8 << 1;
    QTest::addRow("less than half rounds down") << 7 << 0;
    QTest::addRow("negative") << -30 << -2;
}

void TestPlatform::twips_toPixels()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(Twips::toPixels(twips), pixels);
}

// `accessKey` is the position of the key's letter in the shown text, after the ampersands are
// taken out, or -1 when there is none.
void TestPlatform::caption_parse_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("accessKey");
    QTest::addRow("plain") << "Tempo rimanente"
                           << "Tempo rimanente" << -1;
    QTest::addRow("access key") << "&Conferma"
                                << "Conferma" << 0;
    QTest::addRow("access key inside") << "&Inizia il Test"
                                       << "Inizia il Test" << 0;
    // The ampersand stood at position 2, and once it is dropped the "t" takes that place.
    QTest::addRow("key in the middle") << "Ri&torna"
                                       << "Ritorna" << 2;
    QTest::addRow("doubled ampersand") << "Information && Communication"
                                       << "Information & Communication" << -1;
    // The doubled ampersand shows as one, giving "A & B", so the B that follows the single one is
    // at position 4, not 6 as in the caption.
    QTest::addRow("doubled then key") << "A && &B"
                                      << "A & B" << 4;
    // A second single ampersand is removed from the text too, but the key stays the first one.
    QTest::addRow("only the first key counts") << "&a&b"
                                               << "ab" << 0;
    // With no letter after it, the ampersand is dropped and makes no key.
    QTest::addRow("lone trailing ampersand") << "fine&"
                                             << "fine" << -1;
    QTest::addRow("empty") << ""
                           << "" << -1;
}

void TestPlatform::caption_parse()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(int, accessKey);
    const CaptionLayout::Parsed parsed = CaptionLayout::parse(caption);
    QCOMPARE(parsed.shown, shown);
    QCOMPARE(parsed.accessKey, accessKey);
}

// Widths are given in units of one character of the fixed-pitch test font, so
// the cases read as character counts.
void TestPlatform::caption_wrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("lines");
    QTest::addRow("fits") << "uno due" << 10 << QStringList{"uno due"};
    // The text is 7 characters wide in 7 columns: a line exactly as wide as the label must not
    // wrap.
    QTest::addRow("exactly fits") << "uno due" << 7 << QStringList{"uno due"};
    QTest::addRow("breaks at the last blank that fits")
            << "uno due tre" << 8 << QStringList{"uno due", "tre"};
    // The whole run of blanks at the break goes, neither ending the first line nor starting the
    // second.
    QTest::addRow("blanks at a break are dropped") << "uno    due" << 5 << QStringList{"uno", "due"};
    // "a  b" takes 4 of the 5 columns and keeps its two inner blanks; the two before the "c" fall
    // at the break and go.
    QTest::addRow("blanks inside a line stay") << "a  b  c" << 5 << QStringList{"a  b", "c"};
    QTest::addRow("leading blanks stay") << "  uno" << 8 << QStringList{"  uno"};
    QTest::addRow("long word is cut") << "abcdefghij" << 4 << QStringList{"abcd", "efgh", "ij"};
    // The long word starts on a line of its own and is cut there; it does not fill the space left
    // after "ab".
    QTest::addRow("long word after a short one") << "ab cdefghij" << 4 << QStringList{"ab", "cdef", "ghij"};
    // An empty text gives no lines at all, not one empty line.
    QTest::addRow("empty") << "" << 5 << QStringList{};
    QTest::addRow("line break ends a line") << "uno\ndue tre" << 10 << QStringList{"uno", "due tre"};
    QTest::addRow("each line wraps on its own") << "uno due\ntre" << 4 << QStringList{"uno", "due", "tre"};
}

void TestPlatform::caption_wrap()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(QStringList, lines);
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPixelSize(20);
    QFontMetricsF metrics(mono);
    // Qt silently puts another font in place of a missing one, and QFontInfo tells which is really
    // used. With a font that is not fixed-pitch the column counts would mean nothing, so the test
    // is skipped.
    if (QFontInfo(mono).family() != QStringLiteral("Liberation Mono"))
        QSKIP("Liberation Mono is not installed");
    // Every character of a fixed-pitch font has this width, so `columns` times it is the width of
    // that many characters.
    const qreal column = metrics.horizontalAdvance(u'x');
    QCOMPARE(CaptionLayout::wrap(text, metrics, column * columns), lines);
}

// The question label is 1215 twips high, which is 81 pixels, so three lines fill it only if the
// line pitch is exactly 27 pixels.
void TestPlatform::caption_threeLinesOfArial18_fill1215Twips()
{
    // The image is never drawn on: it only lends its resolution to the metrics, so the result does
    // not hang on the screen of the machine. 96 dots per inch over 0.0254 metres per inch comes to
    // 3780 dots per metre.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(96 / 0.0254));
    device.setDotsPerMeterY(qRound(96 / 0.0254));
    const QFontMetricsF metrics(Fonts::font(u"Arial", 18), &device);
    QCOMPARE(3 * CaptionLayout::linePitch(metrics), Twips::toPixels(1215));
}

// `face` is the name the screens ask for and `family` the embedded font that must be used in its
// place.
void TestPlatform::fonts_screenFacesAreTheEmbeddedOnes_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("family");
    QTest::addRow("Arial") << "Arial" << false << "Liberation Sans";
    QTest::addRow("MS Sans Serif bold") << "MS Sans Serif" << true << "Liberation Sans";
    QTest::addRow("Tahoma") << "Tahoma" << false << "Liberation Sans";
    QTest::addRow("handwriting bold") << "Bradley Hand ITC" << true << "Dancing Script";
}

void TestPlatform::fonts_screenFacesAreTheEmbeddedOnes()
{
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFETCH(QString, family);
    // The font is read back from a label, so what is checked is the font a widget ends up with,
    // through QFontInfo, and not just the one requested.
    CaptionLabel label;
    label.setFont(Fonts::font(face, 24, bold));
    const QFontInfo info(label.font());
    QCOMPARE(info.family(), family);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.pointSizeF(), 24.0);
}

// Follows one pixel inside the label through its states: the parent's green while transparent,
// then the label's own colour once opaque, then the frame around it.
void TestPlatform::label_backStyleAndBorder()
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, QColor(0, 255, 0));
    parent.setPalette(p);
    parent.resize(100, 50);
    auto *label = new CaptionLabel(&parent);
    label->setGeometry(10, 10, 60, 30);
    label->setBackColour(QColor(192, 192, 255));

    // In the parent's coordinates, since the parent is what gets drawn: the label stands at (10,
    // 10), so this is (40, 30).
    const QPoint inside(label->x() + 30, label->y() + 20);
    // Transparent is the starting style, and the back colour already set must not show until the
    // style changes.
    QCOMPARE(label->backStyle(), int(CaptionLabel::Transparent));
    QCOMPARE(render(parent).pixelColor(inside), QColor(0, 255, 0));

    label->setBackStyle(CaptionLabel::Opaque);
    QCOMPARE(render(parent).pixelColor(inside), QColor(192, 192, 255));

    label->setBorder(true);
    const QImage framed = render(parent);
    // The label is 60 pixels wide, so its outer columns are x + 0 and x + 59. Both are black, and
    // x + 1 already has the back colour: the border is one pixel thick.
    QCOMPARE(framed.pixelColor(label->x(), label->y() + 15), QColor(Qt::black));
    QCOMPARE(framed.pixelColor(label->x() + 59, label->y() + 15), QColor(Qt::black));
    QCOMPARE(framed.pixelColor(label->x() + 1, label->y() + 15), QColor(192, 192, 255));
    // The border takes one pixel on each side from the text's area: 60 x 30 becomes 58 x 28,
    // starting at (1, 1).
    QCOMPARE(label->textRect(), QRect(1, 1, 58, 28));
}

void TestPlatform::label_centredLineSitsInTheMiddle()
{
    CaptionLabel label;
    label.setFont(Fonts::font(u"Arial", 12));
    label.setGeometry(0, 0, 200, 30);
    label.setBackStyle(CaptionLabel::Opaque);
    label.setCaption(QStringLiteral("TEST"));

    // Returns the first and last columns holding a dark pixel. `left` starts past the right edge
    // and `right` before the left one, so the first dark pixel sets both.
    auto inkColumns = [&label]() {
        const QImage image = label.grab().toImage();
        int left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return std::pair{left, right};
    };

    // Measured before any alignment is set, so this also checks that a label starts out
    // left-aligned.
    const auto [leftAligned, leftEnd] = inkColumns();
    QVERIFY(leftAligned <= 2);
    label.setAlignment(CaptionLabel::Alignment::Centre);
    const auto [left, right] = inkColumns();
    // The middle of the ink may be 2 pixels from 100, half the label's 200, because the letters do
    // not fill their advance widths evenly.
    QVERIFY2(std::abs((left + right) / 2 - 100) <= 2,
             qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    // Centring may only move the text: the ink has to be as wide as before.
    QCOMPARE(right - left, leftEnd - leftAligned);
}

void TestPlatform::label_textColourFollowsPaletteUntilSet()
{
    CaptionLabel label;
    // Large bold letters have strokes wide enough to hold pixels of the pure text colour. The
    // edges are blended with the white, so the tests look for the exact colour among the others.
    label.setFont(Fonts::font(u"Arial", 24, true));
    label.setGeometry(0, 0, 120, 40);
    label.setBackStyle(CaptionLabel::Opaque);
    label.setBackColour(Qt::white);
    label.setCaption(QStringLiteral("MMM"));
    QPalette p = label.palette();
    p.setColor(QPalette::Active, QPalette::WindowText, QColor(200, 0, 0));
    label.setPalette(p);

    // Collects every colour that differs from the white background.
    auto inkColours = [&label]() {
        QSet<QRgb> colours;
        const QImage image = label.grab().toImage();
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    colours.insert(image.pixel(x, y));
            }
        }
        return colours;
    };
    QCOMPARE(label.foreColour(), QColor(200, 0, 0));
    QVERIFY(inkColours().contains(qRgb(200, 0, 0)));

    // From here the label's own colour wins over the palette, and no pixel may keep the palette's
    // red.
    label.setForeColour(QColor(0, 0, 255));
    QCOMPARE(label.foreColour(), QColor(0, 0, 255));
    const QSet<QRgb> blue = inkColours();
    QVERIFY(blue.contains(qRgb(0, 0, 255)));
    QVERIFY(!blue.contains(qRgb(200, 0, 0)));
}

// Draws the same word in a label 41 pixels high and in one of 90, where there is room to spare,
// and expects ink of the same height in both. Capitals cut at the top or bottom would make the
// first one shorter.
void TestPlatform::label_shorterThanItsAscent_keepsCapitalsWhole()
{
    auto inkRows = [](int height) {
        CaptionLabel label;
        label.setFont(Fonts::font(u"Bradley Hand ITC", 36, true));
        label.setGeometry(0, 0, 193, height);
        label.setBackStyle(CaptionLabel::Opaque);
        label.setCaption(QStringLiteral("TEST"));
        const QImage image = label.grab().toImage();
        // Same idea as for columns: the limits start outside the image and close in on the dark
        // rows.
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return bottom - top;
    };
    const QFontMetricsF metrics(Fonts::font(u"Bradley Hand ITC", 36, true));
    // If the font's ascent ever fitted in 41 pixels, the comparison below would pass without
    // testing anything.
    QVERIFY(metrics.ascent() > 41); // the case: the face reaches above the label
    QCOMPARE(inkRows(41), inkRows(90));
}

void TestPlatform::label_showsMarkupAsPlainText()
{
    CaptionLabel label;
    label.setCaption(QStringLiteral("<b>Rossi</b> &amp; <i>x</i>"));
    // The text is not read as HTML, so the tags stay. The ampersand of "&amp;" is taken as an
    // access key mark, which leaves "amp;".
    QCOMPARE(label.shownText(), QStringLiteral("<b>Rossi</b> amp; <i>x</i>"));
    QCOMPARE(label.accessibleName(), label.shownText());
    // Wide enough for the text not to wrap, so lines() must return it whole.
    label.resize(2000, 40);
    QCOMPARE(label.lines(), QStringList{label.shownText()});
}

// The caption "&Nome" draws "Nome" with a line under the N and nowhere else.
void TestPlatform::label_accessKeyLetterIsUnderlined()
{
    // Both images come from the same set-up, so the pixels that differ are due to the ampersand
    // alone.
    auto draw = [](const QString &caption) {
        CaptionLabel label;
        label.setFont(Fonts::font(u"Arial", 18));
        label.setGeometry(0, 0, 200, 40);
        label.setBackStyle(CaptionLabel::Opaque);
        label.setCaption(caption);
        return label.grab().toImage();
    };
    const QImage marked = draw(QStringLiteral("&Nome"));
    const QImage plain = draw(QStringLiteral("Nome"));
    QCOMPARE(marked.size(), plain.size());

    // Grows to the smallest rectangle holding every pixel that differs, which should be the
    // underline and nothing else.
    QRect changed;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) != plain.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    const QFontMetricsF metrics(Fonts::font(u"Arial", 18));
    QVERIFY(!changed.isEmpty());
    // The line has to stay within the width of the N, the first letter.
    QVERIFY2(changed.left() >= 0 && changed.right() <= qCeil(metrics.horizontalAdvance(u'N')),
             qPrintable(QStringLiteral("changed x %1..%2").arg(changed.left()).arg(changed.right())));
    // The text starts at the top of the label, so its baseline lies one ascent down; a change
    // above that would mean the letters themselves moved.
    QVERIFY(changed.top() >= qFloor(metrics.ascent()));
}

// A label cannot use the focus itself, so its key passes it on to the control after it in the tab
// order.
void TestPlatform::label_accessKeyMovesFocusToNextControl()
{
    QWidget window;
    auto *before = new QPushButton(QStringLiteral("prima"), &window);
    auto *label = new CaptionLabel(&window);
    label->setCaption(QStringLiteral("&Nome"));
    auto *after = new QPushButton(QStringLiteral("dopo"), &window);
    // The order is button, label, button, so the key has to move the focus forward to `after`,
    // away from `before` where it starts.
    QWidget::setTabOrder(before, label);
    QWidget::setTabOrder(label, after);
    window.show();
    window.activateWindow();
    // Shortcuts reach only the active window, so the keys must wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();

    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), after);

    // A doubled ampersand is shown, not a key.
    label->setCaption(QStringLiteral("A && B"));
    // The focus goes back to the first button, so that a wrong move would show.
    before->setFocus();
    QTest::keyClick(&window, Qt::Key_B, Qt::AltModifier);
    // Nothing is expected to happen, so there is no change to wait for: the pause gives a wrong
    // shortcut time to act before the focus is checked.
    QTest::qWait(50);
    QCOMPARE(QApplication::focusWidget(), before);
}

void TestPlatform::label_clickNeedsPressAndReleaseInside()
{
    QWidget window;
    window.resize(200, 100);
    auto *label = new CaptionLabel(&window);
    label->setGeometry(10, 10, 100, 40);
    window.show();
    QSignalSpy clicks(label, &CaptionLabel::clicked);

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(50, 20));
    QCOMPARE(clicks.count(), 1);

    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(50, 20));
    // The label is 100 pixels wide, so x = 150 is outside it and the count stays at 1.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(150, 20));
    QCOMPARE(clicks.count(), 1);

    QTest::mouseClick(label, Qt::RightButton, {}, QPoint(50, 20));
    QCOMPARE(clicks.count(), 1);

    // A double-click as the system delivers it: press, release, then the
    // second press as a double-click, release. Its first click counts, its
    // second press does not.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(50, 20));
    // Built by hand to put a double-click event in the place of the second press, between the
    // first release and the last one.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(50, 20), label->mapToGlobal(QPointF(50, 20)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &second);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(50, 20));
    // One click from the start of the test and one from the double-click; a label that counted the
    // second press would give 3.
    QCOMPARE(clicks.count(), 2);
}

// `press` is the place in `buttons` of the one to click, and `reply` the number msgBox must return
// for it: 1 for OK, 2 for Cancel, 6 for Yes, 7 for No. The first button listed must also be the
// box's default.
void TestPlatform::messageBox_realBoxFollowsTheFlagsWord_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("reply");
    const QList<int> yesNo{QMessageBox::Yes, QMessageBox::No};
    QTest::addRow("52 answered Yes") << 52 << yesNo << int(QMessageBox::Warning) << 0 << 6;
    QTest::addRow("52 answered No") << 52 << yesNo << int(QMessageBox::Warning) << 1 << 7;
    QTest::addRow("64 answered OK") << 64 << QList<int>{QMessageBox::Ok} << int(QMessageBox::Information) << 0
                                    << 1;
    // The box of "Esci" with rows still unwritten.
    const QList<int> yesNoCancel{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    QTest::addRow("51 answered Cancel") << 51 << yesNoCancel << int(QMessageBox::Warning) << 2 << 2;
}

// Goes through a real QMessageBox: the test answers it from a timer while
// the box's own event loop runs.
void TestPlatform::messageBox_realBoxFollowsTheFlagsWord()
{
    QFETCH(int, flags);
    QFETCH(QList<int>, buttons);
    QFETCH(int, icon);
    QFETCH(int, press);
    QFETCH(int, reply);

    QList<int> seenButtons;
    // No icon has this value, so the comparison below fails if the timer's code never looked at
    // the box.
    int seenIcon = -1;
    QString seenTitle, seenText;
    bool defaultIsFirst = false;
    bool plain = false;
    // Has to be set before msgBox is called, because that call blocks; the timer then fires inside
    // the box's event loop, when the box is up.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton *b : box->buttons())
            seenButtons.append(box->standardButton(b));
        // The order in which the box lists its buttons depends on the platform's style, so both
        // lists are compared sorted.
        std::sort(seenButtons.begin(), seenButtons.end());
        seenIcon = box->icon();
        seenTitle = box->windowTitle();
        seenText = box->text();
        plain = box->textFormat() == Qt::PlainText;
        defaultIsFirst = box->defaultButton() == box->button(QMessageBox::StandardButton(buttons.first()));
        // The click closes the box and lets msgBox return, so everything above had to be read
        // first.
        box->button(QMessageBox::StandardButton(buttons.at(press)))->click();
    });

    QtMessageBoxes boxes;
    const int answer = boxes.msgBox(nullptr, QStringLiteral("Confermi la risposta <b>?</b>"),
                                    MessageBoxes::Flags::fromInt(flags), QStringLiteral("Conferma"));
    QCOMPARE(answer, reply);
    // Sorted only now: the timer's code holds `buttons` by reference and needs the order of the
    // row to find the default button and the one to press.
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(seenButtons, buttons);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seenTitle, QStringLiteral("Conferma"));
    QCOMPARE(seenText, QStringLiteral("Confermi la risposta <b>?</b>"));
    // The "<b>" in the message has to reach the candidate as typed, so the box must not guess that
    // it is rich text.
    QVERIFY(plain);
    QVERIFY(defaultIsFirst);
}

// `closesThem` says whether Escape closes the box. Where it does not, `reply` is that of the No
// button, which the test clicks in the end.
void TestPlatform::messageBox_escapeAndCloseBox_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("closesThem");
    QTest::addColumn<int>("reply");
    QTest::addRow("Yes/No: only its two buttons answer") << 52 << false << 7;
    QTest::addRow("OK only: Escape answers OK") << 64 << true << 1;
    QTest::addRow("Yes/No/Cancel: Escape answers Cancel") << 51 << true << 2;
}

// Escape, the close request and Alt+F4 would answer a Yes/No box with No
// behind the candidate's back (on "Conferma" that uses up the one refusal):
// such a box ignores them and waits for a button.
void TestPlatform::messageBox_escapeAndCloseBox()
{
    QFETCH(int, flags);
    QFETCH(bool, closesThem);
    QFETCH(int, reply);

    bool openAfterEscape = false;
    bool openAfterClose = false;
    // Starts at true, the value that fails for a Yes/No box, so the check passes only if the flag
    // was really read from the box.
    bool hasCloseButton = true;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Read before Escape is sent, which may already close the box.
        hasCloseButton = box->windowFlags() & Qt::WindowCloseButtonHint;
        QTest::keyClick(box, Qt::Key_Escape);
        openAfterEscape = box->isVisible();
        // Escape has already answered the box, so there is nothing left to close or click.
        if (!openAfterEscape)
            return;
        // Stands for the close request of the window system, which must leave a Yes/No box open as
        // well.
        box->close();
        openAfterClose = box->isVisible();
        // Without this click msgBox would never return. It gives the 7 expected for the Yes/No
        // row.
        if (openAfterClose)
            box->button(QMessageBox::No)->click();
    });
    QtMessageBoxes boxes;
    // Blocks until the timer's code has answered the box, so the flags below are final by the time
    // they are checked.
    QCOMPARE(boxes.msgBox(nullptr, QStringLiteral("?"), MessageBoxes::Flags::fromInt(flags),
                          QStringLiteral("t")),
             reply);
    QCOMPARE(openAfterEscape, !closesThem);
    if (!closesThem) {
        QVERIFY(openAfterClose);
        QVERIFY(!hasCloseButton);
    }
}

void TestPlatform::random_staysInUnitInterval()
{
    ClockRandomSource random;
    random.seedFromClock();
    // Each starts at the opposite end, so the first draw replaces both.
    float low = 1.0f, high = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        const float r = random.next();
        // 0 may come up but 1 may not: a number used to pick one of n things by multiplying would
        // otherwise point past the last.
        QVERIFY(r >= 0.0f && r < 1.0f);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    // Uniform over the interval: the extremes of 100000 draws lie near its ends.
    QVERIFY(low < 0.001f);
    // About 100 of the 100000 draws should fall in each outer thousandth, so a fair source
    // practically cannot miss either end.
    QVERIFY(high > 0.999f);
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
