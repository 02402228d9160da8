#include "../platform/documentopener.h"
#include "../platform/fonts.h"
#include "../platform/language.h"
#include "../platform/messagebox.h"
#include "../platform/randomsource.h"
#include "../platform/services.h"
#include "../state/module1.h"
#include "screenflow.h"
#include "screens.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiz Informatica"));
    // The program ends from the cover only, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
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
    return app.exec();
}
