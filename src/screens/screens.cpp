// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screens.h"

#include "screens/frmcopertina.h"
#include "screens/frmdati.h"
#include "screens/frmrisultato.h"
#include "screens/frmtest.h"
#include "screens/screenflow.h"

namespace {
template<typename T>
ScreenFlow::Factory factory(Module1 &state, Services &services)
{
    // Both references are kept for as long as the flow holds this factory, so the state and the
    // services must outlive the flow's last load of a screen.
    return [&state, &services](ScreenFlow &flow) {
        return std::make_unique<T>(Screen::Context{flow, state, services});
    };
}
} // namespace

void registerScreens(ScreenFlow &flow, Module1 &state, Services &services)
{
    // ScreenFlow::load() asserts that its slot holds a factory, so these entries must be in place
    // before the first show().
    flow.setFactory(ScreenId::Copertina, factory<frmcopertina>(state, services));
    flow.setFactory(ScreenId::Dati, factory<frmdati>(state, services));
    flow.setFactory(ScreenId::Test, factory<frmtest>(state, services));
    flow.setFactory(ScreenId::Risultato, factory<frmrisultato>(state, services));
}
