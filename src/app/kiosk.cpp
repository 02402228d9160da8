// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/kiosk.h"

#include "platform/keyboardhook.h"
#include "screens/backdrop.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWindow>

const QString Kiosk::title = QStringLiteral("Chiosco");

Kiosk::Kiosk(ScreenFlow &flow, MessageBoxes &boxes, const StaffCode::Stored &code)
    : m_flow(flow)
    , m_boxes(boxes)
    , m_code(code)
{
    m_clock.start();
    m_flow.keepAbove();
    m_flow.setLeaveCheck([this](Screen &from) { return mayLeave(from); });
}

Kiosk::~Kiosk()
{
    m_flow.setLeaveCheck({});
    KeyboardHook::remove();
    qDeleteAll(m_backdrops);
}

bool Kiosk::keepsKeyboard()
{
    return QGuiApplication::platformName() != u"wayland";
}

QString Kiosk::waylandNotice()
{
    return QStringLiteral("Questa è una sessione Wayland, nella quale un programma non può tenere per sé la "
                          "tastiera né restare sopra le altre finestre: Alt+Tab e il tasto Windows portano "
                          "ancora ad altri programmi.\n\nIl chiosco copre gli schermi e registra ogni uscita "
                          "dal test, ma non la impedisce. Per un chiosco vero scegliete una sessione X11 "
                          "(Xorg) all'accesso.");
}

void Kiosk::start()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        addMonitor(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &Kiosk::addMonitor);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen *screen) {
        m_backdrops.removeIf([screen](Backdrop *b) {
            if (b->monitor() != screen)
                return false;
            b->deleteLater();
            return true;
        });
    });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Kiosk::focusWindowChanged);
    KeyboardHook::install();
}

namespace {
// Runs `then` once the window has been exposed, and so painted.
class AfterFirstPaint final : public QObject
{
public:
    AfterFirstPaint(QWindow *window, std::function<void()> then)
        : QObject(window)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // After the paint that the exposure brings, in this same turn.
            QTimer::singleShot(0, parent(), m_then);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};
} // namespace

// A backdrop on view before the cover has painted slows the cover down by
// the X server's and the window manager's work on a window as large as the
// screen: bench_table, 15 alternating starts, 1.25-1.26 times the start
// without the kiosk (about 8 ms) when shown first, 0.99 when shown after.
void Kiosk::startOnceShown(QWidget *first)
{
    if (QWindow *window = first ? first->windowHandle() : nullptr; window && !window->isExposed())
        new AfterFirstPaint(window, [this] { start(); });
    else
        start();
}

void Kiosk::tellStaffAboutSession(QWidget *over)
{
    if (!keepsKeyboard())
        m_boxes.msgBox(over, waylandNotice(), MessageBoxes::OkOnly | MessageBoxes::Information, title);
    if (auto *screen = qobject_cast<Screen *>(over))
        backTo(*screen);
}

void Kiosk::addMonitor(QScreen *screen)
{
    auto *backdrop = new Backdrop(screen);
    connect(backdrop, &Backdrop::clicked, this, &Kiosk::reclaim);
    m_backdrops.append(backdrop);
    backdrop->show();
    // Under the screens, which are above other windows too.
    backdrop->lower();
}

// Whichever window of the program holds the activation holds the keyboard
// too: the screen, or the box over it, whose keys would otherwise go to the
// screen below it and be dropped. The grab goes with a window that is
// hidden. A window of another program that took the activation is sent
// back under the backdrop.
void Kiosk::focusWindowChanged(QWindow *window)
{
    if (!window) {
        if (!m_reclaimPending) {
            m_reclaimPending = true;
            QTimer::singleShot(0, this, &Kiosk::reclaim);
        }
        return;
    }
    holdKeyboard(window);
}

void Kiosk::holdKeyboard(QWindow *window)
{
    if (keepsKeyboard() && window)
        window->setKeyboardGrabEnabled(true);
}

// The window manager gives the activation, when a box of the kiosk's own
// closes, to the window it had before, which may be another program's
// under the backdrop; the toolkit then hears of nothing.
void Kiosk::backTo(Screen &from)
{
    if (!from.isVisible())
        return;
    from.activateWindow();
    holdKeyboard(from.windowHandle());
}

void Kiosk::reclaim()
{
    m_reclaimPending = false;
    if (m_flow.hasEnded() || QGuiApplication::focusWindow())
        return;
    ++m_reclaims;
    for (Backdrop *backdrop : std::as_const(m_backdrops))
        backdrop->raise();
    QWidget *front = QApplication::activeModalWidget();
    if (!front || !front->isVisible())
        front = m_flow.onView();
    if (!front)
        return;
    if (QWidget *parent = front->parentWidget(); parent && parent->isVisible())
        parent->raise();
    front->raise();
    front->activateWindow();
}

std::optional<QString> Kiosk::askInDialog(QWidget *parent)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("codicePersonale"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(QStringLiteral("Per uscire dal chiosco scrivete il codice del personale:"));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhHiddenText);
    dialog.setOkButtonText(QStringLiteral("&Esci"));
    dialog.setCancelButtonText(QStringLiteral("&Annulla"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

bool Kiosk::mayLeave(Screen &from)
{
    if (const qint64 wait = m_attempts.waitMs(m_clock.elapsed()); wait > 0) {
        m_boxes.msgBox(
                &from,
                QStringLiteral("Troppi codici errati. Riprovate fra %1 secondi.").arg((wait + 999) / 1000),
                MessageBoxes::OkOnly | MessageBoxes::Exclamation, title);
        backTo(from);
        return false;
    }
    const std::optional<QString> code = m_ask(&from);
    backTo(from);
    if (!code)
        return false;
    // The hash takes the better part of a second, on purpose.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool right = StaffCode::matches(m_code, *code);
    QApplication::restoreOverrideCursor();
    if (right) {
        m_attempts.right();
        return true;
    }
    m_attempts.wrong(m_clock.elapsed());
    const bool paused = m_attempts.waitMs(m_clock.elapsed()) > 0;
    m_boxes.msgBox(&from,
                   paused ? QStringLiteral("Codice errato. Dopo %1 codici errati si attende un minuto prima "
                                           "di riprovare.")
                                    .arg(CodeAttempts::wrongBeforePause)
                          : QStringLiteral("Codice errato."),
                   MessageBoxes::OkOnly | MessageBoxes::Exclamation, title);
    backTo(from);
    return false;
}
