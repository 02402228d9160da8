// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11program.h"

#include "screens/frmtest.h"
#include "widgets/captionlabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {
// The one table that ties screens to the words used in paths: find() looks up the part before the
// slash here, seen() reports these words, and isSettled() walks the same rows. A screen without a
// row could neither be aimed at nor be noticed on view.
const std::pair<ScreenId, const char *> screenNames[] = {
        {ScreenId::Copertina, "Copertina"},
        {ScreenId::Dati, "Dati"},
        {ScreenId::Test, "Test"},
        {ScreenId::Risultato, "Risultato"},
};

// Carrying the box's text makes two plays that end in different boxes compare unequal.
QString boxName(const QMessageBox *box)
{
    return QStringLiteral("box \"%1\"").arg(box->text());
}

// The answer labels and OLE1 are neither buttons nor line edits, so they are recognised by object
// name; the prefix takes in "lblrisposta(0)" and its siblings.
bool takesInput(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
            || w->objectName().startsWith(u"lblrisposta") || w->objectName() == u"OLE1";
}
} // namespace

QString Seen::toString() const
{
    QStringList given;
    for (qint16 a : answers)
        given.append(QString::number(a));
    // Each arg() fills the lowest number left, not the next place in the text, so the typed words,
    // shown third, are numbered %8 and filled last. A "%3" typed by a candidate is thus never
    // taken for a placeholder.
    return QStringLiteral("on view [%1], focus %2, typed [%8], position %3, highlighted %4, answers [%5], "
                          "guide %6%7")
            .arg(onView.join(u", "), focus)
            .arg(position)
            .arg(highlighted)
            .arg(given.join(u' '))
            .arg(guideOpened)
            .arg(ended ? QStringLiteral(", ended") : QString())
            .arg(typed.join(u'|'));
}

// Members are built in the order the header declares them: the fakes and boxes, the services that
// point at them, the program, then the references into it. Moving a declaration can leave a later
// one bound to something not yet built.
X11Program::X11Program(ResultsRecord *results, const std::function<void(X11Program &)> &beforeCover)
    : services{boxes, fakes.random, fakes.documents, results ? *results : fakes.results, fakes.clock}
{
    // As the program starts: its faces, and the toolkit's Italian texts
    // ("&Sì", "&No") on the boxes.
    Program::prepareApplication();
    // find() compares button texts exactly, so a path such as "box/&Sì" depends on the language
    // set up here before any box opens.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (beforeCover)
        beforeCover(*this);
    flow->show(ScreenId::Copertina);
}

X11Program::~X11Program() = default;

// Null when the flow holds no test screen, which callers use to tell whether the test is still
// there.
frmtest *X11Program::test() const
{
    return static_cast<frmtest *>(screen(ScreenId::Test));
}

QMessageBox *X11Program::box()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

QWidget *X11Program::find(const QString &path) const
{
    const QString where = path.section(u'/', 0, 0);
    // Everything after the first slash is kept, so "Dati/txtnome" gives "txtnome" and a button
    // text with a slash of its own stays whole.
    const QString name = path.section(u'/', 1);
    if (where == u"box") {
        QMessageBox *open = box();
        if (!open)
            return nullptr;
        for (QAbstractButton *b : open->buttons()) {
            if (b->text() == name)
                return b;
        }
        return nullptr;
    }
    for (const auto &[id, screenName] : screenNames) {
        if (where == QLatin1StringView(screenName))
            return screen(id) ? screen(id)->findChild<QWidget *>(name) : nullptr;
    }
    return nullptr;
}

bool X11Program::isReadyAt(const QString &path) const
{
    return whyNotReadyAt(path).isEmpty();
}

