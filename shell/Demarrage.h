#pragma once
// The program's start-up sequence, up to the message loop.

#include <functional>

class TFicheSplash;

// Shows the splash, creates the windows (the main window first), destroys the
// splash and shows the main window.
void SequenceDemarrage();

// When set, called with the splash once every window is created, just before the
// splash is destroyed (tests and screenshots look at it there).
extern std::function<void(TFicheSplash &splash)> AvantDestructionSplash;
