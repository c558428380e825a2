#include "accounts/API_GestionUtilisateursVemraAdm.h"

#include "accounts/ImagesArbre.h"
#include "accounts/NoeudsArbre.h"
#include "config/Variables.h"
#include "fondations/CodePageAnsi.h"
#include "fondations/LibXmlParser.h"
#include "source/Utils.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QLatin1StringView BalisePrimaryGroups("PrimaryGroups");
const QLatin1StringView BalisePrimaryGroup("PrimaryGroup");
const QLatin1StringView BaliseSecondaryGroups("SecondaryGroups");
const QLatin1StringView BaliseSecondaryGroup("SecondaryGroup");
const QLatin1StringView BaliseUsers("Users");
const QLatin1StringView BaliseUser("User");
const QLatin1StringView BaliseName("Name");
const QLatin1StringView BaliseUserId("UserId");
const QLatin1StringView BaliseTitle("Title");
const QLatin1StringView BaliseFirstName("FirstName");
const QLatin1StringView BaliseBirthdate("Birthdate");
const QLatin1StringView BaliseSharedSpaces("SharedSpaces");
const QLatin1StringView BaliseVariables("Variables");
const QLatin1StringView BaliseAdditionalQualities("AdditionalQualities");
const QLatin1StringView BaliseLDAPCustomAttributes("LDAPCustomAttributes");

// Titles that make a user a woman, taken from their list once (not for every user).
QStringList TitresFeminins()
{
    const QString liste = QStringLiteral("Mme;Mle;Mrs");
    QStringList titres;
    for (int i = 1; i <= NombreChampsPointVirgule(liste); ++i)
        titres.append(ExtraireChampPointVirgule(liste, i));
    return titres;
}

bool EstDebut(const TXmlParser &scanner, QLatin1StringView nom)
{
    return scanner.CurPartType == TPartType::ptStartTag && scanner.EstNom(nom);
}

bool EstFin(const TXmlParser &scanner, QLatin1StringView nom)
{
    return scanner.CurPartType == TPartType::ptEndTag && scanner.EstNom(nom);
}

bool EstTexte(const TXmlParser &scanner, QLatin1StringView nom)
{
    return scanner.CurPartType == TPartType::ptContent && scanner.EstNom(nom);
}

// At a start tag of one of these sections, passes over the section whole.
bool SauterSiSection(TXmlParser &scanner, std::initializer_list<QLatin1StringView> sections)
{
    if (scanner.CurPartType != TPartType::ptStartTag)
        return false;
    for (const QLatin1StringView section : sections) {
        if (scanner.EstNom(section)) {
            SauterSection(scanner, section);
            return true;
        }
    }
    return false;
}

// Blanks and control characters (up to U+0020) removed at both ends.
QString SansBlancsAuxBouts(const QString &texte)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte[debut].unicode() <= 0x20)
        ++debut;
    while (fin > debut && texte[fin - 1].unicode() <= 0x20)
        --fin;
    return (debut == 0 && fin == texte.size()) ? texte : texte.mid(debut, fin - debut);
}

// A new node, last child of parent, carrying its record, with the folder image.
QTreeWidgetItem *NouveauNoeudGroupe(QTreeWidgetItem *parent, void *enregistrement)
{
    auto *noeud = new QTreeWidgetItem(parent);
    FixerDonneesNoeud(noeud, enregistrement);
    FixerImageNoeud(noeud, ImageDossier);
    return noeud;
}

// A group's Name text: the record keeps its first 100 characters, the node shows
// it whole.
template <typename Groupe>
void NommerGroupe(const TXmlParser &scanner, Groupe *groupe, QTreeWidgetItem *noeud)
{
    groupe->Nom = scanner.CurContent;
    noeud->setText(0, CodePageAnsi::VersUnicode(scanner.CurContent));
}

// The group list: a PrimaryGroups element.
void LireListeGroupesPrimaires(TXmlParser &scanner, QTreeWidgetItem *racine)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BalisePrimaryGroups))
            return;
        if (EstDebut(scanner, BalisePrimaryGroup)) {
            PGroupePrimaire groupe = NouveauGroupePrimaire();
            QTreeWidgetItem *noeud = NouveauNoeudGroupe(racine, groupe);
            LireGroupePrimaire(scanner, groupe, noeud);
        }
    }
}

