// The main window's settings page, its two file pickers and its apply button, and
// the IACA export in MCSV with the identifier lookup over it: the window's
// commands, carried out by the pages.

#include "shell/UnitFichePrincipale.h"

#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "shell/NoeudsArbre.h"
#include "shell/PageConfiguration.h"
#include "shell/ListeAbsents.h"
#include "shell/PanneauExportIACA.h"

#include <QTimer>
#include <QTreeWidgetItem>

namespace {

// The users of the tree, from its root down, in tree order.
void AjouterUtilisateurs(const QTreeWidgetItem *noeud, std::vector<PUtilisateur> &utilisateurs)
{
    if (!noeud)
        return;
    if (NiveauNoeud(noeud) == 3) {
        utilisateurs.push_back(static_cast<PUtilisateur>(DonneesNoeud(noeud)));
        return;
    }
    for (int i = 0; i < noeud->childCount(); ++i)
        AjouterUtilisateurs(noeud->child(i), utilisateurs);
}

} // namespace

void TFichePrincipale::ConnecterSuiviExport()
{
    m_minuterieBilan = new QTimer(this);
    m_minuterieBilan->setSingleShot(true);
    m_minuterieBilan->setInterval(0);
    connect(m_minuterieBilan, &QTimer::timeout, this, [this] {
        const bool annoncer = m_bilanAAnnoncer;
        m_bilanAAnnoncer = false;
        ActualiserBilanExport(annoncer);
    });
    connect(OngletFichierCSV, &TPanneauExportIACA::AbsentsDemandes, this, &TFichePrincipale::MontrerAbsents);
    connect(OngletFichierCSV, &TPanneauExportIACA::TexteModifie, this, [this] {
        OngletConfiguration->ApercevoirLigne(OngletFichierCSV->PremiereLigneDonnees());
        PlanifierBilanExport(false);
    });
    connect(OngletConfiguration, &TPageConfiguration::ChampsModifies, this, [this] { PlanifierBilanExport(false); });
}

// The users of the tree the export does not find, or finds on several lines, in the
// tree's order, in a window of their own.
void TFichePrincipale::MontrerAbsents()
{
    std::vector<TAbsentExport> absents;
    for (QTreeWidgetItem *noeud : NoeudsUtilisateurs(NoeudRacine)) {
        auto *utilisateur = static_cast<TUtilisateur *>(DonneesNoeud(noeud));
        if (!utilisateur)
            continue;
        const TStatutIACA statut = StatutIACA(RechercherIACA_ID(utilisateur));
        if (statut != TStatutIACA::Trouve)
            absents.push_back({noeud->parent()->text(0), utilisateur->Nom.Texte(), utilisateur->Prenom.Texte(),
                               utilisateur->Identifiant.Texte(), statut == TStatutIACA::Ambigu});
    }
    auto *liste = new TListeAbsents(absents, this);
    liste->setAttribute(Qt::WA_DeleteOnClose);
    liste->show();
}

void TFichePrincipale::PlanifierBilanExport(bool annoncer)
{
    m_bilanAAnnoncer = m_bilanAAnnoncer || annoncer;
    m_minuterieBilan->start();
}

void TFichePrincipale::ActualiserBilanExport(bool annoncer)
{
    std::vector<PUtilisateur> utilisateurs;
    AjouterUtilisateurs(NoeudRacine, utilisateurs);
    const TBilanExport bilan = OngletFichierCSV->Bilan(utilisateurs, CarSeparateur,
                                                       OngletConfiguration->NumerosChamps());
    OngletFichierCSV->MontrerBilan(bilan);
    // Not while a transfer lets messages through: a box there would stop it midway.
    // An empty pane is an export not loaded yet, which the summary shows well enough.
    if (annoncer && bilan.PeuTrouves() && !m_transfertEnCours && !OngletFichierCSV->PremiereLigneDonnees().isEmpty())
        MessageInformation(QStringLiteral("Seuls %1 utilisateurs sur %2 figurent dans l'export IACA : vérifiez le "
                                          "séparateur et l'ordre des champs (page Configuration).")
                               .arg(bilan.Trouves)
                               .arg(bilan.Utilisateurs));
}

void TFichePrincipale::RemplirPageConfiguration()
{
    OngletConfiguration->Remplir();
}

void TFichePrincipale::BtnFichierClick()
{
    const QString texte = OngletConfiguration->TexteExportIACA();
    const QString reglage = FichierSourceCSV;
    if (!OngletConfiguration->ChoisirExportIACA())
        return;
    // A file the pane cannot take is not taken: the box says why, and the page and
    // the setting keep the export they named.
    try {
        ChargerBaseCSV();
    } catch (...) {
        OngletConfiguration->RetablirExportIACA(texte, reglage);
        throw;
    }
}

void TFichePrincipale::BtnBaseVemraClick()
{
    if (OngletConfiguration->ChoisirBaseVemra())
        ChargerBaseVemraAdm();
}

void TFichePrincipale::BtnAppliquerClick()
{
    OngletConfiguration->Appliquer();
    // The separator applied changes what the lookup finds.
    MettreAJourMarques();
    PlanifierBilanExport(true);
}

void TFichePrincipale::ChargerBaseCSV()
{
    OngletFichierCSV->Charger(FichierSourceCSV);
    MettreAJourMarques();
    PlanifierBilanExport(true);
}

QStringList TFichePrincipale::LignesCSV() const
{
    return OngletFichierCSV->Lignes();
}

QString TFichePrincipale::GetIACA_ID(PUtilisateur utilisateur) const
{
    return RechercherIACA_ID(utilisateur).Identifiant;
}

TIdentifiantIACA TFichePrincipale::RechercherIACA_ID(PUtilisateur utilisateur) const
{
    if (!utilisateur)
        return TIdentifiantIACA();
    // The pane, the separator and the lists may change between two calls (edits
    // made while a transfer lets messages through): each call sees them as they are.
    return OngletFichierCSV->Rechercher(*utilisateur, CarSeparateur, OngletConfiguration->NumerosChamps());
}
