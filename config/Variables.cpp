#include "config/Variables.h"

#include "config/Constantes.h"
#include "source/Utils.h"

#include <QCoreApplication>
#include <QDir>

QString CheminAppli;
QString FichierConf;
QString FichierBaseUtilisateurs;
QString FichierSourceCSV;
QString CheminSourceUtilisateurs;
QString CheminDestUtilisateurs;
QString CheminSourceGroupes;
QString CheminDestGroupes;
qint32 IndexSeparateur = 0;
QString OrdreChamps;
bool IgnorerFichiersIdentiques = false;
bool ConserverFichiersPlusRecents = false;
bool DestinationMontee = false;
qint32 CopiesSimultanees = Defauts::CopiesSimultanees;
QChar CarSeparateur = QChar(0);
QTreeWidgetItem *NoeudRacine = nullptr;
qint32 NbUtilisateurs = 0;
bool ArretDemande = false;
QString DossierProgrammeImpose;

static QString DossierProgramme()
{
    const QString dossier = DossierProgrammeImpose.isEmpty() ? QCoreApplication::applicationDirPath()
                                                             : DossierProgrammeImpose;
    QString chemin = QDir::toNativeSeparators(dossier);
    if (!chemin.endsWith(SeparateurChemin()))
        chemin += SeparateurChemin();
    return chemin;
}

void InitialiserReglages()
{
    CheminAppli = DossierProgramme();
    FichierConf = CheminAppli + Constantes::NomFichierConfiguration;
    FichierBaseUtilisateurs.clear();
    OrdreChamps = Defauts::OrdreChamps;
    CheminDestUtilisateurs = Defauts::CheminDestUtilisateurs;
    CheminSourceUtilisateurs = Defauts::CheminSourceUtilisateurs;
    CheminSourceGroupes = Defauts::CheminSourceGroupes;
    CheminDestGroupes = Defauts::CheminDestGroupes;
    IgnorerFichiersIdentiques = false;
    ConserverFichiersPlusRecents = false;
    DestinationMontee = false;
    CopiesSimultanees = Defauts::CopiesSimultanees;
}
