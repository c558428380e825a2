#include "transfer/Transferts.h"

#include "fondations/TraitementMessages.h"
#include "transfer/CopieArborescence.h"
#include "transfer/FichiersNatifs.h"
#include "transfer/Gabarits.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString LigneBloc()
{
    return QString(100, u'#');
}

QString LigneElement()
{
    return QString(100, u'-');
}

// What one command counts: users not found in the export (or found several times),
// items whose folders are missing, refused or already used for someone else, and
// the copy totals.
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
    totaux.FichiersDejaAJour += bilan.FichiersDejaAJour;
    totaux.FichiersPlusRecentsConserves += bilan.FichiersPlusRecentsConserves;
}

TOptionsCopie OptionsCopie(const TParametresTransfert &parametres)
{
    TOptionsCopie options;
    options.FichiersIdentiques = parametres.FichiersIdentiques;
    options.FichiersPlusRecents = parametres.FichiersPlusRecents;
    return options;
}

// An existing folder, links followed.
bool EstDossier(const QString &chemin)
{
    return QFileInfo(chemin).isDir();
}

// Creates the destination, then copies the source into it when both folders are
// there; otherwise one error, with a line for each missing folder. Since the
// destination is created first, a missing source leaves an empty destination.
// True when the copy ran.
bool CopierDossier(THoteTransfert &hote, const QString &element, const QString &source, const QString &destination,
                   const TOptionsCopie &options, TCompteurs &compteurs)
{
    TLignesJournal &journal = hote.Journal();
    CreerDossierEtParents(destination); // a failure shows in the test of the destination below
    const bool destinationPresente = EstDossier(destination);
    const bool sourcePresente = EstDossier(source);
    if (destinationPresente && sourcePresente) {
        journal.Add(QStringLiteral("Copie de \"") + source + QStringLiteral("*.*\" vers \"") + destination +
                    QStringLiteral("\""));
        TBilanCopie bilan;
        CopierArborescence(source, destination, bilan,
                           [&hote, &element](const TNonCopie &entree) { hote.NonCopie(element, entree); }, options);
        AjouterBilanCopie(destination, &journal, bilan, options);
        AjouterAuxTotaux(compteurs.Totaux, bilan);
        return true;
    }
    ++compteurs.Erreurs;
    if (!sourcePresente)
        journal.Add(QStringLiteral("[ERROR] Le dossier source \"") + source + QStringLiteral("\" est introuvable !"));
    if (!destinationPresente)
        journal.Add(QStringLiteral("[ERROR] Le dossier destination \"") + destination +
                    QStringLiteral("\" est introuvable !"));
    return false;
}

// One item's two templates, its values and who its folders are used for.
struct TCopieSelonGabarits
{
    const QString &GabaritSource;
    TGabarit SorteSource;
    const QString &GabaritDestination;
    TGabarit SorteDestination;
    TValeursGabarit Valeurs;
    TProprietaireDossier Proprietaire;
    QString Element; // the item as the journal names it
};

// The error line when a folder the administrator's template does not name itself
// (from its first placeholder down) passes through a link, or an empty text. Such
// a link, in a pupil's reach, would lead the copy anywhere.
QString LigneLienDansChemin(const TCheminGabarit &source, const TCheminGabarit &destination, QString &dossier)
{
    for (const TCheminGabarit *chemin : {&source, &destination}) {
        if (PasseParUnLien(chemin->Chemin, int(chemin->DebutVariable))) {
            dossier = chemin->Chemin;
            return QStringLiteral("[ERROR] Le dossier \"") + chemin->Chemin +
                   QStringLiteral("\" passe par un lien symbolique !");
        }
    }
    return QString();
}

// The error line when a folder has already been used for someone else, or an empty
// text. A user's source folder serves that user only; a class's source folder is not
// watched.
QString LigneDejaAttribue(const TAttributionsDossiers &attributions, const QString &source,
                          const QString &destination, const TProprietaireDossier &proprietaire, QString &dossier)
{
    const bool utilisateur = proprietaire.Sorte == TProprietaireDossier::TSorte::Utilisateur;
    dossier = destination;
    if (attributions.AttribueAUnAutre(TRoleDossier::Destination, destination, proprietaire))
        return QStringLiteral("[ERROR] Le dossier destination \"") + destination +
               (utilisateur ? QStringLiteral("\" a déjà reçu les données d'un autre utilisateur !")
                            : QStringLiteral("\" a déjà reçu les données d'un autre groupe !"));
    dossier = source;
    if (utilisateur && attributions.AttribueAUnAutre(TRoleDossier::Source, source, proprietaire))
        return QStringLiteral("[ERROR] Le dossier source \"") + source +
               QStringLiteral("\" a déjà servi à un autre utilisateur !");
    return QString();
}

