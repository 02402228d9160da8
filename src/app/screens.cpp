// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens.h"

#include "../registration/frmdati.h"
#include "../result/frmrisultato.h"
#include "../test/frmtest.h"
#include "frmcopertina.h"
#include "screenflow.h"

namespace {
// Gives the flow one factory per screen id. No screen is built here: a factory runs when the flow
// first shows its screen, and again when that screen is shown after an unload.
template<typename T>
ScreenFlow::Factory factory(Module1 &state, Services &services)
{
    // Both are held by reference, so they must outlive every call of this factory.
    return [&state, &services](ScreenFlow &flow) {
        return std::make_unique<T>(Screen::Context{flow, state, services});
    };
}
} // namespace

void registerScreens(ScreenFlow &flow, Module1 &state, Services &services)
{
    flow.setFactory(ScreenId::Copertina, factory<frmcopertina>(state, services));
    flow.setFactory(ScreenId::Dati, factory<frmdati>(state, services));
    flow.setFactory(ScreenId::Test, factory<frmtest>(state, services));
    flow.setFactory(ScreenId::Risultato, factory<frmrisultato>(state, services));
}
