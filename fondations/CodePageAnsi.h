#pragma once
// The system's 8-bit (ANSI) code page: Windows-1252 off Windows, the real ANSI code
// page on Windows. Characters the code page lacks become the inverted question mark.

#include <QByteArray>
#include <QString>

namespace CodePageAnsi {
// Byte written for a character the code page lacks (inverted question mark).
constexpr char CaractereManquant = '\xBF';

QString VersUnicode(const QByteArray &octets);
QString VersUnicode(const char *octets, int longueur);
QByteArray DepuisUnicode(const QString &texte);
// One character; CaractereManquant when the code page lacks it.
char DepuisUnicode(char16_t caractere);
}

namespace CodePageAnsi {
// Windows-1252 whatever the platform (the XML scanner's 8-bit output set).
QByteArray VersCp1252(const QString &texte);
// One character; CaractereManquant when Windows-1252 lacks it.
char VersCp1252(char16_t caractere);
}
