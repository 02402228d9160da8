// SPDX-License-Identifier: GPL-3.0-or-later
// The system services use widgets inside only: the rooms that link them
// do not get Qt Widgets through them.
#include <QWidget>
