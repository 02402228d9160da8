// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ScreenFlow;
struct Module1;
struct Services;

// Tells the flow how to build each of the four screens.
void registerScreens(ScreenFlow &flow, Module1 &state, Services &services);