// Builds the source and destination folders of one item from their templates and
// copies. A name that cannot go into a path, a path that is not absolute, or a
// folder already used for someone else stops the item before any folder is made:
// one error line, one error. Once the copy has run, both folders are the item's.
void CopierSelonGabarits(THoteTransfert &hote, const TCopieSelonGabarits &copie, const TOptionsCopie &options,
                         TCompteurs &compteurs)
{
    TLignesJournal &journal = hote.Journal();
    const TCheminGabarit source = DevelopperGabarit(copie.GabaritSource, copie.SorteSource, copie.Valeurs);
    const TCheminGabarit destination =
        source.Refuse ? TCheminGabarit() : DevelopperGabarit(copie.GabaritDestination, copie.SorteDestination, copie.Valeurs);
    if (source.Refuse || destination.Refuse) {
        ++compteurs.Erreurs;
        journal.Add(LigneRefus(source.Refuse ? source : destination));
        return;
    }
    QString dossierRefuse;
    const QString lien = LigneLienDansChemin(source, destination, dossierRefuse);
    if (!lien.isEmpty()) {
        ++compteurs.Erreurs;
        journal.Add(lien);
        hote.NonCopie(copie.Element, {dossierRefuse, TGenreNonCopie::Dossier,
                                      QStringLiteral("le chemin passe par un lien symbolique")});
        return;
    }
    TAttributionsDossiers &attributions = hote.Attributions();
    const QString dejaAttribue =
        LigneDejaAttribue(attributions, source.Chemin, destination.Chemin, copie.Proprietaire, dossierRefuse);
    if (!dejaAttribue.isEmpty()) {
        ++compteurs.Erreurs;
        journal.Add(dejaAttribue);
        const bool utilisateur = copie.Proprietaire.Sorte == TProprietaireDossier::TSorte::Utilisateur;
        hote.NonCopie(copie.Element, {dossierRefuse, TGenreNonCopie::Dossier,
                                      utilisateur ? QStringLiteral("dossier déjà utilisé par un autre utilisateur")
                                                  : QStringLiteral("dossier déjà utilisé par un autre groupe")});
        return;
    }
    if (!CopierDossier(hote, copie.Element, source.Chemin, destination.Chemin, options, compteurs))
        return;
    attributions.Attribuer(TRoleDossier::Destination, destination.Chemin, copie.Proprietaire);
    if (copie.Proprietaire.Sorte == TProprietaireDossier::TSorte::Utilisateur)
        attributions.Attribuer(TRoleDossier::Source, source.Chemin, copie.Proprietaire);
}

QString NomGroupeSecondaire(const TUtilisateur &utilisateur)
{
    return utilisateur.P_GroupeSecondaire ? utilisateur.P_GroupeSecondaire->Nom.Texte() : QString();
}

QString NomGroupePrimaire(const TGroupeSecondaire &groupe)
{
    return groupe.P_GroupePrimaire ? groupe.P_GroupePrimaire->Nom.Texte() : QString();
}

// A user told apart from every other: two accounts that share an identifier but
// not their names, birth date or groups are two people. The same account read again
// by a reload is the same person.
TProprietaireDossier ProprietaireUtilisateur(const TUtilisateur &utilisateur)
{
    const PGroupeSecondaire groupe = utilisateur.P_GroupeSecondaire;
    const QStringList textes{utilisateur.Identifiant.Texte(),
                             utilisateur.Nom.Texte(),
                             utilisateur.Prenom.Texte(),
                             utilisateur.ID_DateDeNaissance.Texte(),
                             NomGroupeSecondaire(utilisateur),
                             groupe ? NomGroupePrimaire(*groupe) : QString()};
    return TProprietaireDossier{TProprietaireDossier::TSorte::Utilisateur, textes.join(u'\n')};
}

// A class told apart by its name and its primary group's.
TProprietaireDossier ProprietaireGroupe(const TGroupeSecondaire &groupe)
{
    return TProprietaireDossier{TProprietaireDossier::TSorte::Groupe,
                                groupe.Nom.Texte() + u'\n' + NomGroupePrimaire(groupe)};
}

