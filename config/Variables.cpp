/*
 * Defines the program-wide values. Each named reference is bound, during static initialisation, to
 * a field of Reglages, so writing through the name or through the field changes the same storage.
 * Assigning Reglages whole, as InitialiserReglages does, copies into the same object, so the
 * references stay valid.
 */
#include "config/Variables.h"

#include "config/Constantes.h"
#include "source/Utils.h"

#include <QCoreApplication>
#include <QDir>

QString CheminAppli;
QString FichierConf;
TReglages Reglages;
// Bound to the fields of Reglages before any code runs: addresses of a global.
QString &FichierBaseUtilisateurs = Reglages.FichierBaseUtilisateurs;
QString &FichierSourceCSV = Reglages.FichierSourceCSV;
QString &CheminSourceUtilisateurs = Reglages.CheminSourceUtilisateurs;
QString &CheminDestUtilisateurs = Reglages.CheminDestUtilisateurs;
QString &CheminSourceGroupes = Reglages.CheminSourceGroupes;
QString &CheminDestGroupes = Reglages.CheminDestGroupes;
qint32 &IndexSeparateur = Reglages.IndexSeparateur;
QString &OrdreChamps = Reglages.OrdreChamps;
bool &IgnorerFichiersIdentiques = Reglages.IgnorerFichiersIdentiques;
bool &ConserverFichiersPlusRecents = Reglages.ConserverFichiersPlusRecents;
bool &DestinationMontee = Reglages.DestinationMontee;
qint32 &Travailleurs = Reglages.Travailleurs;
QChar CarSeparateur = QChar(0);
qint32 NbUtilisateurs = 0;
bool ArretDemande = false;
QString DossierProgrammeImpose;

static QString DossierProgramme()
{
    // A non-empty DossierProgrammeImpose takes the place of the executable's folder.
    const QString dossier = DossierProgrammeImpose.isEmpty() ? QCoreApplication::applicationDirPath()
                                                             : DossierProgrammeImpose;
    QString chemin = QDir::toNativeSeparators(dossier);
    // The separator is appended only when missing, so a folder written with or without a trailing
    // separator ends with exactly one.
    if (!chemin.endsWith(SeparateurChemin()))
        chemin += SeparateurChemin();
    return chemin;
}

void InitialiserReglages()
{
    CheminAppli = DossierProgramme();
    FichierConf = CheminAppli + Constantes::NomFichierConfiguration;
    // The export and its separator stay as they were.
    TReglages defaut;
    defaut.FichierSourceCSV = Reglages.FichierSourceCSV;
    defaut.IndexSeparateur = Reglages.IndexSeparateur;
    Reglages = defaut;
}
