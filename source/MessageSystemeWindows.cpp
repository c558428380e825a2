/*
 * Asks FormatMessageW for a code's system text in a 256-character buffer, then cuts it at the
 * first NUL and at the first CR or LF.
 */
#include "source/MessageSystemeWindows.h"

#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

std::wstring PremiereLigneMessageSysteme(unsigned long code)
{
    wchar_t tampon[256] = {};
    const DWORD longueur = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                            static_cast<DWORD>(code), 0, tampon, 255, nullptr);
    // FormatMessageW returns 0 when it has no text, giving an empty string.
    std::wstring texte(tampon, longueur < 256 ? longueur : 255);
    const size_t zero = texte.find(L'\0');
    if (zero != std::wstring::npos)
        texte.resize(zero);
    // Texts end with a line break; a few hold more than one line.
    const size_t finLigne = texte.find_first_of(L"\r\n");
    if (finLigne != std::wstring::npos)
        texte.resize(finLigne);
    return texte;
}

#endif
