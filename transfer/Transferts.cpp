#include "transfer/Transferts.h"

#include "accounts/API_GestionUtilisateursVemraAdm.h"
#include "accounts/NoeudsArbre.h"
#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "fondations/TraitementMessages.h"
#include "transfer/CopieArborescence.h"
#include "transfer/Gabarits.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItem>

namespace {

QString LigneBloc()
{
    return QString(100, u'#');
}

QString LigneElement()
{
    return QString(100, u'-');
}

// What one command counts: users not found in the export, items whose folders are
// missing (or whose names cannot go into a path), and the copy totals.
struct TCompteurs
{
    qint32 Avertissements = 0;
    qint32 Erreurs = 0;
    TBilanCopie Totaux;
};

void AjouterAuxTotaux(TBilanCopie &totaux, const TBilanCopie &bilan)
{
    totaux.FichiersCopies += bilan.FichiersCopies;
    totaux.DossiersCopies += bilan.DossiersCopies;
    totaux.OctetsCopies += bilan.OctetsCopies;
    totaux.OctetsNonCopies += bilan.OctetsNonCopies;
    totaux.FichiersNonCopies += bilan.FichiersNonCopies;
    totaux.DossiersNonCopies += bilan.DossiersNonCopies;
}

// An existing folder, links followed.
bool EstDossier(const QString &chemin)
{
    return QFileInfo(chemin).isDir();
}

// Creates the destination, then copies the source into it when both folders are
// there; otherwise one error, with a line for each missing folder. Since the
// destination is created first, a missing source leaves an empty destination.
void CopierDossier(TLignesJournal &journal, const QString &source, const QString &destination, TCompteurs &compteurs)
{
    QDir().mkpath(destination); // a failure shows in the test of the destination below
    const bool destinationPresente = EstDossier(destination);
    const bool sourcePresente = EstDossier(source);
    if (destinationPresente && sourcePresente) {
        journal.Add(QStringLiteral("Copie de \"") + source + QStringLiteral("*.*\" vers \"") + destination +
                    QStringLiteral("\""));
        TBilanCopie bilan;
        CopierArborescence(source, destination, bilan);
        AjouterBilanCopie(destination, &journal, bilan);
        AjouterAuxTotaux(compteurs.Totaux, bilan);
        return;
    }
    ++compteurs.Erreurs;
    if (!sourcePresente)
        journal.Add(QStringLiteral("[ERROR] Le dossier source \"") + source + QStringLiteral("\" est introuvable !"));
    if (!destinationPresente)
        journal.Add(QStringLiteral("[ERROR] Le dossier destination \"") + destination +
                    QStringLiteral("\" est introuvable !"));
}

// Builds the source and destination folders of one item from their templates and
// copies. A name that cannot go into a path stops the item before any folder is
// made: one error line, one error.
void CopierSelonGabarits(TLignesJournal &journal, const QString &gabaritSource, TGabarit sorteSource,
                         const QString &gabaritDestination, TGabarit sorteDestination, const TValeursGabarit &valeurs,
                         TCompteurs &compteurs)
{
    const TCheminGabarit source = DevelopperGabarit(gabaritSource, sorteSource, valeurs);
    const TCheminGabarit destination =
        source.Refuse ? TCheminGabarit() : DevelopperGabarit(gabaritDestination, sorteDestination, valeurs);
    if (source.Refuse || destination.Refuse) {
        ++compteurs.Erreurs;
        const QString &valeur = source.Refuse ? source.ValeurRefusee : destination.ValeurRefusee;
        journal.Add(QStringLiteral("[ERROR] Le nom \"") + valeur +
                    QStringLiteral("\" ne peut pas figurer dans un chemin !"));
        return;
    }
    CopierDossier(journal, source.Chemin, destination.Chemin, compteurs);
}

QString NomGroupeSecondaire(const TUtilisateur &utilisateur)
{
    return utilisateur.P_GroupeSecondaire ? utilisateur.P_GroupeSecondaire->Nom.Texte() : QString();
}

// The step every users' command runs for one user.
void TraiterUtilisateur(TFenetresTransfert &fenetres, PUtilisateur utilisateur, TCompteurs &compteurs)
{
    TLignesJournal &journal = fenetres.Journal();
    journal.Add(LigneElement());
    journal.Add(QStringLiteral("[INFO] Copie des données de %1 %2 %3 (%4) du groupe secondaire %5")
                    .arg(utilisateur->Titre.Texte(), utilisateur->Nom.Texte(), utilisateur->Prenom.Texte(),
                         utilisateur->Identifiant.Texte(), NomGroupeSecondaire(*utilisateur)));
    const QString identifiantIACA = fenetres.IdentifiantIACA(utilisateur);
    if (identifiantIACA.isEmpty()) {
        ++compteurs.Avertissements;
        journal.Add(QStringLiteral("[WARNING] l'utilisateur ne figure pas dans la base IACA"));
        return;
    }
    CopierSelonGabarits(journal, CheminSourceUtilisateurs, TGabarit::SourceUtilisateurs, CheminDestUtilisateurs,
                        TGabarit::DestUtilisateurs, ValeursUtilisateur(*utilisateur, identifiantIACA), compteurs);
}

// The step of both groups' commands for one secondary group.
void TraiterGroupe(TLignesJournal &journal, PGroupeSecondaire groupe, TCompteurs &compteurs)
{
    journal.Add(LigneElement());
    journal.Add(QStringLiteral("[INFO] Copie des données du groupe secondaire ") + groupe->Nom.Texte());
    CopierSelonGabarits(journal, CheminSourceGroupes, TGabarit::SourceGroupes, CheminDestGroupes,
                        TGabarit::DestGroupes, ValeursGroupe(*groupe), compteurs);
}

void AjouterConclusion(TLignesJournal &journal, const QString &ligneFin, const TCompteurs &compteurs)
{
    journal.Add(ligneFin);
    journal.Add(QStringLiteral("Il y a eu %1 avertissement(s)").arg(compteurs.Avertissements));
    journal.Add(QStringLiteral("Il y a eu %1 erreur(s)").arg(compteurs.Erreurs));
}

// Start of a command over several items: progress bar, progress window, first line.
void DebuterLot(TFenetresTransfert &fenetres, int nombre)
{
    fenetres.DemarrerProgression(nombre);
    fenetres.MontrerEnCours();
    TraiterMessages();
    fenetres.Journal().Add(LigneBloc());
}

// End of a command over several items, stopped or not: totals, closing summary.
void FinirLot(TFenetresTransfert &fenetres, const TCompteurs &compteurs, const QString &ligneFin)
{
    TLignesJournal &journal = fenetres.Journal();
    journal.Add(LigneBloc());
    AjouterBilanCopie(QStringLiteral("Bilan global"), &journal, compteurs.Totaux);
    journal.Add(LigneBloc());
    AjouterConclusion(journal, ligneFin, compteurs);
    fenetres.RemettreProgressionAZero();
    fenetres.FermerEnCours();
}

// The users of one secondary group node, in tree order, until ArretDemande.
void TraiterUtilisateursDe(TFenetresTransfert &fenetres, QTreeWidgetItem *groupeSecondaire, TCompteurs &compteurs)
{
    for (int i = 0; i < groupeSecondaire->childCount(); ++i) {
        TraiterMessages();
        const auto utilisateur = static_cast<PUtilisateur>(DonneesNoeud(groupeSecondaire->child(i)));
        fenetres.AvancerProgression();
        TraiterMessages();
        TraiterUtilisateur(fenetres, utilisateur, compteurs);
        if (ArretDemande)
            return;
    }
}

const QString AucunUtilisateur = QStringLiteral("Il n'y a pas d'utilisateur à traiter !");

} // namespace

