#pragma once
// The system's description of a Windows error code, without Qt: the part of
// MessageErreurSysteme (Utils.h) that only Windows has, compiled and tested with
// a cross compiler alone.

#ifdef _WIN32

#include <string>

// The first line of FormatMessageW's text for code (inserts such as "%1" left
// as they are), at most 255 characters; empty when the system has no text for it.
std::wstring PremiereLigneMessageSysteme(unsigned long code);

#endif
