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

TEchec OuvrirDossierElement(const QString &dossier, qsizetype debutVariable, bool creer, TDossierElement &element)
{
    // The text before debutVariable, in the system's form, gives the place in the path.
    return OuvrirDossierElement(CheminNatif(dossier), CheminNatif(dossier.left(debutVariable)).size(), creer, element);
}

TEchec CreerDossierElement(const QString &dossier, qsizetype debutVariable, TDossierElement &element)
{
    return CreerDossierElement(CheminNatif(dossier), CheminNatif(dossier.left(debutVariable)).size(), element);
}
