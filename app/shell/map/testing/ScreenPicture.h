#pragma once

// The picture of the whole screen for the tests that run under a virtual X
// screen with a window manager.

#include <QString>

namespace pluvo::test {

// By the grabber program when one is named (VOREM_SCREEN_GRAB: the X
// server's picture, frames included), the windows answering meanwhile;
// else from within. False when no picture was written.
bool GrabScreenPicture(const QString &file);

} // namespace pluvo::test
