// SPDX-License-Identifier: GPL-3.0-or-later
// A separate process around the real results code, for what one test
// process cannot show alone: several programs appending to one file at
// once, a program killed with its result on view, a disk that fills up, a
// folder the user may not write in.
//
//   resultsprobe append COUNT TAG [PAUSE [PATIENCE]] --risultati FILE
//                                                    COUNT lines, PAUSE ms apart, then retries
//                                                    for PATIENCE ms (a minute unless given)
//   resultsprobe start COUNT TAG [PAUSE [PATIENCE]] --risultati FILE
//                                                    the same after the start-up check
//   resultsprobe candidate --risultati FILE          one whole candidate, then waits
//   resultsprobe check --risultati FILE              opens the file, appends a line
//   resultsprobe full --risultati FILE               a line against a size limit (POSIX)
//   resultsprobe session COUNT --risultati FILE      COUNT whole candidates, then waits as the
//                                                    program does, for its end from outside
//   resultsprobe deliver --risultati FILE            the start-up check alone: what it found
//                                                    of an earlier session and wrote
//   resultsprobe ending SCREEN COUNT --risultati FILE  COUNT whole candidates, then the program
//                                                    left on SCREEN (copertina, dati, test,
//                                                    risultato, or esci: the cover with the
//                                                    real box of its "Esci" open) for a
//                                                    session to end
//   resultsprobe seed COUNT TAG --risultati FILE     COUNT rows left waiting for FILE, unwritten
//   resultsprobe tally FILE WANTED...                 how FILE and waiting files hold the rows of
//                                                    the writers named (see resultstally.h)
#include "app/commandline.h"
#include "app/program.h"
#include "core/module1.h"
#include "core/punteggio.h"
#include "core/randomsource.h"
#include "platform/clockrandomsource.h"
#include "platform/documentopener.h"
#include "platform/sessionend.h"
#include "results/kepttest.h"
#include "results/resultrow.h"
#include "results/resultsrecord.h"
#include "screens/frmtest.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/services.h"
#include "support/answering.h"
#include "support/proberow.h"
#include "support/resultstally.h"
#include "widgets/captionlabel.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {
// Yes to every box while the probe plays its candidates; the real boxes
// once `real` is set.
class ProbeBoxes final : public MessageBoxes
{
public:
    int msgBox(QWidget *parent, const QString &text, Flags flags, const QString &title) override
    {
        return real ? qt.msgBox(parent, text, flags, title) : Yes;
    }

    bool real = false;
    QtMessageBoxes qt;
};

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Rows still waiting at the end get more chances, as at the end of an
// afternoon; a copy that cannot get them out says so.
int finish(ResultsRecord &results, int patienceMs = 60000)
{
    QElapsedTimer patience;
    patience.start();
    while (!results.retry() && !patience.hasExpired(patienceMs))
        QThread::msleep(20);
    if (results.unwritten() != 0) {
        say(QStringLiteral("unwritten %1: %2").arg(results.unwritten()).arg(results.problem()));
        return 1;
    }
    say(QStringLiteral("all written"));
    return 0;
}

// `pauseMs` between rows keeps a writer at work while something happens to
// the share; `patienceMs` is how long the rows still waiting are retried.
int append(ResultsRecord &results, int count, const QString &tag, int pauseMs, int patienceMs)
{
    for (int i = 1; i <= count; ++i) {
        if (i > 1 && pauseMs > 0)
            QThread::msleep(pauseMs);
        results.append(line(tag, QString::number(i), i));
    }
    return finish(results, patienceMs);
}

int check(ResultsRecord &results)
{
    const bool opened = results.check();
    say(QStringLiteral("check %1: %2")
                .arg(opened ? QStringLiteral("ok") : QStringLiteral("failed"), results.problem()));
    results.append(line(QStringLiteral("CONTROLLO"), QString(), 5));
    say(QStringLiteral("unwritten %1").arg(results.unwritten()));
    return 0;
}

#ifdef Q_OS_UNIX
// The process may make its files no larger than `bytes`: a disk that is
// full after them. Past the limit a write fails instead of stopping the
// process.
void limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

int full(ResultsRecord &results, const QString &path)
{
    if (!results.check()) {
        say(QStringLiteral("check failed: %1").arg(results.problem()));
        return 1;
    }
    const qint64 before = QFileInfo(path).size();
    limitFileSize(rlim_t(before + 40));
    results.append(line(QStringLiteral("PIENO"), QStringLiteral("UNO"), 7));
    say(QStringLiteral("full: unwritten %1, size %2, was %3, problem %4")
                .arg(results.unwritten())
                .arg(QFileInfo(path).size())
                .arg(before)
                .arg(results.problem()));
    limitFileSize(RLIM_INFINITY);
    results.append(line(QStringLiteral("PIENO"), QStringLiteral("DUE"), 8));
    say(QStringLiteral("room again: unwritten %1").arg(results.unwritten()));
    return results.unwritten() == 0 ? 0 : 1;
}
#endif

