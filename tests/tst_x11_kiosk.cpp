// SPDX-License-Identifier: GPL-3.0-or-later
// The kiosk on a real X display with openbox: the backdrop over every
// monitor against the desktop's colour, the keyboard kept from the window
// manager's Alt+Tab, other programs' windows sent back under the backdrop,
// and "Esci" only with the staff's code typed in the real dialog.
#include "app/kiosk.h"
#include "core/testrules.h"
#include "screens/backdrop.h"
#include "screens/frmcopertina.h"
#include "screens/frmtest.h"
#include "support/otherprogram.h"
#include "support/x11program.h"

#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QString code = QStringLiteral("segreto");
const QColor desktop(0x20, 0x80, 0x20);

bool near(const QColor &a, const QColor &b, int by = 3)
{
    return qAbs(a.red() - b.red()) <= by && qAbs(a.green() - b.green()) <= by
            && qAbs(a.blue() - b.blue()) <= by;
}

QColor pixelAt(QPoint global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The program in the kiosk, its stored code made with few rounds: the
// rounds are the file's business, tested with the file.
struct KioskProgram
{
    // The kiosk lets go of the program's screens before they go.
    ~KioskProgram() { kiosk.reset(); }

    std::unique_ptr<Kiosk> kiosk;
    X11Program p{nullptr, [this](X11Program &q) {
                     kiosk = std::make_unique<Kiosk>(*q.flow, q.boxes,
                                                     StaffCode::hashed(code, QByteArray(16, 's'), 1000));
                     kiosk->start();
                 }};
};

} // namespace

class TestX11Kiosk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void backdrop_everyMonitorInTheCoversColours_underTheScreens();
    void windowsOfAnotherProgram_sentBackUnderAndTheTestActiveAgain();
    void altTab_keptFromTheWindowManager_data();
    void altTab_keptFromTheWindowManager();
    void esci_wrongCodeRefused_rightCodeEnds();
    void esci_fiveWrongCodes_thenAPause();
};

void TestX11Kiosk::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(XInput().isOpen(), "no X display");
    QVERIFY(run(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), desktop.name()}));
    QVERIFY(near(pixelAt({5, 5}), desktop));
}

void TestX11Kiosk::backdrop_everyMonitorInTheCoversColours_underTheScreens()
{
    // The colours are the cover picture's own.
    const QImage cover(QStringLiteral(":/pictures/copertina.jpg"));
    QVERIFY(!cover.isNull());
    const QImage halves = cover.scaled(1, 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(near(halves.pixelColor(0, 0), Backdrop::top, 4), qPrintable(halves.pixelColor(0, 0).name()));
    QVERIFY2(near(halves.pixelColor(0, 1), Backdrop::bottom, 4), qPrintable(halves.pixelColor(0, 1).name()));

    KioskProgram k;
    X11Program &p = k.p;
    QTRY_VERIFY(p.isSettled());
    QCOMPARE(k.kiosk->backdrops().size(), QGuiApplication::screens().size());
    // No pixel of the desktop anywhere outside the cover, which is above.
    const QRect frame = p.screen(ScreenId::Copertina)->frameGeometry();
    const QRect all = QGuiApplication::primaryScreen()->virtualGeometry();
    for (const QPoint at : {all.topLeft() + QPoint(2, 2), all.bottomRight() - QPoint(2, 2),
                            QPoint(all.center().x(), 3), QPoint(3, all.center().y())}) {
        QVERIFY(!frame.contains(at));
        QTRY_VERIFY2(!near(pixelAt(at), desktop, 40), qPrintable(pixelAt(at).name()));
        const QColor seen = pixelAt(at);
        QVERIFY2(near(seen, Backdrop::top, 12) || near(seen, Backdrop::bottom, 12), qPrintable(seen.name()));
    }
    const QWidget *avanti = p.find(QStringLiteral("Copertina/cmdavanti"));
    QVERIFY(!near(pixelAt(avanti->mapToGlobal(QPoint(2, avanti->height() / 2))), Backdrop::bottom, 2));

    // A click outside the screens lands on the backdrop, and the cover
    // keeps the activation.
    p.input.moveTo(all.topLeft() + QPoint(10, 10));
    p.input.click();
    QTRY_VERIFY(p.input.isIdle());
    QTest::qWait(300);
    QTRY_VERIFY(p.screen(ScreenId::Copertina)->isActiveWindow());

    // A second monitor comes: it is covered too, the first still is.
    const int half = all.width() / 2;
    QVERIFY(run(QStringLiteral("xrandr"),
                {QStringLiteral("--setmonitor"), QStringLiteral("sinistra"),
                 QStringLiteral("%1/170x%2/270+0+0").arg(half).arg(all.height()), QStringLiteral("screen")}));
    QVERIFY(run(QStringLiteral("xrandr"),
                {QStringLiteral("--setmonitor"), QStringLiteral("destra"),
                 QStringLiteral("%1/170x%2/270+%1+0").arg(half).arg(all.height()), QStringLiteral("none")}));
    QTRY_COMPARE(QGuiApplication::screens().size(), 2);
    QTRY_COMPARE(k.kiosk->backdrops().size(), 2);
    for (const Backdrop *backdrop : k.kiosk->backdrops()) {
        QTRY_COMPARE(backdrop->geometry(), backdrop->monitor()->geometry());
        QVERIFY(backdrop->isVisible());
    }
    const QColor right = pixelAt({all.right() - 2, all.bottom() - 2});
    QVERIFY2(!near(right, desktop, 40), qPrintable(right.name()));
    run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("destra")});
    run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("sinistra")});
    QTRY_COMPARE(QGuiApplication::screens().size(), 1);
    QTRY_COMPARE(k.kiosk->backdrops().size(), 1);
}

