// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screen.h"
#include "support/guitest.h"
#include "widgets/captionlabel.h"
#include "widgets/controls.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {
const QColor lavender(192, 192, 255);

// Points of a 65 x 57 button's face clear of its bevel and of its picture,
// which is centred.
const QList<QPoint> buttonFace = {{8, 8}, {56, 8}, {8, 28}, {56, 28}, {32, 48}, {8, 48}, {56, 48}};

// Every point of `points` in `w`, as painted, is `colour`; otherwise `seen`
// says where it is not.
bool showsColour(QWidget *w, const QColor &colour, const QList<QPoint> &points, QString *seen)
{
    const QImage shot = w->grab().toImage();
    for (const QPoint &p : points) {
        if (shot.pixelColor(p) != colour) {
            *seen = QStringLiteral("%1 instead of %2 at (%3, %4) of %5")
                            .arg(shot.pixelColor(p).name(), colour.name())
                            .arg(p.x())
                            .arg(p.y())
                            .arg(w->objectName());
            return false;
        }
    }
    return true;
}
} // namespace

// The colours the screens fix for some controls must show on every platform,
// whatever style it draws controls with: the tests run with the platform's
// own style (on Windows, also on the windows platform, whose native style
// draws from the system's theme).
class TestControls : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:

    void fixedColour_showsUnderThePlatformsStyle_data();
    void fixedColour_showsUnderThePlatformsStyle();
    void screens_showTheirFixedColours();
};

void TestControls::fixedColour_showsUnderThePlatformsStyle_data()
{
    QTest::addColumn<bool>("frame");
    QTest::addColumn<QColor>("colour");
    QTest::addRow("white button") << false << QColor(Qt::white);
    QTest::addRow("lavender button") << false << lavender;
    QTest::addRow("lavender frame") << true << lavender;
}

void TestControls::fixedColour_showsUnderThePlatformsStyle()
{
    QFETCH(bool, frame);
    QFETCH(QColor, colour);

    QWidget window;
    window.resize(250, 150);
    QWidget *control = nullptr;
    QList<QPoint> points = buttonFace;
    if (frame) {
        auto *box = new QGroupBox(QStringLiteral("Registrazione"), &window);
        box->setAutoFillBackground(true);
        Controls::setFixedColour(box, QPalette::Window, colour);
        box->setGeometry(10, 10, 200, 100);
        // Below the caption, inside the etched line.
        points = {{10, 40}, {190, 40}, {100, 60}, {10, 90}, {190, 90}};
        control = box;
    } else {
        control = new QPushButton(&window);
        Controls::setFixedColour(control, QPalette::Button, colour);
        control->setGeometry(10, 10, 65, 57);
    }
    control->setObjectName(QStringLiteral("control"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QString seen;
    QVERIFY2(showsColour(control, colour, points, &seen), qPrintable(seen));
}

// The answers' white buttons, the registration's lavender frame and the
// highlighted answer's lavender fill, on the screens as the program builds
// them.
void TestControls::screens_showTheirFixedColours()
{
    control<QPushButton>(ScreenId::Copertina, QStringLiteral("cmdavanti"))->click();
    QVERIFY(QTest::qWaitForWindowExposed(screen(ScreenId::Dati)));
    // Between the frame's labels and boxes, and below them.
    const QList<QPoint> frameFill = {{110, 35}, {110, 130}, {300, 85}, {300, 200}, {445, 200}};
    QString seen;
    QVERIFY2(showsColour(control(ScreenId::Dati, QStringLiteral("Frame1")), lavender, frameFill, &seen),
             qPrintable(seen));

    control<QLineEdit>(ScreenId::Dati, QStringLiteral("txtcognome"))->setText(QStringLiteral("Rossi"));
    control<QPushButton>(ScreenId::Dati, QStringLiteral("cmdavanti"))->click();
    Screen *test = screen(ScreenId::Test);
    QVERIFY(test);
    QVERIFY(QTest::qWaitForWindowExposed(test));
    for (int i = 0; i < TestRules::answersPerQuestion; ++i) {
        auto *button = control<QPushButton>(ScreenId::Test, QStringLiteral("cmdpulsante(%1)").arg(i));
        QVERIFY(button);
        QVERIFY2(showsColour(button, Qt::white, buttonFace, &seen), qPrintable(seen));
    }

    // The highlight fills the label inside its border, around its text.
    control<QPushButton>(ScreenId::Test, QStringLiteral("cmdpulsante(2)"))->click();
    auto *answer = control<CaptionLabel>(ScreenId::Test, QStringLiteral("lblrisposta(2)"));
    QCOMPARE(answer->backStyle(), int(CaptionLabel::Opaque));
    const QList<QPoint> fill
            = {{2, 2}, {answer->width() - 3, 2}, {answer->width() - 3, answer->height() - 3}};
    QVERIFY2(showsColour(answer, lavender, fill, &seen), qPrintable(seen));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
