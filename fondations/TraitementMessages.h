#pragma once
// The program's one message pump: pending window messages handled from inside
// long work on the GUI thread (copies, hourglass windows).

// Handles at most one pending window message; false when none was pending.
bool TraiterMessage();
// Handles pending window messages until none is left.
void TraiterMessages();