// Sorts the children of a node, then theirs, by text in French linguistic order
// (case-sensitive), whatever the system's language: the tree shows the same
// order everywhere. (QTreeWidgetItem::sortChildren compares code points.)
void TrierEnfants(QTreeWidgetItem *noeud, const QCollator &ordre)
{
    if (noeud->childCount() == 0)
        return;
    const QList<QTreeWidgetItem *> enfants = noeud->takeChildren();
    // One sort key per text, compared byte-wise: far cheaper than comparing the
    // texts linguistically at each step of the sort.
    std::vector<std::pair<QCollatorSortKey, QTreeWidgetItem *>> parTexte;
    parTexte.reserve(size_t(enfants.size()));
    for (QTreeWidgetItem *enfant : enfants)
        parTexte.emplace_back(ordre.sortKey(enfant->text(0)), enfant);
    std::stable_sort(parTexte.begin(), parTexte.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QList<QTreeWidgetItem *> tries;
    tries.reserve(enfants.size());
    for (const auto &[texte, enfant] : parTexte)
        tries.append(enfant);
    noeud->addChildren(tries);
    for (QTreeWidgetItem *enfant : tries)
        TrierEnfants(enfant, ordre);
}

void TrierEnfants(QTreeWidgetItem *noeud)
{
    QCollator ordre{QLocale(QLocale::French, QLocale::France)};
    ordre.setCaseSensitivity(Qt::CaseSensitive);
    TrierEnfants(noeud, ordre);
}

// Takes a top-level node out of its view while the base is read under it, so that
// adding thousands of nodes does not update the view each time; puts it back in
// its place (still current if it was) when the reading is over.
class THorsDeLaVue
{
public:
    THorsDeLaVue(QTreeWidget *arbre, QTreeWidgetItem *noeud) : m_arbre(arbre), m_noeud(noeud)
    {
        if (!arbre || !noeud || noeud->parent() || noeud->treeWidget() != arbre)
            return;
        m_courant = arbre->currentItem() == noeud;
        m_position = arbre->indexOfTopLevelItem(noeud);
        arbre->takeTopLevelItem(m_position);
    }
    ~THorsDeLaVue()
    {
        if (m_position < 0)
            return;
        m_arbre->insertTopLevelItem(m_position, m_noeud);
        if (m_courant)
            m_arbre->setCurrentItem(m_noeud);
    }
    THorsDeLaVue(const THorsDeLaVue &) = delete;
    THorsDeLaVue &operator=(const THorsDeLaVue &) = delete;

private:
    QTreeWidget *m_arbre;
    QTreeWidgetItem *m_noeud;
    int m_position = -1;
    bool m_courant = false;
};

} // namespace

namespace {

// Reads a user base under racine, its document loaded into the scanner by charger
// (false when there is no document), then sorts and expands as LireBaseUtilisateurs.
template <typename Chargeur>
int LireBase(QTreeWidget *arbre, QTreeWidgetItem *racine, Chargeur charger)
{
    NbUtilisateurs = 0;
    if (!racine)
        return NbUtilisateurs;
    {
        const THorsDeLaVue horsDeLaVue(arbre, racine);
        try {
            TXmlParser scanner;
            scanner.Normalize = true;
            if (charger(scanner)) {
                while (scanner.Scan()) {
                    if (EstDebut(scanner, BalisePrimaryGroups))
                        LireListeGroupesPrimaires(scanner, racine);
                }
            }
        } catch (...) {
            // Unreadable file, memory exhausted: what was read so far stays.
        }
        TrierEnfants(racine);
    }
    racine->setExpanded(true);
    return NbUtilisateurs;
}

} // namespace

int LireBaseUtilisateurs(const QString &chemin, QTreeWidget *arbre, QTreeWidgetItem *racine)
{
    return LireBase(arbre, racine, [&](TXmlParser &scanner) {
        if (!QFileInfo(chemin).isFile())
            return false;
        scanner.LoadFromFile(chemin);
        return true;
    });
}

int LireBaseUtilisateursDepuis(const QByteArray &contenu, QTreeWidget *arbre, QTreeWidgetItem *racine)
{
    return LireBase(arbre, racine, [&](TXmlParser &scanner) {
        scanner.LoadFromBuffer(contenu);
        return true;
    });
}

