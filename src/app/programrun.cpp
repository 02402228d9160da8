// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/codecommand.h"
#include "app/commandline.h"
#include "app/kiosk.h"
#include "app/program.h"
#include "app/questionoptions.h"
#include "platform/clockrandomsource.h"
#include "platform/documentopener.h"
#include "platform/fonts.h"
#include "platform/processhandover.h"
#include "platform/sessionend.h"
#include "platform/standardoutput.h"
#include "platform/staffcode.h"
#include "platform/windowsystem.h"
#include "results/kepttest.h"
#include "results/resultsrecord.h"
#include "screens/screenflow.h"
#include "screens/services.h"
#include "widgets/messagebox.h"
#include "widgets/picture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {
// The report's executable: beside the program in the build and on Windows,
// in the libraries' folder of the installation on Linux.
QString reportProgram()
{
    const QString folder = ProcessHandover::ownFolder();
    const QString beside = folder + QStringLiteral("/" QUIZ_REPORT_PROGRAM);
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QDir::cleanPath(folder + QStringLiteral("/" QUIZ_REPORT_FROM_BINDIR "/" QUIZ_REPORT_PROGRAM));
}

int handOverReport(int argc, char *argv[])
{
    const QString program = reportProgram();
    QString why;
    // On Windows the report ran as a child, and its status is the run's.
    if (const int status = ProcessHandover::runInstead(program, argc, argv, why); status >= 0)
        return status;
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("Il rapporto non si può fare: manca il suo programma %1 (%2). "
                                           "Installate di nuovo Quiz Informatica.")
                                    .arg(QDir::toNativeSeparators(program), why)));
    return 1;
}
} // namespace

int Program::run(int argc, char *argv[], const CommandLine::Options &asked, ReportRun report)
{
    if (asked.report && !report)
        return handOverReport(argc, argv);
    // The report from the menu tells its outcome in a window, where there
    // can be one.
    const bool reportBoxes = asked.report && asked.reportWindow && WindowSystem::reportCanShowWindows();
    const bool noWindows = asked.opensNoWindow() || (asked.report && !reportBoxes);
    WindowSystem::SessionPlatform session;
    if (noWindows)
        session = WindowSystem::chooseForNoWindow(asked.report);
    else if (reportBoxes)
        session = WindowSystem::chooseForReportWindows();
    const bool choseX11 = !noWindows && WindowSystem::preferX11();
    QApplication app(argc, argv);
    if (choseX11)
        WindowSystem::forgetChoice();
    if (noWindows || reportBoxes)
        WindowSystem::restoreSession(session);
    // The program ends from the cover only, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    prepareTexts();

    // A session bringing the program back gives only its name; the options
    // are kept under it.
    const CommandLine::Options options
            = CommandLine::parse(QApplication::arguments() + SessionEnd::restoredOptions());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 1;
    }
    if (!options.questions.exportFile.isEmpty())
        return QuestionOptions::exportBuiltIn(options.questions.exportFile, stdout, stderr);
    if (options.report) {
        prepareFaces();
        return report(options);
    }
    if (options.impostaCodice)
        return CodeCommand::run(StaffCode::defaultPath(), stdout, stderr);
    if (!options.questions.checkFile.isEmpty()) {
        prepareFaces();
        if (!StandardOutput::reachesAnyone()) {
            QtMessageBoxes boxes;
            return QuestionOptions::verifyInWindow(options.questions.checkFile, boxes,
                                                   options.questions.fileOrder);
        }
        return QuestionOptions::verify(options.questions.checkFile, stdout, options.questions.fileOrder);
    }

    // The first paint needs the fonts' configuration and the cover's
    // picture: on Linux both are read on worker threads while the cover is
    // built and shown, and the window manager frames it.
    Fonts::prepare();
    Picture::preload(QStringLiteral(":/pictures/copertina.jpg"));
    prepareApplication();

    QtMessageBoxes messages;
    // The kiosk is left only with the staff's code: without one it would
    // be left only by a logout, so it does not start.
    std::optional<StaffCode::Stored> staffCode;
    if (options.chiosco) {
        const StaffCode::Reading code = StaffCode::read(StaffCode::defaultPath());
        if (code.status != StaffCode::Reading::Status::Set) {
            const QString text = code.problem + u'\n' + CodeCommand::howToSet();
            std::fprintf(stderr, "%s\n", qPrintable(text));
            messages.msgBox(nullptr, text, MessageBoxes::OkOnly | MessageBoxes::Critical, Kiosk::title);
            return 1;
        }
        staffCode = code.stored;
    }
    // The staff's own questions are checked whole before the cover; a file
    // with any error is refused, never used in part nor swapped silently for
    // the built-in questions.
    std::optional<QuestionSet> questions;
    if (!options.questions.eventFile.isEmpty()) {
        questions = QuestionOptions::loadForEvent(options.questions.eventFile, messages,
                                                  options.questions.fileOrder);
        if (!questions)
            return 1;
    }
    ClockRandomSource random;
    DesktopDocumentOpener documents;
    const std::unique_ptr<ResultsRecord> results = CommandLine::resultsRecord(options);
    // The test in progress is kept where the waiting rows are, unless no
    // results are kept at all.
    std::unique_ptr<KeptTest> kept;
    if (!options.resultsOff) {
        kept = std::make_unique<KeptTest>(KeptTest::defaultPath());
        kept->claim();
    }
    Services services{messages, random, documents, *results, SteadyClock::system(), kept.get()};

    // Where the start-up goes (Debian 12, Xvfb and openbox, 31 starts each,
    // medians, steady clock from exec): 6.7 ms to main, 7-8 ms in the
    // application object (as the floor window), 0.4 ms for the language,
    // the options, the fonts' check and the results record, 2.2-4 ms to
    // build the cover (2.6-3 ms of it the first handwriting label, where the
    // style and the font database start; the floor's whole window takes
    // 1.8-2.1 ms), 0.6 ms for its native window, 0.7-0.8 ms to show it, then
    // 4.7 ms to its first paint (the floor: 4.5-5.1). Against the floor,
    // interleaved (bench_table --runs 61, on a loaded machine): 1.00 to 1.01
    // times, since Qt Charts and the OpenGL libraries are the report
    // executable's alone; linked into the program they made it 1.11 to 1.16.
    Program program(services);
    if (questions)
        program.state().banca = *std::move(questions);
    if (options.minuti > 0)
        program.state().minutievento = qint16(options.minuti);
    QObject::connect(&program.flow(), &ScreenFlow::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Before the cover, so that the screens are made to stay above others.
    std::unique_ptr<Kiosk> kiosk;
    if (staffCode)
        kiosk = std::make_unique<Kiosk>(program.flow(), messages, *staffCode);
    program.start();
    if (kiosk) {
        kiosk->startOnceShown(program.screen(ScreenId::Copertina));
        QTimer::singleShot(0, kiosk.get(),
                           [&] { kiosk->tellStaffAboutSession(program.screen(ScreenId::Copertina)); });
    }
    // The window is on its way to the screen; its first paint comes from
    // the event loop, after this.
    Fonts::awaitConfiguration();
    // A shutdown, a closed terminal, a logout or a lost display get the
    // same last chance for waiting rows as the end below.
    // The test on screen is kept as it stands then, to be taken up at the
    // next start.
    const SessionEnd sessionEnd(
            [&results, &program] {
                program.keepTest();
                results->retry();
            },
            CommandLine::restartOptions(options));
    const int status = app.exec();
    // A last chance for rows still waiting, when the session ends the
    // program rather than the cover.
    results->retry();
    return status;
}