// Gives the first reason that applies. The order matters: the target must exist before its window
// is asked for, and the window needs its native handle before exposure can be read.
QString X11Program::whyNotReadyAt(const QString &path) const
{
    QWidget *target = find(path);
    if (!target || !target->isVisible() || !target->isEnabled())
        return QStringLiteral("not on view");
    QWidget *window = target->window();
    if (!window->isActiveWindow())
        return QStringLiteral("its window is not active");
    if (!window->windowHandle() || !window->windowHandle()->isExposed())
        return QStringLiteral("its window is not exposed");
    // A screen is placed once the window manager has framed it: it is
    // centred again in its frame then. (A box is placed over its screen by
    // the toolkit, and the toolkit may learn of the box's frame late.)
    if (!qobject_cast<QMessageBox *>(window) && window->frameGeometry().size() == window->size())
        return QStringLiteral("its window is not framed");
    if (guard.isHolding())
        return QStringLiteral("keys are held back");
    return QString();
}

bool X11Program::isSettled() const
{
    // A box takes the activation from the screen beneath it, so with one open only the box is
    // asked.
    if (QMessageBox *open = box())
        return open->isActiveWindow();
    QWidget *onView = nullptr;
    for (const auto &[id, name] : screenNames) {
        if (screen(id) && screen(id)->isVisible()) {
            // Two screens visible at once means a switch is still under way.
            if (onView)
                return false;
            onView = screen(id);
        }
    }
    // No window on view at all counts as settled, or a scene that closes the last one would wait
    // for an activation that cannot come.
    return !onView || onView->isActiveWindow();
}

Seen X11Program::seen() const
{
    Seen s;
    for (const auto &[id, name] : screenNames) {
        if (screen(id) && screen(id)->isVisible())
            s.onView.append(QLatin1StringView(name));
    }
    if (QMessageBox *open = box())
        s.onView.append(boxName(open));
    // A widget without an object name is reported by its class, so the focus still shows up in the
    // comparison.
    if (QWidget *focus = QApplication::focusWidget())
        s.focus = focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className())
                                                : focus->objectName();
    if (frmtest *t = test()) {
        s.position = t->numdom();
        for (int i = 0; i < 4; ++i) {
            auto *label = t->findChild<CaptionLabel *>(QStringLiteral("lblrisposta(%1)").arg(i));
            if (label && label->backStyle() == CaptionLabel::Opaque)
                s.highlighted = i;
        }
        // Only positions already left are read: at position 5 these are answers 1 to 4.
        for (int p = 1; p < t->numdom(); ++p)
            s.answers.append(state.rispostedate[p]);
    }
    // Read whenever the registration screen exists, even hidden behind a later one.
    if (Screen *dati = screen(ScreenId::Dati)) {
        for (const char *name : {"txtcognome", "txtnome", "txtprovenienza"})
            s.typed.append(dati->findChild<QLineEdit *>(QLatin1StringView(name))->text());
    }
    s.guideOpened = int(fakes.documents.opened().size());
    s.ended = flow->hasEnded();
    return s;
}

QStringList X11Program::controlsUnder(const QRect &globalRect) const
{
    QWidget *window = box();
    if (!window)
        window = QApplication::activeWindow();
    QStringList under;
    if (!window)
        return under;
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isVisible() || !takesInput(w))
            continue;
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (global.intersects(globalRect)) {
            const auto *button = qobject_cast<QAbstractButton *>(w);
            // Box buttons come back as paths that find() accepts, screen controls as bare object
            // names.
            under.append(window == box() && button ? QStringLiteral("box/") + button->text()
                                                   : w->objectName());
        }
    }
    // Sorted so that the result does not depend on the order in which the children were created.
    under.sort();
    return under;
}

QRect X11Program::overlap(const QRect &globalRect, const QString &control) const
{
    QWidget *window = box() ? static_cast<QWidget *>(box()) : QApplication::activeWindow();
    QWidget *w = window ? window->findChild<QWidget *>(control) : nullptr;
    return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersected(globalRect) : QRect();
}

