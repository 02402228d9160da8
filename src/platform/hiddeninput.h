// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Reading a secret from the person at the terminal, or from whatever the
// standard input is when a script sets it.
namespace HiddenInput {

// Longest line read; a code is far shorter, and a stream with no end of
// line (a device, a wrong file) must not fill the memory.
inline constexpr qsizetype longestLine = 65536;

// Whether a person types the input: standard input is a terminal (on
// Windows: nothing was given on standard input, so the program opens a
// console window of its own to ask).
bool fromTerminal();

// Shows `prompt` and reads a line on the terminal without showing what is
// typed. Nothing when the input ends first or the line is too long.
std::optional<QString> askHidden(const QString &prompt);

// One line of standard input, without its end of line. Nothing when the
// input ends before any character, or the line is too long.
std::optional<QString> readLine();

} // namespace HiddenInput
