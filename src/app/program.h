// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/module1.h"
#include "screens/screen.h"
#include "screens/screenflow.h"

#include <QString>

#include <memory>

class InputGuard;
struct Services;
namespace CommandLine {
struct Options;
}

// The program put together: the quiz state the screens share, the four
// screens and the flow between them, over the services it is given. run()
// is all of main: the program on the system's services; the tests, the
// tools and the benchmarks run the same assembly over their own.
class Program
{
public:
    // Whether hurried hands are guarded against. The program always is; a
    // test that sends its input straight to the widgets is not.
    enum class Guard { On, Off };

    explicit Program(Services &services, Guard guard = Guard::On);
    ~Program();
    Q_DISABLE_COPY_MOVE(Program)

    // The program as the command line asks, `asked` being what it said
    // before the application existed: the application, the system's
    // services, the staff's questions, the results record and the last
    // chance at the session's end. Returns the exit status.
    // `report` runs --rapporto; without it (the program the candidates
    // use, which links none of the report's libraries) --rapporto hands the
    // run over to the report's own executable.
    using ReportRun = int (*)(const CommandLine::Options &options);
    static int run(int argc, char *argv[], const CommandLine::Options &asked, ReportRun report = nullptr);

    // What the application needs before the first screen: the toolkit's
    // Italian texts and the embedded faces. Once per process; a second call
    // does nothing.
    static void prepareApplication();

    // Shows the cover; once it is on view, the staff hear of a results file
    // that cannot be written. A test cut earlier on this PC is offered
    // first: taken up, the test screen comes instead of the cover.
    void start();

    // The test on screen, if any, kept on the disk as it stands now.
    void keepTest();

    Module1 &state() { return m_state; }
    InputGuard *guard() const { return m_guard.get(); }
    ScreenFlow &flow() { return m_flow; }
    Screen *screen(ScreenId id) const { return m_flow.screen(id); }
    template<typename T = QWidget>
    T *control(ScreenId id, const QString &name) const
    {
        Screen *s = screen(id);
        return s ? s->findChild<T *>(name) : nullptr;
    }

private:
    // The halves of prepareApplication(), each once: the texts are needed
    // before the options are read, the faces only by what draws.
    static void prepareTexts();
    static void prepareFaces();

    Services &m_services;
    Module1 m_state;
    // Before any screen exists, so it sees every switch there is.
    std::unique_ptr<InputGuard> m_guard;
    // Last, so the screens go before what they use.
    ScreenFlow m_flow;
};
