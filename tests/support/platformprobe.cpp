// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the toolkit as the program does, with its choice of window
// system, and prints the platform it got.
#include "platform/windowsystem.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    WindowSystem::preferX11();
    QGuiApplication app(argc, argv);
    std::printf("%s\n", qPrintable(QGuiApplication::platformName()));
    return 0;
}
