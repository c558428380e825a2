/*
 * Reads a Vemra Administrator user base from an XML document into records, then sorts it for the
 * account tree. LireBase drives one TXmlParser that all the nested readers share (primary groups,
 * secondary groups, users). Each reader consumes parts up to its own end tag, passes over the
 * sections it does not read, and hands control back to its caller. Users are counted in the shared
 * NbUtilisateurs, which LireBase resets before reading and copies into the base afterwards.
 * TBaseComptes owns every record it holds and frees them when it is destroyed or move-assigned; a
 * move leaves the source empty. The file also builds a user's node text, tests titles and finds
 * duplicate identifiers.
 */
#include "accounts/API_GestionUtilisateursVemraAdm.h"

#include "config/Variables.h"
#include "fondations/CodePageAnsi.h"
#include "fondations/Erreurs.h"
#include "fondations/LibXmlParser.h"
#include "source/Utils.h"

#include <QCollator>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Tag names, compared through EstNom with the name of the scanner's current part.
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
    // Fields are numbered from 1, so the loop bound is inclusive: this list gives three titles.
    const QString liste = QStringLiteral("Mme;Mle;Mrs");
    QStringList titres;
    for (int i = 1; i <= NombreChampsPointVirgule(liste); ++i)
        titres.append(ExtraireChampPointVirgule(liste, i));
    return titres;
}

// True only at a start tag of that name; EstFin and EstTexte make the same test for end tags and
// for text content.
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
    // Any other part is left to the caller, which moves on with its own next Scan.
    if (scanner.CurPartType != TPartType::ptStartTag)
        return false;
    for (const QLatin1StringView section : sections) {
        if (scanner.EstNom(section)) {
            // Consumes parts up to the section's end tag, so a Name or User inside the section is
            // never read as the caller's own.
            SauterSection(scanner, section);
            return true;
        }
    }
    return false;
}

// Blanks and control characters (up to U+0020) removed at both ends.
QString SansBlancsAuxBouts(const QString &texte)
{
    // Example: " \tAb " gives "Ab", and "   " gives an empty string because debut reaches fin.
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte[debut].unicode() <= 0x20)
        ++debut;
    while (fin > debut && texte[fin - 1].unicode() <= 0x20)
        --fin;
    // When there is nothing to trim, texte itself is returned and mid is not called.
    return (debut == 0 && fin == texte.size()) ? texte : texte.mid(debut, fin - debut);
}

// A group's Name text: the record keeps its first 100 characters, its node shows
// it whole.
template <typename Groupe>
void NommerGroupe(const TXmlParser &scanner, Groupe &groupe)
{
    // The record keeps at most 100 bytes while the node text is the whole content widened: a
    // 120-byte name gives a 100-byte record and a 120-character text.
    groupe.Enregistrement->Nom = scanner.CurContent;
    groupe.Texte = CodePageAnsi::VersUnicode(scanner.CurContent);
}

// The group list: a PrimaryGroups element.
void LireListeGroupesPrimaires(TXmlParser &scanner, TBaseComptes &base)
{
    // Ends at the list's end tag, or when Scan returns false at the end of the document.
    while (scanner.Scan()) {
        if (EstFin(scanner, BalisePrimaryGroups))
            return;
        if (EstDebut(scanner, BalisePrimaryGroup)) {
            // The record is allocated before its contents are read and belongs to the base from
            // here on; Texte stays empty if no Name text comes.
            base.GroupesPrimaires.push_back(TGroupePrimaireLu{NouveauGroupePrimaire(), QString(), {}});
            // The reader fills the element just added, and this vector does not grow again until
            // the reader returns.
            LireGroupePrimaire(scanner, base.GroupesPrimaires.back());
        }
    }
}

