// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/program.h"

#include <QCoreApplication>

#include <optional>

#ifdef QUIZ_REPORT_MAIN
#include "platform/documentopener.h"
#include "platform/windowsystem.h"
#include "reportpdf/reportcommand.h"

#include <cstdio>

// The report's executable: the same command line, and the report's
// libraries, which the program the candidates use leaves out.
namespace {
int runReport(const CommandLine::Options &options)
{
    DetachedDocumentOpener viewer;
    return ReportCommand::run({options.reportFiles, options.reportOutput, options.questions.eventFile,
                               options.reportWindow && WindowSystem::reportCanShowWindows()},
                              viewer, stdout, stderr);
}
} // namespace
#endif

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIZ_VERSION));
    // --help, --version and any mistake in the options are answered before
    // the window system is asked for, so they work without a display.
    const CommandLine::Options asked = CommandLine::parse(CommandLine::arguments(argc, argv));
    if (const std::optional<int> status = CommandLine::answerBeforeStart(asked, argc, argv))
        return *status;
#ifdef QUIZ_REPORT_MAIN
    return Program::run(argc, argv, asked, &runReport);
#else
    return Program::run(argc, argv, asked);
#endif
}
