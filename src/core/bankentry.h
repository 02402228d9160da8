// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>

// One question of the bank: its text, its four answers top to bottom and the
// index 0..3 of the right one. Texts are shown as they stand, except that the
// answer labels show a doubled ampersand as one.
struct BankEntry
{
    const char16_t *domanda;
    std::array<const char16_t *, 4> risposte;
    qint16 esatta;
};