void LireGroupePrimaire(TXmlParser &scanner, PGroupePrimaire groupe, QTreeWidgetItem *noeud)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BalisePrimaryGroup))
            return;
        if (EstDebut(scanner, BaliseSecondaryGroups))
            LireGroupesSecondaires(scanner, noeud);
        else if (SauterSiSection(scanner, {BaliseSharedSpaces, BaliseVariables, BaliseAdditionalQualities}))
            continue;
        else if (EstTexte(scanner, BaliseName))
            NommerGroupe(scanner, groupe, noeud);
    }
}

void LireGroupesSecondaires(TXmlParser &scanner, QTreeWidgetItem *noeudGroupePrimaire)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BaliseSecondaryGroups))
            return;
        if (EstDebut(scanner, BaliseSecondaryGroup)) {
            PGroupeSecondaire groupe = NouveauGroupeSecondaire();
            groupe->P_GroupePrimaire = static_cast<PGroupePrimaire>(DonneesNoeud(noeudGroupePrimaire));
            QTreeWidgetItem *noeud = NouveauNoeudGroupe(noeudGroupePrimaire, groupe);
            LireGroupeSecondaire(scanner, groupe, noeud);
        } else {
            SauterSiSection(scanner, {BaliseSharedSpaces, BaliseVariables, BaliseAdditionalQualities});
        }
    }
}

void LireGroupeSecondaire(TXmlParser &scanner, PGroupeSecondaire groupe, QTreeWidgetItem *noeud)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BaliseSecondaryGroup))
            return;
        if (EstDebut(scanner, BaliseUsers))
            LireUtilisateurs(scanner, noeud);
        else if (EstTexte(scanner, BaliseName))
            NommerGroupe(scanner, groupe, noeud);
    }
}

void LireUtilisateurs(TXmlParser &scanner, QTreeWidgetItem *noeudGroupeSecondaire)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BaliseUsers))
            return;
        if (!EstDebut(scanner, BaliseUser)) {
            SauterSiSection(scanner, {BaliseSharedSpaces, BaliseLDAPCustomAttributes, BaliseAdditionalQualities});
            continue;
        }
        PUtilisateur utilisateur = NouvelUtilisateur();
        utilisateur->P_GroupeSecondaire = static_cast<PGroupeSecondaire>(DonneesNoeud(noeudGroupeSecondaire));
        auto *noeud = new QTreeWidgetItem(noeudGroupeSecondaire);
        FixerDonneesNoeud(noeud, utilisateur);
        const bool documentFini = !LireUtilisateur(scanner, utilisateur);
        if (utilisateur->Identifiant.EstVide()) {
            // A user without identifier has no folder to copy: no node, not counted.
            LibererMemoire(utilisateur);
            delete noeud;
        } else {
            ImageUtilisateur(noeud);
            noeud->setText(0, TexteUtilisateur(*utilisateur));
        }
        if (documentFini)
            return;
    }
}

bool LireUtilisateur(TXmlParser &scanner, PUtilisateur utilisateur)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BaliseUser)) {
            if (!utilisateur->Identifiant.EstVide())
                ++NbUtilisateurs;
            return true;
        }
        if (scanner.CurPartType != TPartType::ptContent)
            continue;
        if (scanner.EstNom(BaliseUserId))
            utilisateur->Identifiant = scanner.CurContent;
        else if (scanner.EstNom(BaliseTitle))
            utilisateur->Titre = scanner.CurContent;
        else if (scanner.EstNom(BaliseName))
            utilisateur->Nom = scanner.CurContent;
        else if (scanner.EstNom(BaliseFirstName))
            utilisateur->Prenom = scanner.CurContent;
        else if (scanner.EstNom(BaliseBirthdate))
            utilisateur->ID_DateDeNaissance = scanner.CurContent;
    }
    return false;
}

void SauterSection(TXmlParser &scanner, QLatin1StringView nom)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, nom))
            return;
    }
}

bool TitreMasculin(const TTexteFixe<10> &titre)
{
    static const QStringList titresFeminins = TitresFeminins();
    const QString texte = SansBlancsAuxBouts(titre.Texte());
    for (const QString &titreFeminin : titresFeminins) {
        if (ContientTexte(titreFeminin, texte) > 0)
            return false;
    }
    return true;
}

