#include "Ecole.h"

#include "Hasard.h"

#include "fondations/Erreurs.h"
#include "source/Utils.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Streams of random numbers, one per purpose (see GraineDerivee).
enum : quint64 { FluxUtilisateurs = 1, FluxAbsents = 2 };

const QStringList PrenomsMasculins = {
    "Jean", "Lucas", "Hugo", "Théo", "Léo", "Nathan", "Enzo", "Louis", "Jérôme", "François", "Loïc",
    "Benoît", "Noël", "Raphaël", "Gaëtan", "Mathéo", "Timothée", "Clément", "Valentin", "Maxime",
    "Quentin", "Adrien", "Rémi", "Jean-Baptiste", "Élie", "Côme", "Arthur", "Paul", "Gabriel", "Tom"};
const QStringList PrenomsFeminins = {
    "Léa", "Chloé", "Emma", "Manon", "Inès", "Zoé", "Anaïs", "Hélène", "Maëlle", "Océane", "Camille",
    "Sarah", "Juliette", "Louise", "Noémie", "Héloïse", "Clémence", "Laëtitia", "Françoise", "Agnès",
    "Marie-Ève", "Jade", "Alice", "Lina", "Rose", "Anna", "Élodie", "Margaux", "Mélissa", "Céline"};
// Second first names, which the export sometimes adds after the first one.
const QStringList SecondsPrenomsMasculins = {"Pierre", "Louis", "Marie", "Joseph", "André", "Frédéric"};
const QStringList SecondsPrenomsFeminins = {"Marie", "Anne", "Claire", "Sophie", "Hélène", "Léonie"};
const QStringList NomsDeFamille = {
    "Martin", "Bernard", "Dubois", "Thomas", "Robert", "Richard", "Petit", "Durand", "Leroy", "Moreau",
    "Simon", "Laurent", "Lefèvre", "Michel", "Garcia", "David", "Bertrand", "Roux", "Vincent", "Fournier",
    "Morel", "Girard", "André", "Mercier", "Dupont", "Lambert", "Bonnet", "François", "Legrand", "Garnier",
    "Faure", "Rousseau", "Blanc", "Guérin", "Muller", "Henry", "Roussel", "Perrin", "Morin", "Mathieu",
    "Gauthier", "Dumont", "Fontaine", "Chevalier", "Robin", "Masson", "Gérard", "Nguyen", "Boyer", "Denis",
    "Lemaire", "Duval", "Joly", "Roche", "Noël", "Meyer", "Meunier", "Pérez", "Marchand", "Dufour",
    "Blanchard", "Barbier", "Brun", "Dumas", "Brunet", "Schmitt", "Leroux", "Colin", "Renard", "Arnaud",
    "Caron", "Aubert", "Giraud", "Leclerc", "Vidal", "Bourgeois", "Lemoine", "Picard", "Gaillard", "Lacroix",
    "Fabre", "Dupuis", "Olivier", "Da Silva", "Hubert", "Rivière", "Le Goff", "Le Gall", "D'Almeida",
    "Bénard", "Côté", "Lemaître", "Bréchet", "Ferrière", "Béranger", "Müller", "Nuñez", "Chrétien"};

// Primary groups and the levels of their classes. Every level ends with a digit or
// is a plain word, and a class adds only capitals after it, so no two classes of
// the school can get the same name.
struct TModeleGroupe {
    QString Nom;
    QStringList Niveaux;
};
const std::vector<TModeleGroupe> ModelesGroupes = {
    {"Collège", {"6", "5", "4", "3"}},
    {"Lycée", {"2", "1", "T"}},
    {"École", {"CP", "CE1", "CE2", "CM1", "CM2"}},
    {"Lycée professionnel", {"CAP1", "CAP2"}},
    {"BTS", {"BTS1", "BTS2"}},
};

TModeleGroupe ModeleGroupe(int index)
{
    if (index < int(ModelesGroupes.size()))
        return ModelesGroupes[size_t(index)];
    const QString numero = QString::number(index + 1);
    return {QStringLiteral("Site ") + numero, {QStringLiteral("S%1N").arg(numero)}};
}

// Section letters: A..Z, then AA, AB, ...
QString LettresSection(int index)
{
    QString lettres;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        lettres.prepend(QChar(u'A' + (n - 1) % 26));
    return lettres;
}

// The classes of one primary group: levels in order, sections A, B, ... within each.
void AjouterClasses(TEcole &ecole, int groupe, int nbClasses)
{
    const TModeleGroupe modele = ModeleGroupe(groupe);
    const int nbNiveaux = int(modele.Niveaux.size());
    const int nbSections = (nbClasses + nbNiveaux - 1) / nbNiveaux;
    for (int k = 0; k < nbClasses; ++k)
        ecole.Classes.push_back({modele.Niveaux[k / nbSections] + LettresSection(k % nbSections), groupe});
}

bool EstAscii(const QString &texte)
{
    return std::all_of(texte.begin(), texte.end(), [](QChar c) { return c.unicode() < 128; });
}

// Lower-case ASCII letters of a name, accents dropped: "Lefèvre" gives "lefevre".
QString LettresAscii(const QString &texte)
{
    QString lettres;
    for (const QChar c : texte.normalized(QString::NormalizationForm_D)) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            lettres += c.toLower();
    }
    return lettres;
}

// Vemra account names: initial and last name, cut so that a counter still fits in
// the 20 characters the user base keeps ("jdupont", "jdupont2", ...).
class TIdentifiants
{
public:
    QString Nouveau(const QString &prenom, const QString &nom)
    {
        const QString base = (LettresAscii(prenom).left(1) + LettresAscii(nom)).left(14);
        const int rang = ++m_rangs[base];
        return rang == 1 ? base : base + QString::number(rang);
    }

private:
    QHash<QString, int> m_rangs;
};

