// The conversions between Qt's texts and the system's own paths on Windows, for
// the top-level folders (FichiersNatifs.h).

#include "transfer/FichiersNatifs.h"

#include "journal/ValeursJournal.h"

#include <QDir>

TCheminNatif CheminNatif(const QString &chemin)
{
    return QDir::toNativeSeparators(chemin).toStdWString();
}

QString CheminTexte(const TCheminNatif &chemin)
{
    return QString::fromStdWString(chemin);
}

QString CheminJournal(const TCheminNatif &chemin)
{
    // A surrogate that pairs with none stays in the text, where ValeurJournal shows it.
    return ValeurJournal(CheminTexte(chemin), CheminSysteme);
}

bool CreerDossierEtParents(const QString &dossier)
{
    // Created folders inherit their rights, the owner's included, from where they are made.
    return QDir().mkpath(dossier);
}

bool PasseParUnLien(const QString &dossier, int debutVariable)
{
    // One UTF-16 unit of the text is one unit of the native path.
    return debutVariable >= 0 && PasseParUnLienNatif(CheminNatif(dossier), static_cast<size_t>(debutVariable));
}
