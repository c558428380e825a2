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

// OuvrirDossierElement on a folder's text, debutVariable an index in that text.
TEchec OuvrirDossierElement(const QString &dossier, qsizetype debutVariable, bool creer, TDossierElement &element);
TEchec CreerDossierElement(const QString &dossier, qsizetype debutVariable, TDossierElement &element);
