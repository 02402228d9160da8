// SPDX-License-Identifier: GPL-3.0-or-later
#include "../platform/documentopener.h"
#include "../platform/fonts.h"
#include "../platform/language.h"
#include "../platform/messagebox.h"
#include "../platform/picture.h"
#include "../platform/randomsource.h"
#include "../platform/resultsrecord.h"
#include "../platform/services.h"
#include "../platform/windowsystem.h"
#include "../state/module1.h"
#include "commandline.h"
#include "inputguard.h"
#include "resultsnotices.h"
#include "screen.h"
#include "screenflow.h"
#include "screens.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIZ_VERSION));
    // --help, --version and any mistake in the options are answered before
    // the window system is asked for, so they work without a display.
    if (const std::optional<int> status = CommandLine::answerBeforeStart(argc, argv))
        return *status;

    const bool choseX11 = WindowSystem::preferX11();
    QApplication app(argc, argv);
    if (choseX11)
        WindowSystem::forgetChoice();
    // The program ends from the cover only, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    Language::install();

    const CommandLine::Options options = CommandLine::parse(QApplication::arguments());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 1;
    }

    // The first paint needs the fonts' configuration and the cover's
    // picture: on Linux both are read on worker threads while the cover is
    // built and shown, and the window manager frames it.
    Fonts::prepare();
    Picture::preload(QStringLiteral(":/pictures/copertina.jpg"));
    Fonts::install();

    Module1 state;
    QtMessageBoxes messages;
    ClockRandomSource random;
    DesktopDocumentOpener documents;
    const std::unique_ptr<ResultsRecord> results = CommandLine::resultsRecord(options);
    Services services{messages, random, documents, *results};

    // Before any screen exists, so it sees every switch there is.
    InputGuard guard;
    ScreenFlow flow;
    registerScreens(flow, state, services);
    QObject::connect(&flow, &ScreenFlow::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    flow.show(ScreenId::Copertina);
    // The staff hear of a results file that cannot be written over the
    // cover, before the first candidate.
    QTimer::singleShot(0, &flow,
                       [&] { ResultsNotices::atStart(services, flow.screen(ScreenId::Copertina)); });
    // The window is on its way to the screen; its first paint comes from
    // the event loop, after this.
    Fonts::awaitConfiguration();
    const int status = app.exec();
    // A last chance for rows still waiting, when the session ends the
    // program rather than the cover.
    results->retry();
    return status;
}