// One candidate from the cover through the real screens, every position
// answered, to the result screen.
Screen *playCandidate(ScreenFlow &flow, const Module1 &quiz, const QString &cognome, const QString &nome,
                      const QString &origin)
{
    flow.screen(ScreenId::Copertina)->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
    Screen *dati = flow.screen(ScreenId::Dati);
    dati->findChild<QLineEdit *>(QStringLiteral("txtcognome"))->setText(cognome);
    dati->findChild<QLineEdit *>(QStringLiteral("txtnome"))->setText(nome);
    dati->findChild<QLineEdit *>(QStringLiteral("txtprovenienza"))->setText(origin);
    dati->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
    Answering::allRight(*static_cast<frmtest *>(flow.screen(ScreenId::Test)), quiz);
    Screen *result = flow.screen(ScreenId::Risultato);
    return result && result->isVisible() ? result : nullptr;
}

// The program on the system's own services, its boxes all answered Yes, the
// cover on view.
struct ProbeProgram
{
    ProbeBoxes messages;
    ClockRandomSource random;
    DesktopDocumentOpener documents;
    // The test in progress kept where the program keeps it.
    KeptTest kept{KeptTest::defaultPath()};
    Services services;
    Program program;

    explicit ProbeProgram(ResultsRecord &results)
        : services{messages, random, documents, results, SteadyClock::system(), &kept}
        , program(services, Program::Guard::Off)
    {
        kept.claim();
        program.flow().show(ScreenId::Copertina);
    }
};

// One candidate to the result screen; then the process waits, its result
// on view, to be killed.
int candidate(QApplication &app, ResultsRecord &results)
{
    ProbeProgram probe(results);
    Module1 &quiz = probe.program.state();
    ScreenFlow &flow = probe.program.flow();
    Screen *result = playCandidate(flow, quiz, QStringLiteral("Rossi"), QStringLiteral("Maria"),
                                   QStringLiteral("  Varnelo "));
    if (!result) {
        say(QStringLiteral("no result on view"));
        return 1;
    }
    say(QStringLiteral("result on view: %1")
                .arg(result->findChild<CaptionLabel *>(QStringLiteral("lblpercentuale"))->caption()));
    return app.exec();
}

// Surnames as candidates may type them: blanks in front of a formula, a
// comma and a tab, a truth value, a fraction. Candidate n gets the n-th,
// round, and n as its name.
const QStringList hostileSurnames{QStringLiteral(" =1+1"), QStringLiteral("Rossi,\tBianchi"),
                                  QStringLiteral("vero"), QStringLiteral("1/2")};

// `count` candidates, each back to the cover with "Ritorna", as a session
// goes; then the program waits as the real one does, with the same last
// attempt when something outside ends it.
int session(QApplication &app, ResultsRecord &results, int count)
{
    ProbeProgram probe(results);
    Module1 &quiz = probe.program.state();
    ScreenFlow &flow = probe.program.flow();
    for (int n = 1; n <= count; ++n) {
        Screen *result = playCandidate(flow, quiz, hostileSurnames.at((n - 1) % hostileSurnames.size()),
                                       QString::number(n), QStringLiteral("Varnelo"));
        if (!result) {
            say(QStringLiteral("no result on view"));
            return 1;
        }
        result->findChild<QPushButton *>(QStringLiteral("cmdritorna"))->click();
    }
    const SessionEnd sessionEnd([&results] { results.retry(); });
    say(QStringLiteral("ready: unwritten %1, in memory %2")
                .arg(results.unwritten())
                .arg(results.onlyInMemory()));
    const int status = app.exec();
    results.retry();
    return status;
}