// A program maps one window after another; each takes the activation as
// a new window does, and each goes back under the backdrop.
void TestX11Kiosk::windowsOfAnotherProgram_sentBackUnderAndTheTestActiveAgain()
{
    KioskProgram k;
    X11Program &p = k.p;
    p.toTest();
    QTRY_VERIFY(p.isReadyAt(QStringLiteral("Test/cmdannulla")));
    QCOMPARE(p.state.uscite, 0);

    constexpr int windows = 8;
    std::array<std::unique_ptr<OtherProgram>, windows> others;
    for (int i = 0; i < windows; ++i) {
        others[std::size_t(i)] = std::make_unique<OtherProgram>();
        OtherProgram &other = *others[std::size_t(i)];
        QVERIFY(other.start(QStringLiteral("finestra-%1").arg(i)));
        other.activate();
        QTRY_VERIFY(p.test()->isActiveWindow());
        QTRY_COMPARE(OtherProgram::activeWindow(), QString::number(p.test()->winId()));
    }
    // Each switch that did happen is in the record.
    QVERIFY2(p.state.uscite >= 1, qPrintable(QString::number(p.state.uscite)));
    QVERIFY(k.kiosk->reclaims() >= 1);
    // Where the windows are, the backdrop.
    const QColor seen = pixelAt({30, 30});
    QVERIFY2(!near(seen, desktop, 40) && (near(seen, Backdrop::top, 12) || near(seen, Backdrop::bottom, 12)),
             qPrintable(seen.name()));
}

void TestX11Kiosk::altTab_keptFromTheWindowManager_data()
{
    QTest::addColumn<bool>("kiosk");
    QTest::addColumn<bool>("overABox");
    QTest::addRow("kiosk, on the test") << true << false;
    QTest::addRow("kiosk, a box open") << true << true;
    // What the kiosk prevents: openbox switches to the other window.
    QTest::addRow("no kiosk, on the test") << false << false;
}

void TestX11Kiosk::altTab_keptFromTheWindowManager()
{
    QFETCH(bool, kiosk);
    QFETCH(bool, overABox);

    std::unique_ptr<KioskProgram> inKiosk;
    std::unique_ptr<X11Program> plain;
    if (kiosk)
        inKiosk = std::make_unique<KioskProgram>();
    else
        plain = std::make_unique<X11Program>();
    X11Program &p = kiosk ? inKiosk->p : *plain;
    OtherProgram other;
    QVERIFY(other.start());
    p.toTest();
    QTRY_VERIFY(p.isReadyAt(QStringLiteral("Test/cmdannulla")));
    QTRY_VERIFY(p.test()->isActiveWindow());

    QString activeDuring;
    const auto altTab = [&] {
        // One key after the other, as fingers press them.
        const auto idle = [&] { return p.input.isIdle(); };
        p.input.keyDown(XInput::AltL);
        QVERIFY(QTest::qWaitFor(idle));
        p.input.tap(XInput::Tab);
        QVERIFY(QTest::qWaitFor(idle));
        p.input.keyUp(XInput::AltL);
        QVERIFY(QTest::qWaitFor(idle));
        // Time for the window manager to have switched, had it seen the keys.
        QTest::qWait(500);
        activeDuring = OtherProgram::activeWindow();
    };
    if (!overABox) {
        altTab();
        QCOMPARE(activeDuring == QString::number(p.test()->winId()), kiosk);
        QCOMPARE(p.state.uscite, kiosk ? 0 : 1);
        return;
    }
    p.test()->lblrisposta_Click(0);
    QString boxWindow;
    bool done = false;
    QTimer scene;
    connect(&scene, &QTimer::timeout, &scene, [&] {
        QMessageBox *box = X11Program::box();
        if (done || !box || !box->isActiveWindow() || !p.input.isIdle())
            return;
        done = true;
        boxWindow = QString::number(box->winId());
        altTab();
        // The box still has the keys: No, by its access key.
        p.input.holdWithAlt('n', 30);
    });
    scene.start(50);
    QTimer::singleShot(60000, &scene, [] {
        if (QMessageBox *box = X11Program::box())
            box->done(0);
    });
    p.test()->cmdconferma_Click();
    QVERIFY(done);
    QCOMPARE(activeDuring, boxWindow);
    QCOMPARE(p.test()->numdom(), qint16(1));
    QCOMPARE(p.state.uscite, 0);
}

