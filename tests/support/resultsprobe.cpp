// SPDX-License-Identifier: GPL-3.0-or-later
// A separate process around the real results code, for what one test
// process cannot show alone: several programs appending to one file at
// once, a program killed with its result on view, a disk that fills up, a
// folder the user may not write in.
//
//   resultsprobe append COUNT TAG --risultati FILE   COUNT lines, then retries
//   resultsprobe candidate --risultati FILE          one whole candidate, then waits
//   resultsprobe check --risultati FILE              opens the file, appends a line
//   resultsprobe full --risultati FILE               a line against a size limit (POSIX)
#include "app/commandline.h"
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "app/program.h"
#include "widgets/captionlabel.h"
#include "platform/documentopener.h"
#include "widgets/messagebox.h"
#include "platform/clockrandomsource.h"
#include "results/resultsrecord.h"
#include "screens/services.h"
#include "core/punteggio.h"
#include "results/resultrow.h"
#include "core/module1.h"
#include "screens/frmtest.h"
#include "support/answering.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {
class YesBoxes final : public MessageBoxes
{
public:
    int msgBox(QWidget *, const QString &, int, const QString &) override { return Yes; }
};

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// A test scored as the result screen would: `n` right answers first.
QString line(const QString &cognome, const QString &nome, int n)
{
    Module1 quiz;
    for (int q = 1; q <= Module1::numeroDomande; ++q)
        quiz.esatte[q] = qint16(q % 4);
    for (int i = 1; i <= Module1::domandePerTest; ++i) {
        quiz.estratte[i] = qint16(i * 4);
        quiz.rispostedate[i] = i <= n % 26 ? qint16(0) : qint16((i % 5) - 1);
    }
    quiz.minutirimasti = 2;
    quiz.cognome = cognome;
    quiz.nome = nome;
    // Quotes, separators and a line break, so that a torn line shows.
    quiz.provenienza = QStringLiteral("=1+1;\"Liceo\"\r\nVarnelo");
    return ResultRow::row(quiz, Punteggio::calcola(quiz), QDateTime::currentDateTime());
}

// Rows still waiting at the end get more chances, as at the end of an
// afternoon; a copy that cannot get them out says so.
int finish(ResultsRecord &results)
{
    QElapsedTimer patience;
    patience.start();
    while (!results.retry() && !patience.hasExpired(60000))
        QThread::msleep(20);
    if (results.unwritten() != 0) {
        say(QStringLiteral("unwritten %1: %2").arg(results.unwritten()).arg(results.problem()));
        return 1;
    }
    say(QStringLiteral("all written"));
    return 0;
}

int append(ResultsRecord &results, int count, const QString &tag)
{
    for (int i = 1; i <= count; ++i)
        results.append(line(tag, QString::number(i), i));
    return finish(results);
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

// One candidate through the real screens, all 25 answered, to the result
// screen; then the process waits, its result on view, to be killed.
int candidate(QApplication &app, ResultsRecord &results)
{
    YesBoxes messages;
    ClockRandomSource random;
    DesktopDocumentOpener documents;
    Services services{messages, random, documents, results};
    Program program(services, Program::Guard::Off);
    Module1 &quiz = program.state();
    ScreenFlow &flow = program.flow();
    flow.show(ScreenId::Copertina);
    flow.screen(ScreenId::Copertina)->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
    Screen *dati = flow.screen(ScreenId::Dati);
    dati->findChild<QLineEdit *>(QStringLiteral("txtcognome"))->setText(QStringLiteral("Rossi"));
    dati->findChild<QLineEdit *>(QStringLiteral("txtnome"))->setText(QStringLiteral("Maria"));
    dati->findChild<QLineEdit *>(QStringLiteral("txtprovenienza"))->setText(QStringLiteral("  Varnelo "));
    dati->findChild<QPushButton *>(QStringLiteral("cmdavanti"))->click();
    auto *test = static_cast<frmtest *>(flow.screen(ScreenId::Test));
    Answering::allRight(*test, quiz);
    Screen *result = flow.screen(ScreenId::Risultato);
    if (!result || !result->isVisible()) {
        say(QStringLiteral("no result on view"));
        return 1;
    }
    say(QStringLiteral("result on view: %1")
                .arg(result->findChild<CaptionLabel *>(QStringLiteral("lblpercentuale"))->caption()));
    return app.exec();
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
    if (!options.error.isEmpty() || options.resultsFile.isEmpty() || words.isEmpty()) {
        say(QStringLiteral("usage: resultsprobe append|candidate|check|full ... --risultati FILE"));
        return 2;
    }
    const std::unique_ptr<ResultsRecord> results = CommandLine::resultsRecord(options);
    const QString mode = words.first();
    if (mode == u"append" && words.size() == 3)
        return append(*results, words.at(1).toInt(), words.at(2));
    if (mode == u"candidate")
        return candidate(app, *results);
    if (mode == u"check")
        return check(*results);
#ifdef Q_OS_UNIX
    if (mode == u"full")
        return full(*results, options.resultsFile);
#endif
    say(QStringLiteral("unknown mode %1").arg(mode));
    return 2;
}