// `count` candidates as in a session, then the program left on `where` as
// the session's end finds it, with the program's own last attempt and
// restart command; it says what is still unwritten once it has ended.
int ending(QApplication &app, ResultsRecord &results, const CommandLine::Options &options,
           const QString &where, int count)
{
    ProbeProgram probe(results);
    Module1 &quiz = probe.program.state();
    ScreenFlow &flow = probe.program.flow();
    const bool onResult = where == u"risultato";
    for (int n = 1; n <= count + int(onResult); ++n) {
        Screen *result = playCandidate(flow, quiz, hostileSurnames.at((n - 1) % hostileSurnames.size()),
                                       QString::number(n), QStringLiteral("Varnelo"));
        if (!result) {
            say(QStringLiteral("no result on view"));
            return 1;
        }
        if (n <= count)
            result->findChild<QPushButton *>(QStringLiteral("cmdritorna"))->click();
    }
    Screen *cover = flow.screen(ScreenId::Copertina);
    if (where == u"dati" || where == u"test") {
        cover->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
        Screen *dati = flow.screen(ScreenId::Dati);
        dati->findChild<QLineEdit *>(QStringLiteral("txtcognome"))->setText(QStringLiteral("Incompiuto"));
        dati->findChild<QLineEdit *>(QStringLiteral("txtnome"))->setText(QStringLiteral("Mario"));
        if (where == u"test")
            dati->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
    }
    const ScreenId expected = where == u"dati" ? ScreenId::Dati
            : where == u"test"                 ? ScreenId::Test
            : onResult                         ? ScreenId::Risultato
                                               : ScreenId::Copertina;
    if (!flow.screen(expected) || !flow.screen(expected)->isVisible()) {
        say(QStringLiteral("not on %1").arg(where));
        return 1;
    }
    probe.messages.real = true;
    const SessionEnd sessionEnd(
            [&results, &probe] {
                probe.program.keepTest();
                results.retry();
            },
            CommandLine::restartOptions(options));
    const QString ready = QStringLiteral("ready on %1: unwritten %2").arg(where).arg(results.unwritten());
    if (where == u"esci") {
        // Said once the box is on view, from inside its own event loop.
        auto *watch = new QTimer(&app);
        QObject::connect(watch, &QTimer::timeout, watch, [watch, ready] {
            if (!QApplication::activeModalWidget())
                return;
            say(ready);
            watch->deleteLater();
        });
        watch->start(20);
        QTimer::singleShot(0, cover,
                           [cover] { cover->findChild<QPushButton *>(QStringLiteral("cmdesci"))->click(); });
    } else {
        say(ready);
    }
    const int status = app.exec();
    results.retry();
    say(QStringLiteral("ended: unwritten %1").arg(results.unwritten()));
    return status;
}

// What the start-up check found of an earlier session, and wrote.
int deliver(ResultsRecord &results)
{
    const bool opened = results.check();
    const ResultsRecord::Earlier earlier = results.earlier();
    say(QStringLiteral("%1: found %2, written %3, unwritten %4, for other files %5")
                .arg(opened ? QStringLiteral("ok") : QStringLiteral("failed"))
                .arg(earlier.found)
                .arg(earlier.written)
                .arg(results.unwritten())
                .arg(earlier.forOtherFiles));
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    QCommandLineParser parser;
    CommandLine::describe(parser);
    parser.process(app);
    const CommandLine::Options options = CommandLine::read(parser);
    const QStringList words = parser.positionalArguments();
    if (!words.isEmpty() && words.first() == u"tally")
        return ResultsTally::tally(words.mid(1));
    if (!options.error.isEmpty() || (options.resultsFile.isEmpty() && options.resultsFolder.isEmpty())
        || words.isEmpty()) {
        say(QStringLiteral("usage: resultsprobe append|candidate|check|full|session|deliver|ending|seed ... "
                           "--risultati FILE (or --cartella-risultati DIR), or tally FILE WANTED..."));
        return 2;
    }
    const std::unique_ptr<ResultsRecord> results = CommandLine::resultsRecord(options);
    const QString mode = words.first();
    // A later start of the program: the start-up check first, which sends
    // out what an earlier session left waiting, then rows as above.
    if (mode == u"start" && words.size() >= 3 && words.size() <= 5)
        results->check();
    if ((mode == u"append" || mode == u"start") && words.size() >= 3 && words.size() <= 5)
        return append(*results, words.at(1).toInt(), words.at(2), words.value(3).toInt(),
                      words.size() == 5 ? words.at(4).toInt() : 60000);
    if (mode == u"candidate")
        return candidate(app, *results);
    if (mode == u"check")
        return check(*results);
    if (mode == u"session" && words.size() == 2)
        return session(app, *results, words.at(1).toInt());
    if (mode == u"seed" && words.size() == 3)
        return ResultsTally::seed(options.resultsFile, words.at(1).toInt(), words.at(2));
    if (mode == u"deliver")
        return deliver(*results);
    if (mode == u"ending" && words.size() == 3)
        return ending(app, *results, options, words.at(1), words.at(2).toInt());
#ifdef Q_OS_UNIX
    if (mode == u"full")
        return full(*results, options.resultsFile);
#endif
    say(QStringLiteral("unknown mode %1").arg(mode));
    return 2;
}
