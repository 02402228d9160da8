#pragma once

class ScreenFlow;
struct Module1;
struct Services;

// Tells the flow how to build each of the four screens.
void registerScreens(ScreenFlow &flow, Module1 &state, Services &services);