QString DateAuHasard(THasard &hasard)
{
    const int jour = int(hasard.Entre(1, 28));
    const int mois = int(hasard.Entre(1, 12));
    const int annee = int(hasard.Entre(2006, 2016));
    return QStringLiteral("%1/%2/%3")
        .arg(jour, 2, 10, QLatin1Char('0'))
        .arg(mois, 2, 10, QLatin1Char('0'))
        .arg(annee);
}

// What the identifier lookup compares: class, last name, first name, birth date.
QString CleRecherche(const TClasse &classe, const TUtilisateurEcole &u)
{
    return MajusculesAscii(classe.Nom + u'\n' + u.Nom + u'\n' + u.Prenom + u'\n' + u.DateNaissance);
}

void AjouterUtilisateurs(TEcole &ecole, const TOptionsEcole &options)
{
    THasard hasard(GraineDerivee(options.Graine, FluxUtilisateurs, 0));
    TIdentifiants identifiants;
    QSet<QString> clesPrises;
    qint64 numeroIACA = hasard.Entre(10000, 19999);
    for (int i = 0; i < options.NbUtilisateurs; ++i) {
        TUtilisateurEcole u;
        u.Classe = i % int(ecole.Classes.size());
        const bool feminin = hasard.Pourcent(50);
        u.Titre = feminin ? QStringLiteral("Mme") : QStringLiteral("M.");
        u.Sexe = feminin ? QStringLiteral("F") : QStringLiteral("M");
        u.Prenom = hasard.Choisir(feminin ? PrenomsFeminins : PrenomsMasculins);
        u.Nom = hasard.Choisir(NomsDeFamille);
        // Two users whom the lookup could not tell apart would share one IACA
        // folder: draw another birth date until the pair is unique.
        do {
            u.DateNaissance = DateAuHasard(hasard);
        } while (clesPrises.contains(CleRecherche(ecole.Classes[size_t(u.Classe)], u)));
        clesPrises.insert(CleRecherche(ecole.Classes[size_t(u.Classe)], u));

        u.PrenomExport = u.Prenom;
        if (hasard.Pourcent(10))
            u.PrenomExport += u' ' + hasard.Choisir(feminin ? SecondsPrenomsFeminins : SecondsPrenomsMasculins);
        // IACA writes last names in capitals; accented ones are kept as they are, since
        // the lookup folds only ASCII letters.
        u.NomExport = EstAscii(u.Nom) ? MajusculesAscii(u.Nom) : u.Nom;
        u.Identifiant = identifiants.Nouveau(u.Prenom, u.Nom);
        numeroIACA += hasard.Entre(1, 5);
        u.IdentifiantIACA = QString::number(numeroIACA);
        ecole.Utilisateurs.push_back(u);
    }
}

// Leaves exactly round(users x percent / 100) users out of the export.
void ChoisirAbsents(TEcole &ecole, const TOptionsEcole &options)
{
    THasard hasard(GraineDerivee(options.Graine, FluxAbsents, 0));
    const qint64 nbAbsents = (qint64(options.NbUtilisateurs) * options.PourcentAbsents + 50) / 100;
    std::vector<int> indices(ecole.Utilisateurs.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = int(i);
    for (qint64 k = 0; k < nbAbsents; ++k) {
        const size_t choisi = size_t(k) + size_t(hasard.Inferieur(quint64(indices.size()) - quint64(k)));
        std::swap(indices[size_t(k)], indices[choisi]);
        ecole.Utilisateurs[size_t(indices[size_t(k)])].DansExport = false;
    }
}

void VerifierOptions(const TOptionsEcole &options)
{
    if (options.NbGroupesPrimaires < 1)
        throw ErreurTramelo(QStringLiteral("Il faut au moins un groupe primaire."));
    if (options.NbClasses < options.NbGroupesPrimaires)
        throw ErreurTramelo(QStringLiteral("Il faut au moins une classe par groupe primaire."));
    if (options.NbUtilisateurs < 0)
        throw ErreurTramelo(QStringLiteral("Le nombre d'utilisateurs ne peut pas être négatif."));
    if (options.PourcentAbsents < 0 || options.PourcentAbsents > 100)
        throw ErreurTramelo(QStringLiteral("Le pourcentage d'absents doit être entre 0 et 100."));
}

void VerifierNomsClasses(const TEcole &ecole)
{
    QSet<QString> noms;
    for (const TClasse &classe : ecole.Classes) {
        if (noms.contains(classe.Nom))
            throw ErreurTramelo(QStringLiteral("Deux classes s'appellent %1.").arg(classe.Nom));
        noms.insert(classe.Nom);
    }
}

} // namespace

TEcole ConstruireEcole(const TOptionsEcole &options)
{
    VerifierOptions(options);
    TEcole ecole;
    // Classes are shared out in blocks: group p takes the classes from
    // p x C / P up to (p + 1) x C / P.
    for (int p = 0; p < options.NbGroupesPrimaires; ++p) {
        ecole.GroupesPrimaires << ModeleGroupe(p).Nom;
        const qint64 debut = qint64(p) * options.NbClasses / options.NbGroupesPrimaires;
        const qint64 fin = qint64(p + 1) * options.NbClasses / options.NbGroupesPrimaires;
        AjouterClasses(ecole, p, int(fin - debut));
    }
    VerifierNomsClasses(ecole);
    AjouterUtilisateurs(ecole, options);
    ChoisirAbsents(ecole, options);
    return ecole;
}
