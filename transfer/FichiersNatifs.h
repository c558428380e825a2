#pragma once
// The native file layer (AppelsFichiersNatifs.h) with the conversions between
// the system's own paths and Qt's texts, which only the top-level folders need.

#include "transfer/AppelsFichiersNatifs.h"

#include <QString>

// A folder's path in the system's own form, and back (for messages only).
TCheminNatif CheminNatif(const QString &chemin);
QString CheminTexte(const TCheminNatif &chemin);
// A path in the system's own form as a journal line shows it (ValeurJournal): on
// POSIX systems a byte that is no part of a UTF-8 character shows as "\xE9"
// rather than as the U+FFFD of CheminTexte.
QString CheminJournal(const TCheminNatif &chemin);

// True when a component of dossier that starts at or after the character
// debutVariable (the first component holding text from a placeholder, and every
// one after it) is a symbolic link (on Windows, a reparse point that leads to
// another name: a symbolic link, a junction, a mount point). The
// components before it may be links (mount points often are). A component that is
// missing is no link, and ends the search.
bool PasseParUnLien(const QString &dossier, int debutVariable);

// Creates a folder with its missing parents. When the process may give files
// away (root on POSIX systems), each folder it makes takes the owner and group of
// the folder it is made in, as inherited rights do on Windows. True when the
// folder is there at the end.
bool CreerDossierEtParents(const QString &dossier);