// Puts the elements in the order of their texts, French linguistic order
// (case-sensitive), whatever the system's language: the tree shows the same order
// everywhere.
template <typename Element, typename Texte>
void Trier(std::vector<Element> &elements, const QCollator &ordre, Texte texte)
{
    // One sort key per text, compared byte-wise: far cheaper than comparing the
    // texts linguistically at each step of the sort.
    std::vector<std::pair<QCollatorSortKey, size_t>> parTexte;
    parTexte.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        parTexte.emplace_back(ordre.sortKey(texte(elements[i])), i);
    // stable_sort keeps equal texts in document order: two classes with the same name stay as they
    // were read.
    std::stable_sort(parTexte.begin(), parTexte.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    std::vector<Element> tries;
    tries.reserve(elements.size());
    for (const auto &[cle, i] : parTexte)
        tries.push_back(std::move(elements[i]));
    // Replaces the moved-from originals all at once.
    elements = std::move(tries);
}

void TrierBase(TBaseComptes &base)
{
    // The collator is fixed to French and case-sensitive, so "a" and "A" give different keys
    // whatever the system's locale.
    QCollator ordre{QLocale(QLocale::French, QLocale::France)};
    ordre.setCaseSensitivity(Qt::CaseSensitive);
    const auto texteGroupe = [](const auto &groupe) { return groupe.Texte; };
    Trier(base.GroupesPrimaires, ordre, texteGroupe);
    // Each level is sorted on its own: classes within their group, users within their class. No
    // record ever changes parent.
    for (TGroupePrimaireLu &primaire : base.GroupesPrimaires) {
        Trier(primaire.Classes, ordre, texteGroupe);
        for (TClasseLue &classe : primaire.Classes)
            Trier(classe.Utilisateurs, ordre, [](PUtilisateur utilisateur) { return TexteUtilisateur(*utilisateur); });
    }
}

// Reads a user base, its document loaded into the scanner by charger (false when
// there is no document), then sorts it.
template <typename Chargeur>
TBaseComptes LireBase(Chargeur charger)
{
    // Reset before each read because LireUtilisateur increments it; the total is copied into the
    // base at the end.
    NbUtilisateurs = 0;
    TBaseComptes base;
    try {
        TXmlParser scanner;
        scanner.Normalize = true;
        // A control character in a name is part of that name: the rest of the
        // base is read all the same (the journal escapes it where it shows it).
        scanner.ControlesLus = true;
        // A false return (no file) skips the scan, which leaves the base empty and Erreur empty.
        if (charger(scanner)) {
            // Only PrimaryGroups elements are read; every other part at this level is passed over.
            while (scanner.Scan()) {
                if (EstDebut(scanner, BalisePrimaryGroups))
                    LireListeGroupesPrimaires(scanner, base);
            }
            // Empty after a whole read; otherwise the scanner's account of where it stopped.
            base.Erreur = scanner.Erreur();
        }
    } catch (const ErreurTramelo &echec) {
        // Unreadable file: what was read so far stays, and the reason is told.
        base.Erreur = echec.Texte();
    } catch (const std::bad_alloc &) {
        // Running out of memory partway keeps what was already read, which is then sorted as
        // usual.
        base.Erreur = QStringLiteral("mémoire insuffisante");
    }
    // Sorting runs even after an error, so a partial base is also in tree order.
    TrierBase(base);
    base.NbUtilisateurs = NbUtilisateurs;
    return base;
}

} // namespace

TBaseComptes::~TBaseComptes()
{
    Liberer();
}

// exchange leaves the source with no groups, a count of 0 and no error, so its destructor frees
// nothing that was moved.
TBaseComptes::TBaseComptes(TBaseComptes &&autre) noexcept
    : GroupesPrimaires(std::exchange(autre.GroupesPrimaires, {})),
      NbUtilisateurs(std::exchange(autre.NbUtilisateurs, 0)), Erreur(std::exchange(autre.Erreur, {}))
{}

TBaseComptes &TBaseComptes::operator=(TBaseComptes &&autre) noexcept
{
    // Without this check, a self-move would free the records and leave the base empty.
    if (this != &autre) {
        // Frees the records held so far before the vector is overwritten; otherwise they would
        // never be freed.
        Liberer();
        GroupesPrimaires = std::exchange(autre.GroupesPrimaires, {});
        NbUtilisateurs = std::exchange(autre.NbUtilisateurs, 0);
        Erreur = std::exchange(autre.Erreur, {});
    }
    return *this;
}

