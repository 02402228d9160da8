// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/inputguard.h"
#include "app/interruptedtest.h"
#include "platform/fonts.h"
#include "platform/language.h"
#include "screens/frmcopertina.h"
#include "screens/frmtest.h"
#include "screens/screens.h"
#include "screens/services.h"

#include <QTimer>

// Puts the screens, their shared state and the services together, and decides which screen comes
// first. start() offers an interrupted test before it shows the cover, and keepTest() reaches the
// test screen through the same flow. Questions must be in the state before start(), which compares
// the kept test with them.
Program::Program(Services &services, Guard guard)
    : m_services(services)
    , m_guard(guard == Guard::On ? std::make_unique<InputGuard>() : nullptr)
{
    registerScreens(m_flow, m_state, services);
}

// Defined here because deleting the guard needs the complete InputGuard, which the header only
// declares.
Program::~Program() = default;

void Program::prepareApplication()
{
    prepareTexts();
    prepareFaces();
}

void Program::prepareTexts()
{
    // A static's initialiser runs once, so the second call, through prepareApplication(), does
    // nothing.
    static const bool prepared = [] {
        Language::install();
        return true;
    }();
    Q_UNUSED(prepared);
}

void Program::prepareFaces()
{
    static const bool prepared = [] {
        Fonts::install();
        return true;
    }();
    Q_UNUSED(prepared);
}

void Program::start()
{
    if (m_services.kept) {
        switch (InterruptedTest::offer(*m_services.kept, m_services.messages, m_services.results, m_state)) {
        case InterruptedTest::Outcome::Resume:
            m_flow.show(ScreenId::Test);
            return;
        case InterruptedTest::Outcome::Leave:
            // run() connects the end to quit() through the queue, so it still works before exec().
            m_flow.endProgram();
            return;
        case InterruptedTest::Outcome::Nothing:
        case InterruptedTest::Outcome::Closed:
            break;
        }
    }
    m_flow.show(ScreenId::Copertina);
    // Runs once the event loop turns; with the flow as context, it is dropped if the flow goes
    // first.
    QTimer::singleShot(0, &m_flow, [this] {
        if (auto *cover = static_cast<frmcopertina *>(m_flow.screen(ScreenId::Copertina)))
            cover->tellStaffAboutResults();
    });
}

void Program::keepTest()
{
    if (auto *test = static_cast<frmtest *>(m_flow.screen(ScreenId::Test)))
        test->keep();
}
