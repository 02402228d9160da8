// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program as main puts it together, over a fresh quiz state and
// scripted services, with the cover on view: what a test of whole screens
// starts from. Its input goes straight to the widgets, so it runs without
// the input guard.
#include "app/program.h"
#include "support/fakeservices.h"

#include <QString>
#include <QWidget>

struct WholeProgram
{
    FakeServices fakes;
    Program program{fakes.services, Program::Guard::Off};
    Module1 &state = program.state();
    ScreenFlow &flow = program.flow();

    WholeProgram() { flow.show(ScreenId::Copertina); }

    Screen *screen(ScreenId id) const { return program.screen(id); }
    template<typename T = QWidget>
    T *control(ScreenId id, const QString &name) const
    {
        return program.control<T>(id, name);
    }
};
