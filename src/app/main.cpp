#include "../platform/documentopener.h"
#include "../platform/fonts.h"
#include "../platform/language.h"
#include "../platform/messagebox.h"
#include "../platform/picture.h"
#include "../platform/randomsource.h"
#include "../platform/services.h"
#include "../platform/windowsystem.h"
#include "../state/module1.h"
#include "screenflow.h"
#include "screens.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const bool choseX11 = WindowSystem::preferX11();
    QApplication app(argc, argv);
    if (choseX11)
        WindowSystem::forgetChoice();
    QApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    // The program ends from the cover only, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);

    // The first paint needs the fonts' configuration and the cover's
    // picture: on Linux both are read on worker threads while the cover is
    // built and shown, and the window manager frames it.
    Fonts::prepare();
    Picture::preload(QStringLiteral(":/pictures/copertina.jpg"));
    Fonts::install();
    Language::install();

    Module1 state;
    QtMessageBoxes messages;
    ClockRandomSource random;
    DesktopDocumentOpener documents;
    Services services{messages, random, documents};

    ScreenFlow flow;
    registerScreens(flow, state, services);
    QObject::connect(&flow, &ScreenFlow::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    flow.show(ScreenId::Copertina);
    // The window is on its way to the screen; its first paint comes from
    // the event loop, after this.
    Fonts::awaitConfiguration();
    return app.exec();
}