void ImageUtilisateur(QTreeWidgetItem *noeud)
{
    const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(noeud));
    if (!utilisateur)
        return;
    FixerImageNoeud(noeud, TitreMasculin(utilisateur->Titre) ? ImageHomme : ImageFemme);
}

QString TexteUtilisateur(const TUtilisateur &utilisateur)
{
    const QString titre = utilisateur.Titre.Texte();
    const QString nom = utilisateur.Nom.Texte();
    const QString prenom = utilisateur.Prenom.Texte();
    const QString identifiant = utilisateur.Identifiant.Texte();
    QString texte;
    texte.reserve(titre.size() + nom.size() + prenom.size() + identifiant.size() + 5);
    texte += titre;
    texte += QLatin1Char(' ');
    texte += nom;
    texte += QLatin1Char(' ');
    texte += prenom;
    texte += QLatin1String(" (");
    texte += identifiant;
    texte += QLatin1Char(')');
    return SansBlancsAuxBouts(texte);
}

int NbEnfants(const QTreeWidgetItem *noeud)
{
    return noeud ? noeud->childCount() : 0;
}

int NbPetitsEnfants(const QTreeWidgetItem *noeud)
{
    int nombre = 0;
    for (int i = 0; i < NbEnfants(noeud); ++i)
        nombre += NbEnfants(noeud->child(i));
    return nombre;
}

void LibererArbre(QTreeWidgetItem *racine)
{
    if (!racine)
        return;
    for (int i = 0; i < racine->childCount(); ++i)
        LibererGroupePrimaire(racine->child(i));
    FixerDonneesNoeud(racine, nullptr);
}

void LibererGroupePrimaire(QTreeWidgetItem *noeud)
{
    if (!noeud)
        return;
    auto groupe = static_cast<PGroupePrimaire>(DonneesNoeud(noeud));
    for (int i = 0; i < noeud->childCount(); ++i)
        LibererGroupeSecondaire(noeud->child(i));
    LibererMemoire(groupe);
    FixerDonneesNoeud(noeud, nullptr);
}

void LibererGroupeSecondaire(QTreeWidgetItem *noeud)
{
    if (!noeud)
        return;
    auto groupe = static_cast<PGroupeSecondaire>(DonneesNoeud(noeud));
    for (int i = 0; i < noeud->childCount(); ++i) {
        auto utilisateur = static_cast<PUtilisateur>(DonneesNoeud(noeud->child(i)));
        LibererMemoire(utilisateur);
        // No node keeps a pointer to a freed record: a second release frees nothing.
        FixerDonneesNoeud(noeud->child(i), nullptr);
    }
    LibererMemoire(groupe);
    FixerDonneesNoeud(noeud, nullptr);
}

// The user nodes under the root: level 3, below primary and secondary groups.
static std::vector<QTreeWidgetItem *> NoeudsUtilisateurs(QTreeWidgetItem *racine)
{
    std::vector<QTreeWidgetItem *> noeuds;
    for (int p = 0; racine && p < racine->childCount(); ++p)
        for (int s = 0; s < racine->child(p)->childCount(); ++s)
            for (int u = 0; u < racine->child(p)->child(s)->childCount(); ++u)
                noeuds.push_back(racine->child(p)->child(s)->child(u));
    return noeuds;
}

static QByteArray IdentifiantDuNoeud(const QTreeWidgetItem *noeud)
{
    const auto *utilisateur = static_cast<const TUtilisateur *>(DonneesNoeud(noeud));
    return utilisateur ? utilisateur->Identifiant.Octets() : QByteArray();
}

int MarquerIdentifiantsEnDouble(QTreeWidgetItem *racine)
{
    const std::vector<QTreeWidgetItem *> noeuds = NoeudsUtilisateurs(racine);
    QHash<QByteArray, int> occurrences;
    for (const QTreeWidgetItem *noeud : noeuds)
        ++occurrences[IdentifiantDuNoeud(noeud)];
    int marques = 0;
    for (QTreeWidgetItem *noeud : noeuds) {
        if (occurrences.value(IdentifiantDuNoeud(noeud)) < 2)
            continue;
        noeud->setForeground(0, CouleurIdentifiantEnDouble);
        noeud->setToolTip(0, TexteIdentifiantEnDouble);
        noeud->setData(0, RoleIdentifiantEnDouble, true);
        ++marques;
    }
    return marques;
}
