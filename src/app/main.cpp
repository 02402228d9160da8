// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/program.h"

#include <QCoreApplication>

#include <optional>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIZ_VERSION));
    // --help, --version and any mistake in the options are answered before
    // the window system is asked for, so they work without a display.
    const CommandLine::Options asked = CommandLine::parse(CommandLine::arguments(argc, argv));
    if (const std::optional<int> status = CommandLine::answerBeforeStart(asked, argc, argv))
        return *status;
    return Program::run(argc, argv, asked);
}
