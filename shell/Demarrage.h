#pragma once
// The program's start-up sequence, up to the message loop.

// Creates the windows (the main window first) and shows the main window.
void SequenceDemarrage();
