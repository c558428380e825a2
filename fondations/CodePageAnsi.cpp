/*
 * Converts between UTF-16 text and one byte per character. On Windows it goes through the system
 * ANSI code page; elsewhere it uses a fixed mapping where bytes below 0x80 and 0xA0..0xFF equal
 * their code points and 0x80..0x9F go through the table. VersCp1252 always uses the table,
 * whatever the platform.
 */
#include "fondations/CodePageAnsi.h"

#include <array>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes, which map to
// the C1 control of the same value (as Windows itself does).
constexpr std::array<char16_t, 32> Cp1252Haut = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t Cp1252VersUnicode(unsigned char octet)
{
    // Outside 0x80..0x9F, and for a zero entry, the byte is its own code point; for example 0xE9
    // gives U+00E9.
    if (octet >= 0x80 && octet <= 0x9F && Cp1252Haut[octet - 0x80] != 0)
        return Cp1252Haut[octet - 0x80];
    return octet;
}

char Cp1252DepuisUnicode(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // A linear search of the 32 entries. A zero entry accepts the code equal to its byte, so those
    // bytes survive a round trip.
    for (int i = 0; i < 32; ++i) {
        if (Cp1252Haut[i] == c || (Cp1252Haut[i] == 0 && c == 0x80 + i))
            return static_cast<char>(0x80 + i);
    }
    return CodePageAnsi::CaractereManquant;
}

} // namespace

namespace CodePageAnsi {

QString VersUnicode(const char *octets, int longueur)
{
#ifdef Q_OS_WIN
    // The first call only sizes the result and the second fills it; an empty or negative length
    // gives an empty string.
    if (longueur <= 0)
        return QString();
    const int n = MultiByteToWideChar(CP_ACP, 0, octets, longueur, nullptr, 0);
    QString resultat(n, Qt::Uninitialized);
    MultiByteToWideChar(CP_ACP, 0, octets, longueur, reinterpret_cast<wchar_t *>(resultat.data()), n);
    return resultat;
#else
    // One character per byte, so the result has exactly longueur characters.
    QString resultat(longueur, Qt::Uninitialized);
    QChar *sortie = resultat.data();
    for (int i = 0; i < longueur; ++i)
        sortie[i] = QChar(Cp1252VersUnicode(static_cast<unsigned char>(octets[i])));
    return resultat;
#endif
}

QString VersUnicode(const QByteArray &octets)
{
    return VersUnicode(octets.constData(), int(octets.size()));
}

char DepuisUnicode(char16_t caractere)
{
#ifdef Q_OS_WIN
    char octet = CaractereManquant;
    BOOL defaut = FALSE;
    const wchar_t c = caractere;
    // WC_NO_BEST_FIT_CHARS forbids look-alike substitutes, so a lacking character becomes the
    // default character given. Any result other than one byte gives CaractereManquant.
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, &octet, 1, "\xBF", &defaut) != 1)
        return CaractereManquant;
    return octet;
#else
    return Cp1252DepuisUnicode(caractere);
#endif
}

QByteArray DepuisUnicode(const QString &texte)
{
    // One byte per UTF-16 code unit, so a surrogate pair gives two bytes, unlike VersCp1252.
    QByteArray resultat(texte.size(), Qt::Uninitialized);
    char *sortie = resultat.data();
    const QChar *entree = texte.constData();
    for (qsizetype i = 0; i < texte.size(); ++i)
        sortie[i] = DepuisUnicode(entree[i].unicode());
    return resultat;
}

} // namespace CodePageAnsi

namespace CodePageAnsi {

QByteArray VersCp1252(const QString &texte)
{
    QByteArray resultat;
    resultat.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        // A character outside the basic plane is one character: one replacement byte.
        if (c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate())
            ++i;
        resultat += Cp1252DepuisUnicode(c.unicode());
    }
    return resultat;
}

// Always the fixed mapping, even on Windows.
char VersCp1252(char16_t caractere)
{
    return Cp1252DepuisUnicode(caractere);
}

} // namespace CodePageAnsi