void TestX11Kiosk::esci_wrongCodeRefused_rightCodeEnds()
{
    KioskProgram k;
    X11Program &p = k.p;
    QTRY_VERIFY(p.isReadyAt(QStringLiteral("Copertina/cmdesci")));
    QStringList boxes;
    QStringList given;
    k.kiosk->setAsker([&](QWidget *parent) {
        const std::optional<QString> value = Kiosk::askInDialog(parent);
        given.append(value.value_or(QStringLiteral("(none)")));
        return value;
    });
    int dialogs = 0;
    QStringList typed{QStringLiteral("sbagliato"), code};
    QTimer scene;
    connect(&scene, &QTimer::timeout, &scene, [&] {
        if (!p.input.isIdle() || p.guard.isHolding())
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isActiveWindow())
            return;
        if (auto *dialog = qobject_cast<QInputDialog *>(modal)) {
            // Typed with real keys, which the kiosk's grab must pass on;
            // Enter once the whole code is in.
            if (dialog->property("typed").toBool()) {
                if (!dialog->property("entered").toBool()) {
                    dialog->setProperty("entered", true);
                    p.input.tap(XInput::Return);
                }
                return;
            }
            if (typed.isEmpty())
                return;
            dialog->setProperty("typed", true);
            ++dialogs;
            p.input.type(typed.takeFirst().toLatin1().constData());
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (box->property("seen").toBool())
                return;
            box->setProperty("seen", true);
            boxes.append(box->text());
            p.input.tap(XInput::Return);
        }
    });
    scene.start(50);
    for (int attempt = 0; attempt < 2 && !p.flow->hasEnded(); ++attempt) {
        QTRY_VERIFY(p.isReadyAt(QStringLiteral("Copertina/cmdesci")));
        QWidget *esci = p.find(QStringLiteral("Copertina/cmdesci"));
        p.input.moveTo(esci->mapToGlobal(esci->rect().center()));
        p.input.click();
        QTRY_VERIFY_WITH_TIMEOUT(p.flow->hasEnded() || boxes.size() == 1, 30000);
        if (attempt == 0)
            QVERIFY(!p.flow->hasEnded());
    }
    QTRY_VERIFY2_WITH_TIMEOUT(
            p.flow->hasEnded(),
            qPrintable(QStringLiteral("%1 dialogs, boxes %2, %3")
                               .arg(dialogs)
                               .arg(boxes.join(u'|'), given.join(u'|') + p.seen().toString())),
            30000);
    QCOMPARE(dialogs, 2);
    QCOMPARE(boxes, QStringList{QStringLiteral("Codice errato.")});
}

void TestX11Kiosk::esci_fiveWrongCodes_thenAPause()
{
    KioskProgram k;
    X11Program &p = k.p;
    QTRY_VERIFY(p.isSettled());
    int asked = 0;
    k.kiosk->setAsker([&](QWidget *) {
        ++asked;
        return std::optional<QString>(QStringLiteral("sbagliato"));
    });
    QStringList boxes;
    QTimer answer;
    connect(&answer, &QTimer::timeout, &answer, [&] {
        if (QMessageBox *box = X11Program::box(); box && !box->property("seen").toBool()) {
            box->setProperty("seen", true);
            boxes.append(box->text());
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(20);
    auto *cover = static_cast<frmcopertina *>(p.screen(ScreenId::Copertina));
    for (int attempt = 1; attempt <= 6; ++attempt) {
        cover->cmdesci_Click();
        QCOMPARE(boxes.size(), attempt);
    }
    QVERIFY(!p.flow->hasEnded());
    // The sixth was not even asked.
    QCOMPARE(asked, 5);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(boxes.at(i), QStringLiteral("Codice errato."));
    QVERIFY2(boxes.at(4).contains(QStringLiteral("un minuto")), qPrintable(boxes.at(4)));
    QVERIFY2(boxes.at(5).startsWith(QStringLiteral("Troppi codici errati. Riprovate fra ")),
             qPrintable(boxes.at(5)));
    // The right one is not looked at during the pause either.
    k.kiosk->setAsker([&](QWidget *) { return std::optional<QString>(code); });
    cover->cmdesci_Click();
    QVERIFY(!p.flow->hasEnded());
}

QTEST_MAIN(TestX11Kiosk)
#include "tst_x11_kiosk.moc"
