// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The four screens as the program builds them, over a fresh quiz state and
// scripted services, with the cover on view: what a test of whole screens
// starts from. Members go in reverse order, the screens before what they use.
#include "screens/screen.h"
#include "screens/screenflow.h"
#include "screens/screens.h"
#include "core/module1.h"
#include "support/fakeservices.h"

#include <QString>
#include <QWidget>

struct WholeProgram
{
    Module1 state;
    FakeServices fakes;
    ScreenFlow flow;

    WholeProgram()
    {
        registerScreens(flow, state, fakes.services);
        flow.show(ScreenId::Copertina);
    }

    Screen *screen(ScreenId id) const { return flow.screen(id); }
    template<typename T = QWidget>
    T *control(ScreenId id, const QString &name) const
    {
        return screen(id)->findChild<T *>(name);
    }
};