bool X11Program::play(std::function<void()> setUp, const QString &target,
                      std::function<void(QWidget *)> gesture, std::function<void()> after, QPoint aimAt,
                      int settleMs)
{
    // Context of the connections below, whose lambdas refer to locals of this call: once it is
    // destroyed, none of them can run any more.
    QObject scene;
    bool started = false;
    bool done = false;
    QElapsedTimer sent;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &scene, [&] {
        if (started || !isReadyAt(target))
            return;
        // Set before the gesture, so a tick that arrives while it runs cannot start it twice.
        started = true;
        QWidget *aim = find(target);
        aim->setFocus(Qt::OtherFocusReason);
        // A null point stands for the centre, so the screen's corner (0,0) cannot be asked for.
        input.moveTo(aimAt.isNull() ? aim->mapToGlobal(aim->rect().center()) : aimAt);
        gesture(aim);
        // Looks once the whole gesture has been sent and handled; a box
        // still open then is closed unanswered, so the scene can end.
        auto *look = new QTimer(&scene);
        QObject::connect(look, &QTimer::timeout, &scene, [&, look] {
            if (!input.isIdle())
                return;
            // The clock starts at the first look that finds the input idle. With settleMs 600,
            // `after` runs once 600 ms have passed if the windows are settled, and after 20600 ms
            // even if they are not.
            if (!sent.isValid())
                sent.start();
            // Looks once the program has had its moment after the gesture
            // and the window on view has the activation, which a busy
            // window manager may give it late.
            if (!sent.hasExpired(settleMs) || (!isSettled() && !sent.hasExpired(settleMs + 20000)))
                return;
            // Stopped first, so that `after` runs once even if it lets events through.
            look->stop();
            after();
            done = true;
            if (QMessageBox *open = box())
                open->done(0);
        });
        look->start(10);
    });
    poll.start(10);
    // A scene whose target never comes ends unplayed, its box closed, so
    // the test fails instead of waiting in the box for ever.
    bool played = true;
    QTimer::singleShot(40000, &scene, [&] {
        if (started)
            return;
        played = false;
        done = true;
        if (QMessageBox *open = box())
            open->done(0);
    });
    // Started from the event loop because it may block in a box; the timers above go on firing in
    // the box's own loop, and closing the box lets it return.
    QTimer::singleShot(0, &scene, [&] { setUp(); });
    return QTest::qWaitFor([&] { return done; }, 80000) && played;
}

void X11Program::toRegistration(const QString &cognome, const QString &nome)
{
    // click() does not move the focus as a mouse press would, so it is set by hand.
    find(QStringLiteral("Copertina/cmdavanti"))->setFocus();
    static_cast<QPushButton *>(find(QStringLiteral("Copertina/cmdavanti")))->click();
    static_cast<QLineEdit *>(find(QStringLiteral("Dati/txtcognome")))->setText(cognome);
    static_cast<QLineEdit *>(find(QStringLiteral("Dati/txtnome")))->setText(nome);
}

void X11Program::toTest()
{
    toRegistration(QStringLiteral("Rossi"), QStringLiteral("Anna"));
    static_cast<QPushButton *>(find(QStringLiteral("Dati/cmdavanti")))->click();
}

// Each skip goes through the real box, answered at once by the program.
void X11Program::skipTo(int position)
{
    // cmdannulla_Click() waits inside its box, so the answer has to come from a timer that fires
    // in the box's loop.
    QTimer yes;
    QObject::connect(&yes, &QTimer::timeout, &yes, [] {
        if (QMessageBox *open = box())
            open->button(QMessageBox::Yes)->click();
    });
    yes.start(1);
    while (test() && test()->numdom() < position)
        test()->cmdannulla_Click();
}

void X11Program::toResultByTimeOut()
{
    toTest();
    // The test screen is looked up anew each minute, since running out of time may take it away.
    for (int minute = 0; minute < TestRules::minutes && test(); ++minute)
        fakes.minutePasses(test());
}