// The step every users' command runs for one user.
void TraiterUtilisateur(THoteTransfert &hote, const TParametresTransfert &parametres, const TUtilisateur &utilisateur,
                        TCompteurs &compteurs)
{
    TLignesJournal &journal = hote.Journal();
    journal.Add(LigneElement());
    const QString element = QStringLiteral("%1 %2 %3 (%4) du groupe secondaire %5")
                                .arg(utilisateur.Titre.Texte(), utilisateur.Nom.Texte(), utilisateur.Prenom.Texte(),
                                     utilisateur.Identifiant.Texte(), NomGroupeSecondaire(utilisateur));
    journal.Add(QStringLiteral("[INFO] Copie des données de ") + element);
    const TIdentifiantIACA identifiantIACA = hote.IdentifiantIACA(utilisateur);
    if (identifiantIACA.Ambigu) {
        ++compteurs.Avertissements;
        journal.Add(QStringLiteral("[WARNING] l'utilisateur figure plusieurs fois dans la base IACA"));
        return;
    }
    if (identifiantIACA.Identifiant.isEmpty()) {
        ++compteurs.Avertissements;
        journal.Add(QStringLiteral("[WARNING] l'utilisateur ne figure pas dans la base IACA"));
        return;
    }
    CopierSelonGabarits(hote,
                        {parametres.CheminSourceUtilisateurs, TGabarit::SourceUtilisateurs,
                         parametres.CheminDestUtilisateurs, TGabarit::DestUtilisateurs,
                         ValeursUtilisateur(utilisateur, identifiantIACA.Identifiant),
                         ProprietaireUtilisateur(utilisateur), element},
                        OptionsCopie(parametres), compteurs);
}

// The step of both groups' commands for one secondary group.
void TraiterGroupe(THoteTransfert &hote, const TParametresTransfert &parametres, const TGroupeSecondaire &groupe,
                   TCompteurs &compteurs)
{
    TLignesJournal &journal = hote.Journal();
    journal.Add(LigneElement());
    journal.Add(QStringLiteral("[INFO] Copie des données du groupe secondaire ") + groupe.Nom.Texte());
    CopierSelonGabarits(hote,
                        {parametres.CheminSourceGroupes, TGabarit::SourceGroupes, parametres.CheminDestGroupes,
                         TGabarit::DestGroupes, ValeursGroupe(groupe), ProprietaireGroupe(groupe),
                         QStringLiteral("groupe secondaire ") + groupe.Nom.Texte()},
                        OptionsCopie(parametres), compteurs);
}

void TraiterElement(THoteTransfert &hote, const TParametresTransfert &parametres, const TElementTransfert &element,
                    TCompteurs &compteurs)
{
    if (element.Utilisateur)
        TraiterUtilisateur(hote, parametres, *element.Utilisateur, compteurs);
    else if (element.Groupe)
        TraiterGroupe(hote, parametres, *element.Groupe, compteurs);
}

void AjouterConclusion(TLignesJournal &journal, const QString &ligneFin, const TCompteurs &compteurs)
{
    journal.Add(ligneFin);
    journal.Add(QStringLiteral("Il y a eu %1 avertissement(s)").arg(compteurs.Avertissements));
    journal.Add(QStringLiteral("Il y a eu %1 erreur(s)").arg(compteurs.Erreurs));
}

// How the commands differ. Those over one item run under the wait window and
// write no totals; those over several run under the progress window, move the
// progress bar, can be stopped between items and end with the totals.
struct TDescriptionCommande
{
    bool Lot;                     // several items: progress window, progress bar, totals
    bool BlocOuverture;           // a block separator before the first item
    bool RemiseAZero;             // the progress bar set back to 0 at the end
    const char16_t *LigneFin;     // closing line; %1 is the number of items
    const char16_t *RienATraiter; // error box when there is no item
    const char16_t *LigneArret;   // warning of a stopped run: %1 items processed out of %2
};

