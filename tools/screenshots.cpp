// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the pictures of docs/screenshots/: the program's four screens, with their
// window frames, on a real display with a window manager. It drives the
// screens as a candidate would, answering every box with "Sì", so that the
// test in progress shows a highlighted answer and the result is a pass.
// With --boxes it also takes the test screen's three message boxes, shown
// for real over the screen: the confirmation (answered No), the notice that
// the attempts are over, and the skip (answered No).
#include "app/program.h"
#include "core/module1.h"
#include "core/ordinerisposte.h"
#include "core/randomsource.h"
#include "platform/documentopener.h"
#include "results/resultsrecord.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/services.h"
#include "widgets/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {
bool shoot(QWidget *window, const QString &path);

// Answers "Sì" at once, except for a box it was asked to picture: that one
// is shown for real, pictured over its screen, and answered as asked.
class ShootingBoxes final : public MessageBoxes
{
public:
    void pictureNext(const QString &path, int reply)
    {
        m_path = path;
        m_reply = reply;
    }
    bool allSaved() const { return m_allSaved; }

    int msgBox(QWidget *parent, const QString &text, Flags flags, const QString &title) override
    {
        if (m_path.isEmpty())
            return Yes;
        const QString path = std::exchange(m_path, QString());
        const int reply = m_reply;
        QTimer::singleShot(0, parent, [this, parent, path, reply] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                m_allSaved = false;
                return;
            }
            m_allSaved &= shoot(parent, path);
            const auto button = reply == Yes ? QMessageBox::Yes
                    : reply == No            ? QMessageBox::No
                                             : QMessageBox::Ok;
            box->button(button)->click();
        });
        return m_real.msgBox(parent, text, flags, title);
    }

private:
    QtMessageBoxes m_real;
    QString m_path;
    int m_reply = Yes;
    bool m_allSaved = true;
};

// The same draw every time, so the pictures stay the same.
class FixedRandomSource final : public RandomSource
{
public:
    void seedFromClock() override { m_next = 0; }
    float next() override
    {
        static const float values[] = {0.31f, 0.74f, 0.12f, 0.58f, 0.93f, 0.47f, 0.05f};
        return values[m_next++ % 7];
    }

private:
    int m_next = 0;
};

void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The window as the screen shows it, title bar and frame included.
bool shoot(QWidget *window, const QString &path)
{
    settle(400);
    const QRect frame = window->frameGeometry();
    const QPixmap shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    const bool saved = shot.save(path);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Program::prepareApplication();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QStringList arguments = app.arguments().mid(1);
    const bool boxes = arguments.removeAll(QStringLiteral("--boxes")) > 0;
    const QString folder = arguments.value(0, QStringLiteral("docs/screenshots"));
    QDir().mkpath(folder);

    ShootingBoxes messages;
    FixedRandomSource random;
    DesktopDocumentOpener documents;
    NoResultsRecord results;
    // The clock moves when the pictures need a later minute.
    struct PicturesClock final : SteadyClock
    {
        qint64 now() const override { return ms; }
        qint64 ms = 0;
    } clock;
    Services services{messages, random, documents, results, clock};
    Program program(services, Program::Guard::Off);
    Module1 &quiz = program.state();
    ScreenFlow &flow = program.flow();
    bool ok = true;

    flow.show(ScreenId::Copertina);
    ok &= shoot(flow.screen(ScreenId::Copertina), folder + QStringLiteral("/copertina.png"));

    flow.screen(ScreenId::Copertina)->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
    Screen *dati = flow.screen(ScreenId::Dati);
    dati->findChild<QLineEdit *>(QStringLiteral("txtcognome"))->setText(QStringLiteral("Rossi"));
    dati->findChild<QLineEdit *>(QStringLiteral("txtnome"))->setText(QStringLiteral("Maria"));
    dati->findChild<QLineEdit *>(QStringLiteral("txtprovenienza"))->setText(QStringLiteral("Varnelo"));
    ok &= shoot(dati, folder + QStringLiteral("/dati.png"));

    dati->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
    auto *test = static_cast<frmtest *>(flow.screen(ScreenId::Test));
    auto right = [&quiz](int position) { return int(esattaMostrata(quiz, position)); };
    for (int position = 1; position <= 6; ++position) {
        test->lblrisposta_Click(right(position));
        test->cmdconferma_Click();
    }
    clock.ms += 4 * 60000;
    test->Tempodisponibile_Timer();
    test->lblrisposta_Click(right(7));
    ok &= shoot(test, folder + QStringLiteral("/test.png"));

    int first = 7;
    if (boxes) {
        // No to the confirmation uses up the attempt, so the next "Conferma"
        // says so and records the highlighted answer; a No to "Annulla"
        // costs nothing.
        messages.pictureNext(folder + QStringLiteral("/conferma.png"), MessageBoxes::No);
        test->cmdconferma_Click();
        messages.pictureNext(folder + QStringLiteral("/tentativi.png"), MessageBoxes::Ok);
        test->cmdconferma_Click();
        messages.pictureNext(folder + QStringLiteral("/annulla.png"), MessageBoxes::No);
        test->cmdannulla_Click();
        ok &= messages.allSaved();
        first = 8;
    }
    for (int position = first; position <= 25; ++position) {
        if (position > 7)
            test->lblrisposta_Click(right(position));
        test->cmdconferma_Click();
    }
    // Past the first tick of the blinking, in its bold look.
    Screen *result = flow.screen(ScreenId::Risultato);
    settle(700);
    ok &= shoot(result, folder + QStringLiteral("/risultato.png"));

    flow.endProgram();
    return ok ? 0 : 1;
}
