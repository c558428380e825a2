#pragma once
// How a value the program did not write itself shows in a journal line: names
// and paths read in pupils' folders, names and identifiers of the account base,
// identifiers of the IACA export. In the manner of "ls -b", every character that
// could end the line, reorder its text or act on a terminal is shown escaped, so
// that one line of the journal stays one line, in its order, in the pane and in
// every file the journal is saved to.
//
// What is escaped, and how:
//   \n  \r  \t       line feed, carriage return, tab
//   \x01 ... \x7f    the other control characters below 0x80 (C0 and DEL), two
//                    lower-case hexadecimal digits: \x1b
//   \u0085, \u202e   C1 control characters (0x80 to 0x9F), the line and paragraph
//                    separators U+2028 and U+2029, the bidirectional controls
//                    (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069),
//                    and U+FDD0, U+FDD1, which a text document takes for the edges
//                    of a frame: four lower-case hexadecimal digits
//   \xE9             a byte of a POSIX name that is no part of a UTF-8 character:
//                    two upper-case digits, always 80 or above, where an escaped
//                    character is always below 80, so neither reads as the other
//   \uDC80           a surrogate of a Windows name that pairs with none: four
//                    upper-case digits, always D800 to DFFF, which no character has
//   \\               a backslash, so that a value's own "\n" never reads as a line
//                    feed; except in a path on Windows, where "\" is the path
//                    separator, which no name can hold, and stays as it is
//                    (there a folder named like an escape, "u202e", reads like
//                    one after a separator: the line stays one line and in its
//                    order, only that reading is left open)
// Everything else, accented letters and other scripts included, shows as it is.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// What a value is, for its backslashes.
enum class TSorteValeur {
    Texte,         // a name, an identifier: "\" shows as "\\"
    CheminPosix,   // a POSIX path: "\" is a character of a name, shown as "\\"
    CheminWindows, // a Windows path: "\" is its separator and stays as it is
    Ligne,         // a whole line made of values already shown: "\" stays as it is,
                   // so that showing such a line again changes nothing
};

// A path of the system the program runs on.
#ifdef Q_OS_WIN
inline constexpr TSorteValeur CheminSysteme = TSorteValeur::CheminWindows;
#else
inline constexpr TSorteValeur CheminSysteme = TSorteValeur::CheminPosix;
#endif

// The value as a journal line shows it. The text as it is when nothing in it
// needs an escape.
QString ValeurJournal(QStringView valeur, TSorteValeur sorte);

// A name or path of the file system in the system's own bytes (POSIX: UTF-8, any
// byte but "/" and NUL allowed), shown the same way; a byte that is no part of a
// UTF-8 character shows as "\xE9" where a conversion to text would have put U+FFFD.
QString ValeurJournal(QByteArrayView octets, TSorteValeur sorte);