// The closing lines are the program's own texts, blanks included: the missing
// blank before "terminée" of the primary groups' commands is deliberate.
const TDescriptionCommande &Description(TCommandeTransfert commande)
{
    static constexpr const char16_t *ArretUtilisateurs =
        u"[WARNING] Copie arrêtée à la demande : %1 utilisateur(s) sur %2 traité(s)";
    static constexpr const char16_t *ArretGroupes = u"[WARNING] Copie arrêtée à la demande : %1 groupe(s) sur %2 traité(s)";
    static const TDescriptionCommande donneesUtilisateur{
        false, true, true, u"Copie des données de l'utilisateur terminée !", u"Il n'y a pas d'utilisateur à traiter !",
        nullptr};
    static const TDescriptionCommande donneesGroupeSecondaire{
        true, true, true, u"Copie des données de %1 utilisateurs(s) terminée !",
        u"Il n'y a pas d'utilisateur à traiter !", ArretUtilisateurs};
    static const TDescriptionCommande donneesGroupePrimaire{
        true, true, true, u"Copie des données de %1 utilisateurs(s)terminée !",
        u"Il n'y a pas d'utilisateur à traiter !", ArretUtilisateurs};
    // One class's shared folder: no opening block, the progress bar left alone.
    static const TDescriptionCommande partageGroupeSecondaire{
        false, false, false, u"Copie des données du groupe secondaire terminée !",
        u"Il n'y a pas de groupes secondaires à traiter !", nullptr};
    static const TDescriptionCommande partagesGroupePrimaire{
        true, true, true, u"Copie des données de %1 groupe(s)terminée !",
        u"Il n'y a pas de groupes secondaires à traiter !", ArretGroupes};
    switch (commande) {
    case TCommandeTransfert::DonneesUtilisateur:
        return donneesUtilisateur;
    case TCommandeTransfert::DonneesGroupeSecondaire:
        return donneesGroupeSecondaire;
    case TCommandeTransfert::DonneesGroupePrimaire:
        return donneesGroupePrimaire;
    case TCommandeTransfert::PartageGroupeSecondaire:
        return partageGroupeSecondaire;
    case TCommandeTransfert::PartagesGroupePrimaire:
        break;
    }
    return partagesGroupePrimaire;
}

// A command over one item, under the wait window.
void ExecuterSeul(THoteTransfert &hote, const TParametresTransfert &parametres, const TDescriptionCommande &description,
                  const TElementTransfert &element)
{
    hote.MontrerPatientez();
    TCompteurs compteurs;
    if (description.BlocOuverture)
        hote.Journal().Add(LigneBloc());
    TraiterMessages();
    TraiterElement(hote, parametres, element, compteurs);
    hote.Journal().Add(LigneBloc());
    AjouterConclusion(hote.Journal(), QString::fromUtf16(description.LigneFin), compteurs);
    if (description.RemiseAZero)
        hote.RemettreProgressionAZero();
    hote.FermerPatientez();
}

// A command over several items, under the progress window, until a stop is asked for.
void ExecuterLot(THoteTransfert &hote, const TParametresTransfert &parametres, const TDescriptionCommande &description,
                 const TElementsTransfert &elements)
{
    const int nombre = static_cast<int>(elements.size());
    TCompteurs compteurs;
    hote.DemarrerProgression(nombre);
    hote.MontrerEnCours();
    TraiterMessages();
    TLignesJournal &journal = hote.Journal();
    journal.Add(LigneBloc());
    int traites = 0;
    for (const TElementTransfert &element : elements) {
        TraiterMessages();
        hote.AvancerProgression();
        TraiterMessages();
        TraiterElement(hote, parametres, element, compteurs);
        ++traites;
        if (hote.ArretDemande())
            break;
    }
    // A run cut short says so, where it stopped: the closing lines still give the
    // number of items there were to process.
    if (traites < nombre) {
        ++compteurs.Avertissements;
        journal.Add(QString::fromUtf16(description.LigneArret).arg(traites).arg(nombre));
    }
    journal.Add(LigneBloc());
    AjouterBilanCopie(QStringLiteral("Bilan global"), &journal, compteurs.Totaux, OptionsCopie(parametres));
    journal.Add(LigneBloc());
    AjouterConclusion(journal, QString::fromUtf16(description.LigneFin).arg(nombre), compteurs);
    if (description.RemiseAZero)
        hote.RemettreProgressionAZero();
    hote.FermerEnCours();
}

} // namespace

TElementsTransfert ElementsUtilisateurs(const std::vector<PUtilisateur> &utilisateurs)
{
    TElementsTransfert elements;
    for (PUtilisateur utilisateur : utilisateurs)
        elements.push_back(TElementTransfert{utilisateur, nullptr});
    return elements;
}

TElementsTransfert ElementsGroupes(const std::vector<PGroupeSecondaire> &groupes)
{
    TElementsTransfert elements;
    for (PGroupeSecondaire groupe : groupes)
        elements.push_back(TElementTransfert{nullptr, groupe});
    return elements;
}

bool ExecuterTransfert(THoteTransfert &hote, const TParametresTransfert &parametres, TCommandeTransfert commande,
                       const TElementsTransfert &elements)
{
    if (elements.empty())
        return false;
    const TDescriptionCommande &description = Description(commande);
    if (description.Lot)
        ExecuterLot(hote, parametres, description, elements);
    else
        ExecuterSeul(hote, parametres, description, elements.front());
    return true;
}

QString MessageRienATraiter(TCommandeTransfert commande)
{
    return QString::fromUtf16(Description(commande).RienATraiter);
}