void TBaseComptes::Liberer()
{
    for (TGroupePrimaireLu &primaire : GroupesPrimaires) {
        for (TClasseLue &classe : primaire.Classes) {
            // Users are freed before their class and classes before their group; LibererMemoire
            // nulls each pointer as it goes.
            for (PUtilisateur &utilisateur : classe.Utilisateurs)
                LibererMemoire(utilisateur);
            LibererMemoire(classe.Enregistrement);
        }
        LibererMemoire(primaire.Enregistrement);
    }
    GroupesPrimaires.clear();
}

const TGroupePrimaireLu *TBaseComptes::GroupePrimaire(const TGroupePrimaire *groupe) const
{
    // Linear search by record address; a null groupe matches nothing.
    for (const TGroupePrimaireLu &primaire : GroupesPrimaires)
        if (groupe && primaire.Enregistrement == groupe)
            return &primaire;
    return nullptr;
}

const TClasseLue *TBaseComptes::Classe(const TGroupeSecondaire *groupe) const
{
    // The class is searched for only under the primary group its P_GroupePrimaire points to; a
    // class whose link falls outside this base gives null.
    const TGroupePrimaireLu *primaire = groupe ? GroupePrimaire(groupe->P_GroupePrimaire) : nullptr;
    for (size_t i = 0; primaire && i < primaire->Classes.size(); ++i)
        if (primaire->Classes[i].Enregistrement == groupe)
            return &primaire->Classes[i];
    return nullptr;
}

QString TexteBaseIncomplete(const QString &chemin, const QString &erreur)
{
    return QStringLiteral("La base Vemra Administrator \"%1\" n'a pas pu être lue jusqu'au bout (%2) : "
                          "les utilisateurs qui suivent ne sont pas chargés.")
        .arg(chemin, erreur);
}

TBaseComptes LireBaseComptes(const QString &chemin)
{
    return LireBase([&](TXmlParser &scanner) {
        // A missing path or a folder means no document: an empty base with an empty Erreur.
        if (!QFileInfo(chemin).isFile())
            return false;
        scanner.LoadFromFile(chemin);
        return true;
    });
}

TBaseComptes LireBaseComptesDepuis(const QByteArray &contenu)
{
    return LireBase([&](TXmlParser &scanner) {
        // A buffer always counts as a document, so even an empty one goes through Scan.
        scanner.LoadFromBuffer(contenu);
        return true;
    });
}

void LireGroupePrimaire(TXmlParser &scanner, TGroupePrimaireLu &groupe)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BalisePrimaryGroup))
            return;
        // Names inside SecondaryGroups are read by the nested readers, so they never rename this
        // group.
        if (EstDebut(scanner, BaliseSecondaryGroups))
            LireGroupesSecondaires(scanner, groupe);
        else if (SauterSiSection(scanner, {BaliseSharedSpaces, BaliseVariables, BaliseAdditionalQualities}))
            continue;
        else if (EstTexte(scanner, BaliseName))
            NommerGroupe(scanner, groupe);
    }
}

void LireGroupesSecondaires(TXmlParser &scanner, TGroupePrimaireLu &groupePrimaire)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BaliseSecondaryGroups))
            return;
        if (EstDebut(scanner, BaliseSecondaryGroup)) {
            PGroupeSecondaire groupe = NouveauGroupeSecondaire();
            // The link is set before reading so that Classe can later find this class under its
            // group.
            groupe->P_GroupePrimaire = groupePrimaire.Enregistrement;
            groupePrimaire.Classes.push_back(TClasseLue{groupe, QString(), {}});
            LireGroupeSecondaire(scanner, groupePrimaire.Classes.back());
        } else {
            SauterSiSection(scanner, {BaliseSharedSpaces, BaliseVariables, BaliseAdditionalQualities});
        }
    }
}

void LireGroupeSecondaire(TXmlParser &scanner, TClasseLue &groupe)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BaliseSecondaryGroup))
            return;
        if (EstDebut(scanner, BaliseUsers))
            LireUtilisateurs(scanner, groupe);
        else if (EstTexte(scanner, BaliseName))
            NommerGroupe(scanner, groupe);
    }
}

