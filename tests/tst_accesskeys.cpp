// SPDX-License-Identifier: GPL-3.0-or-later
// The access key's letter is drawn on every button, as it shows on the
// screen: the letter above the underline carries ink. On the windows
// platform a thin capital ("I" of "&Inizia il Test") was once left out of
// the picture while its underline was drawn, so this runs there too.
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "support/answering.h"
#include "support/guitest.h"
#include "widgets/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {
// The button as it shows on the screen: read back from the window's pixels.
QImage onScreen(QAbstractButton *button)
{
    QWidget *window = button->window();
    const QPoint at = button->mapTo(window, QPoint(0, 0));
    QScreen *screen = window->screen();
    const QPixmap shot
            = screen->grabWindow(window->winId(), at.x(), at.y(), button->width(), button->height());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

// The commonest grey of `image` inside `area`: the button's face.
int faceOf(const QImage &image, const QRect &area)
{
    int counts[256] = {};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[qGray(image.pixel(x, y))];
    }
    return int(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
}

// Empty if the access key of `button` is drawn whole in `image`, what is
// wrong with it otherwise. The underline is the lowest ink of the caption
// (none of the captions reaches below its underline: a row with anything
// beside the underline says so); the letter is the ink above the underline,
// in the underline's columns.
QString accessKeyDrawn(const QAbstractButton *button, const QImage &image)
{
    const QString caption = button->text();
    const qsizetype amp = caption.indexOf(u'&');
    if (amp < 0 || amp + 1 >= caption.size())
        return QStringLiteral("no access key in \"%1\"").arg(caption);
    const QString shown = QString(caption).remove(u'&');
    const QFontMetricsF metrics(button->font());

    // Inside the bevel and the focus frame.
    const int margin = 5;
    const QRect inside = image.rect().adjusted(margin, margin, -margin, -margin);
    // Ink is darker than the button's face; first anything clearly darker,
    // then, once the underline is found, darker than halfway to its grey (a
    // disabled button's caption is grey).
    const int face = faceOf(image, inside);
    int threshold = face - 24;
    auto dark = [&threshold](QRgb pixel) { return qGray(pixel) < threshold; };
    int underline = -1;
    for (int y = inside.bottom(); y >= inside.top() && underline < 0; --y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (dark(image.pixel(x, y))) {
                underline = y;
                break;
            }
        }
    }
    if (underline < 0)
        return QStringLiteral("no ink at all");

    // The underline's run: its first dark pixel from the left, and on.
    int left = inside.left();
    int right = left;
    auto findRun = [&] {
        left = inside.left();
        while (!dark(image.pixel(left, underline)))
            ++left;
        right = left;
        while (right + 1 <= inside.right() && dark(image.pixel(right + 1, underline)))
            ++right;
    };
    findRun();
    int inkGrey = face;
    for (int x = left; x <= right; ++x)
        inkGrey = std::min(inkGrey, qGray(image.pixel(x, underline)));
    threshold = (face + inkGrey) / 2;
    findRun();
    // An underline row holds the underline alone, as wide as its letter.
    bool alone = true;
    for (int x = right + 1; x <= inside.right(); ++x)
        alone = alone && !dark(image.pixel(x, underline));
    const qreal keyWidth = metrics.horizontalAdvance(shown.at(amp));
    if (!alone || right - left + 1 > std::ceil(keyWidth) + 1)
        return QStringLiteral("the lowest ink, at row %1, is no underline of \"%2\"")
                .arg(underline)
                .arg(shown.at(amp));

    // A thicker underline takes the rows above it that are dark across it.
    int top = underline;
    auto fullRow = [&](int y) {
        for (int x = left; x <= right; ++x) {
            if (!dark(image.pixel(x, y)))
                return false;
        }
        return true;
    };
    while (top - 1 >= inside.top() && fullRow(top - 1) && underline - top + 1 < 3)
        --top;

    // The letter's ink, row by row, over the height of a capital.
    const int rows = int(std::ceil(metrics.capHeight())) + 2;
    int inked = 0;
    for (int y = top - 1; y >= std::max(inside.top(), top - rows); --y) {
        for (int x = left; x <= right; ++x) {
            if (dark(image.pixel(x, y))) {
                ++inked;
                break;
            }
        }
    }
    const int needed = int(metrics.capHeight() * 0.6);
    if (inked < needed)
        return QStringLiteral("the letter \"%1\" over the underline at columns %2-%3, row %4 has ink in %5 "
                              "rows of the %6 it needs")
                .arg(shown.at(amp))
                .arg(left)
                .arg(right)
                .arg(underline)
                .arg(inked)
                .arg(needed);
    return {};
}

