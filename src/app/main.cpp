// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/program.h"
#include "platform/clockrandomsource.h"
#include "platform/documentopener.h"
#include "platform/fonts.h"
#include "platform/language.h"
#include "platform/windowsystem.h"
#include "results/resultsrecord.h"
#include "screens/services.h"
#include "widgets/messagebox.h"
#include "widgets/picture.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    const bool choseX11 = WindowSystem::preferX11();
    QApplication app(argc, argv);
    if (choseX11)
        WindowSystem::forgetChoice();
    QApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    QApplication::setApplicationVersion(QStringLiteral(QUIZ_VERSION));
    // The program ends from the cover only, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before the options, so that --help speaks Italian too.
    Language::install();

    QCommandLineParser parser;
    CommandLine::describe(parser);
    parser.process(app);
    const CommandLine::Options options = CommandLine::read(parser);
    if (options.help)
        parser.showHelp();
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

    QtMessageBoxes messages;
    ClockRandomSource random;
    DesktopDocumentOpener documents;
    const std::unique_ptr<ResultsRecord> results = CommandLine::resultsRecord(options);
    Services services{messages, random, documents, *results};

    Program program(services);
    QObject::connect(&program.flow(), &ScreenFlow::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    program.start();
    // The window is on its way to the screen; its first paint comes from
    // the event loop, after this.
    Fonts::awaitConfiguration();
    const int status = app.exec();
    // A last chance for rows still waiting, when the session ends the
    // program rather than the cover.
    results->retry();
    return status;
}