void LireUtilisateurs(TXmlParser &scanner, TClasseLue &groupeSecondaire)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BaliseUsers))
            return;
        // Parts between users are ignored; SharedSpaces, LDAPCustomAttributes and
        // AdditionalQualities sections are passed over whole.
        if (!EstDebut(scanner, BaliseUser)) {
            SauterSiSection(scanner, {BaliseSharedSpaces, BaliseLDAPCustomAttributes, BaliseAdditionalQualities});
            continue;
        }
        PUtilisateur utilisateur = NouvelUtilisateur();
        utilisateur->P_GroupeSecondaire = groupeSecondaire.Enregistrement;
        // The user is read completely before the identifier test decides whether it is kept.
        const bool documentFini = !LireUtilisateur(scanner, utilisateur);
        // Example: a User element with no UserId text is freed here and never reaches the list.
        if (utilisateur->Identifiant.EstVide())
            // A user without identifier has no folder to copy: not kept, not counted.
            LibererMemoire(utilisateur);
        else
            groupeSecondaire.Utilisateurs.push_back(utilisateur);
        // The document ended inside a User; the outer readers then see Scan fail and return too.
        if (documentFini)
            return;
    }
}

bool LireUtilisateur(TXmlParser &scanner, PUtilisateur utilisateur)
{
    while (scanner.Scan()) {
        if (EstFin(scanner, BaliseUser)) {
            // Counting happens only at the end tag. A user cut off by the end of the document is
            // still kept when it has an identifier, but it is not counted.
            if (!utilisateur->Identifiant.EstVide())
                ++NbUtilisateurs;
            return true;
        }
        if (scanner.CurPartType != TPartType::ptContent)
            continue;
        // Each field is cut to its record's capacity: a 25-byte UserId keeps its first 20 bytes.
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
    // Static, so the list is built only on the first call.
    static const QStringList titresFeminins = TitresFeminins();
    const QString texte = SansBlancsAuxBouts(titre.Texte());
    for (const QString &titreFeminin : titresFeminins) {
        // A positive result for any of the three feminine titles makes the title not masculine.
        if (ContientTexte(titreFeminin, texte) > 0)
            return false;
    }
    return true;
}

QString TexteUtilisateur(const TUtilisateur &utilisateur)
{
    const QString titre = utilisateur.Titre.Texte();
    const QString nom = utilisateur.Nom.Texte();
    const QString prenom = utilisateur.Prenom.Texte();
    const QString identifiant = utilisateur.Identifiant.Texte();
    QString texte;
    // The extra 5 covers the two spaces, " (" and ")".
    texte.reserve(titre.size() + nom.size() + prenom.size() + identifiant.size() + 5);
    texte += titre;
    texte += QLatin1Char(' ');
    texte += nom;
    texte += QLatin1Char(' ');
    texte += prenom;
    texte += QLatin1String(" (");
    texte += identifiant;
    texte += QLatin1Char(')');
    // Only the ends are trimmed. An empty title gives "Dupont Jean (x1)", but with an empty first
    // name the inner double space remains: "M Dupont  (x1)".
    return SansBlancsAuxBouts(texte);
}

std::vector<PUtilisateur> UtilisateursIdentifiantEnDouble(const TBaseComptes &base)
{
    // Users are flattened in base order, so the result keeps that order.
    std::vector<PUtilisateur> utilisateurs;
    for (const TGroupePrimaireLu &primaire : base.GroupesPrimaires)
        for (const TClasseLue &classe : primaire.Classes)
            utilisateurs.insert(utilisateurs.end(), classe.Utilisateurs.begin(), classe.Utilisateurs.end());
    // Identifiers are counted on their stored bytes, already cut to 20: "ab" and "AB" are
    // different.
    QHash<QByteArray, int> occurrences;
    for (const PUtilisateur utilisateur : utilisateurs)
        ++occurrences[utilisateur->Identifiant.Octets()];
    std::vector<PUtilisateur> enDouble;
    // This second pass keeps every holder, the first included: two users sharing "x1" both appear.
    for (const PUtilisateur utilisateur : utilisateurs)
        if (occurrences.value(utilisateur->Identifiant.Octets()) > 1)
            enDouble.push_back(utilisateur);
    return enDouble;
}