QString checkButtons(const QList<QAbstractButton *> &buttons)
{
    QString faults;
    for (QAbstractButton *button : buttons) {
        if (!button->isVisible() || !button->text().contains(u'&'))
            continue;
        const QImage image = onScreen(button);
        const QString fault = accessKeyDrawn(button, image);
        if (!fault.isEmpty()) {
            const QString name = button->objectName().isEmpty() ? QString(button->text()).remove(u'&')
                                                                : button->objectName();
            const QString saved = QStringLiteral("accesskey-%1.png").arg(name);
            image.save(saved);
            faults += QStringLiteral("%1 \"%2\": %3 (saved as %4)\n").arg(name, button->text(), fault, saved);
        }
    }
    return faults;
}
} // namespace

class TestAccessKeys : public GuiTest
{
    Q_OBJECT

private Q_SLOTS:
    void everyScreen_buttonsDrawTheirAccessKeyLetter_data();
    void everyScreen_buttonsDrawTheirAccessKeyLetter();
    void messageBox_buttonsDrawTheirAccessKeyLetter();

private:
    // Every answer the first, each box answered "Sì".
    void reach(ScreenId id)
    {
        GuiTest::reach(id, [](int) { return 0; });
    }
};

void TestAccessKeys::everyScreen_buttonsDrawTheirAccessKeyLetter_data()
{
    QTest::addColumn<ScreenId>("id");
    QTest::addColumn<QStringList>("buttons");
    QTest::addRow("cover") << ScreenId::Copertina << QStringList{"cmdavanti", "cmdesci"};
    QTest::addRow("registration") << ScreenId::Dati << QStringList{"cmdavanti"};
    QTest::addRow("test") << ScreenId::Test << QStringList{"cmdconferma", "cmdannulla"};
    QTest::addRow("result") << ScreenId::Risultato << QStringList{"cmdritorna"};
}

void TestAccessKeys::everyScreen_buttonsDrawTheirAccessKeyLetter()
{
    QFETCH(ScreenId, id);
    QFETCH(QStringList, buttons);
    reach(id);
    Screen *on = screen(id);
    QVERIFY(on && on->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(on));

    // Every button of the screen that has an access key is one of these.
    QStringList withKeys;
    for (QAbstractButton *button : on->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text().contains(u'&'))
            withKeys.append(button->objectName());
    }
    withKeys.sort();
    buttons.sort();
    QCOMPARE(withKeys, buttons);

    // Read again until the screen has been painted, or for a while.
    QString faults;
    const bool drawn = QTest::qWaitFor(
            [&] { return (faults = checkButtons(on->findChildren<QAbstractButton *>())).isEmpty(); });
    QVERIFY2(drawn, qPrintable(faults));
}

// The buttons of a real box, in the system's font: "&Sì" and "&No".
void TestAccessKeys::messageBox_buttonsDrawTheirAccessKeyLetter()
{
    Screen *cover = screen(ScreenId::Copertina);
    QVERIFY(QTest::qWaitForWindowExposed(cover));
    QString faults = QStringLiteral("the box never showed");
    int keys = 0;
    QTimer::singleShot(0, cover, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (!QTest::qWaitForWindowExposed(box))
            return;
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *b : buttons)
            keys += b->text().contains(u'&') ? 1 : 0;
        // Read again until the box has been painted, or for a while; what
        // is still wrong is reported once the box is closed.
        const bool drawn = QTest::qWaitFor([&] { return (faults = checkButtons(buttons)).isEmpty(); });
        Q_UNUSED(drawn);
        box->button(QMessageBox::No)->click();
    });
    QtMessageBoxes boxes;
    QCOMPARE(boxes.msgBox(cover, QStringLiteral("Sei certo di confermare la risposta?"),
                          MessageBoxes::YesNo | MessageBoxes::Exclamation,
                          QStringLiteral("Conferma tentativo")),
             int(MessageBoxes::No));
    QCOMPARE(keys, 2);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

QTEST_MAIN(TestAccessKeys)
#include "tst_accesskeys.moc"
