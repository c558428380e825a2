#pragma once
// Small text helpers shared by the settings page, the configuration file, the
// account base reader and the identifier lookup. Free functions, no state.

#include <QChar>
#include <QString>

// Separator character of a separator index: 0 ";", 1 ",", 2 tab. Any other index
// (possible only from a hand-edited configuration file) gives ";", the default.
QChar CodeSeparateur(int index);

// The text up to, not including, its first blank (space only); whole text if none.
QString PremierMot(const QString &texte);

// "<nom>valeur</nom>", the value inserted unchanged (no escaping, no line break).
QString BaliseEntier(const QString &nom, qint64 valeur);
QString BaliseTexte(const QString &nom, const QString &valeur);

// First line of the system's description of an error code; empty when unknown.
QString MessageErreurSysteme(int code);

// The reason of an error code in French, for the messages an administrator reads
// outside the journal: the common codes of files and folders in the wording of
// the system's own French catalogue, whatever the process's language; any other
// code the system's description, or "erreur N du système" when it has none.
QString MessageErreurSystemeFrancais(int code);

// The system's error code of the last failed file operation (EIO when none is set).
int DerniereErreurSysteme();

// The text of the box that reports a file that could not be written: the path,
// the system's reason and the code as eight upper-case hex digits.
QString TexteEchecEcriture(const QString &fichier, int code);

// Number of fields of a line: 0 when empty, otherwise separators + 1 (quotes ignored).
int NombreChamps(const QString &ligne, QChar separateur);
int NombreChampsPointVirgule(const QString &ligne);

// Removes enclosing double quotes, then halves every pair of adjacent quotes.
QString OterGuillemets(const QString &texte);

// Field N (from 1) of a line, quotes removed. A line without separator is its own
// field whatever N; on a line with a separator, N <= 0 gives an empty field.
QString ExtraireChamp(const QString &ligne, QChar separateur, int numero);
QString ExtraireChampPointVirgule(const QString &ligne, int numero);

// Position (from 1) of the first occurrence of cherche in texte, ASCII letters
// folded to capitals; 0 when absent or when either text is empty.
int ContientTexte(const QString &cherche, const QString &texte);

// ASCII letters a..z folded to A..Z; every other character unchanged.
QString MajusculesAscii(const QString &texte);

// The platform's path separator: "\" on Windows, "/" elsewhere.
QChar SeparateurChemin();