void CopierDonneesUtilisateur(TFenetresTransfert &fenetres, PUtilisateur utilisateur)
{
    fenetres.MontrerPatientez();
    TCompteurs compteurs;
    fenetres.Journal().Add(LigneBloc());
    TraiterMessages();
    TraiterUtilisateur(fenetres, utilisateur, compteurs);
    fenetres.Journal().Add(LigneBloc());
    AjouterConclusion(fenetres.Journal(), QStringLiteral("Copie des données de l'utilisateur terminée !"), compteurs);
    fenetres.RemettreProgressionAZero();
    fenetres.FermerPatientez();
}

void CopierDonneesGroupeSecondaire(TFenetresTransfert &fenetres, QTreeWidgetItem *groupeSecondaire)
{
    TCompteurs compteurs;
    const int nombre = NbEnfants(groupeSecondaire);
    if (nombre == 0) {
        MessageErreur(AucunUtilisateur);
        return;
    }
    DebuterLot(fenetres, nombre);
    TraiterUtilisateursDe(fenetres, groupeSecondaire, compteurs);
    FinirLot(fenetres, compteurs, QStringLiteral("Copie des données de %1 utilisateurs(s) terminée !").arg(nombre));
}

void CopierDonneesGroupePrimaire(TFenetresTransfert &fenetres, QTreeWidgetItem *groupePrimaire)
{
    TCompteurs compteurs;
    const int nombre = NbPetitsEnfants(groupePrimaire);
    if (nombre == 0) {
        MessageErreur(AucunUtilisateur);
        return;
    }
    DebuterLot(fenetres, nombre);
    for (int i = 0; i < groupePrimaire->childCount(); ++i) {
        TraiterUtilisateursDe(fenetres, groupePrimaire->child(i), compteurs);
        if (ArretDemande)
            break;
    }
    FinirLot(fenetres, compteurs, QStringLiteral("Copie des données de %1 utilisateurs(s)terminée !").arg(nombre));
}

void CopierPartageGroupeSecondaire(TFenetresTransfert &fenetres, PGroupeSecondaire groupe)
{
    fenetres.MontrerPatientez();
    TCompteurs compteurs;
    TraiterMessages();
    TLignesJournal &journal = fenetres.Journal();
    TraiterGroupe(journal, groupe, compteurs);
    journal.Add(LigneBloc());
    AjouterConclusion(journal, QStringLiteral("Copie des données du groupe secondaire terminée !"), compteurs);
    fenetres.FermerPatientez();
}

void CopierPartagesGroupePrimaire(TFenetresTransfert &fenetres, QTreeWidgetItem *groupePrimaire)
{
    TCompteurs compteurs;
    const int nombre = NbEnfants(groupePrimaire);
    if (nombre == 0) {
        MessageErreur(QStringLiteral("Il n'y a pas de groupes secondaires à traiter !"));
        return;
    }
    DebuterLot(fenetres, nombre);
    for (int i = 0; i < groupePrimaire->childCount(); ++i) {
        fenetres.AvancerProgression();
        TraiterMessages();
        TraiterGroupe(fenetres.Journal(), static_cast<PGroupeSecondaire>(DonneesNoeud(groupePrimaire->child(i))),
                      compteurs);
        if (ArretDemande)
            break;
    }
    FinirLot(fenetres, compteurs, QStringLiteral("Copie des données de %1 groupe(s)terminée !").arg(nombre));
}
