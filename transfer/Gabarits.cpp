#include "transfer/Gabarits.h"

#include "journal/ValeursJournal.h"
#include "source/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

struct TMarqueur
{
    const char16_t *Texte;                 // in capitals, percent signs included
    QString TValeursGabarit::*Valeur;      // the value that replaces it
};

constexpr TMarqueur IacaUserId{u"%IACA_USER_ID%", &TValeursGabarit::IdentifiantIACA};
constexpr TMarqueur UserId{u"%USER_ID%", &TValeursGabarit::Identifiant};
constexpr TMarqueur UserLastName{u"%USER_LAST_NAME%", &TValeursGabarit::Nom};
constexpr TMarqueur UserName{u"%USER_NAME%", &TValeursGabarit::Nom};
constexpr TMarqueur UserFirstName{u"%USER_FIRST_NAME%", &TValeursGabarit::Prenom};
constexpr TMarqueur SecondaryGroup{u"%SECONDARY_GROUP%", &TValeursGabarit::GroupeSecondaire};
constexpr TMarqueur PrimaryGroup{u"%PRIMARY_GROUP%", &TValeursGabarit::GroupePrimaire};

// The placeholders each template honours, in the order they are replaced. The
// order matters: a value holding the text of a later placeholder is replaced again.
const std::vector<TMarqueur> &MarqueursDe(TGabarit sorte)
{
    static const std::vector<TMarqueur> sourceUtilisateurs{IacaUserId, SecondaryGroup, PrimaryGroup};
    static const std::vector<TMarqueur> destUtilisateurs{UserId,        UserLastName,   UserName,
                                                                   UserFirstName, SecondaryGroup, PrimaryGroup};
    static const std::vector<TMarqueur> groupes{PrimaryGroup, SecondaryGroup};
    switch (sorte) {
    case TGabarit::SourceUtilisateurs:
        return sourceUtilisateurs;
    case TGabarit::DestUtilisateurs:
        return destUtilisateurs;
    case TGabarit::SourceGroupes:
    case TGabarit::DestGroupes:
        break;
    }
    return groupes;
}

bool EstSeparateur(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Template separators, written "\" or "/", become the platform's own, and the text
// ends with one before any placeholder is replaced.
QString AvecSeparateursDuSysteme(const QString &gabarit)
{
    QString texte = gabarit;
    for (QChar &c : texte)
        if (EstSeparateur(c))
            c = SeparateurChemin();
    if (!texte.endsWith(SeparateurChemin()))
        texte += SeparateurChemin();
    return texte;
}

// A text being expanded, with where its placeholders' text went: for each character
// whether it came from a placeholder, and for each place between characters (Vide[i]
// before character i, Vide[size] at the end) whether a placeholder replaced by an
// empty value stood there. Components are checked from these marks once every
// placeholder is replaced, so no sequence of replacements escapes the check.
struct TTexteMarque
{
    QString Texte;
    std::vector<bool> Variable;
    std::vector<bool> Vide{false};

    static TTexteMarque DuGabarit(const QString &texte)
    {
        TTexteMarque marque;
        marque.Reserver(texte.size());
        for (const QChar c : texte)
            marque.Ajouter(c, false);
        return marque;
    }
    void Ajouter(QChar c, bool variable)
    {
        Texte += c;
        Variable.push_back(variable);
        Vide.push_back(false);
    }
    // Marks the place after the last character.
    void MarquerVide() { Vide.back() = true; }
    // Room for that many characters: a path is built a character at a time, for
    // every item of a pass.
    void Reserver(qsizetype caracteres)
    {
        Texte.reserve(caracteres);
        Variable.reserve(size_t(caracteres));
        Vide.reserve(size_t(caracteres) + 1);
    }
};

// Replaces every occurrence of the placeholder (found without regard to ASCII letter
// case), left to right, without searching the inserted value again. A placeholder
// holds no separator: the marks it drops belong to the component its value goes to,
// which that value marks in turn.
void Remplacer(TTexteMarque &texte, const QString &marqueur, const QString &valeur)
{
    const QString majuscules = MajusculesAscii(texte.Texte);
    TTexteMarque resultat;
    resultat.Reserver(texte.Texte.size() + 4 * valeur.size());
    const auto copier = [&](qsizetype de, qsizetype jusqua) {
        for (qsizetype k = de; k < jusqua; ++k) {
            if (texte.Vide[size_t(k)])
                resultat.MarquerVide();
            resultat.Ajouter(texte.Texte[k], texte.Variable[size_t(k)]);
        }
    };
    qsizetype reprise = 0;
    for (qsizetype debut = majuscules.indexOf(marqueur); debut >= 0;
         debut = majuscules.indexOf(marqueur, reprise)) {
        copier(reprise, debut);
        if (valeur.isEmpty())
            resultat.MarquerVide();
        for (const QChar c : valeur)
            resultat.Ajouter(c, true);
        reprise = debut + marqueur.size();
    }
    copier(reprise, texte.Texte.size());
    if (texte.Vide.back())
        resultat.MarquerVide();
    texte = std::move(resultat);
}

// The first component, from the left, that holds text from a placeholder (or the
// place of an empty one) and names no folder of its own, if any.
// The text ends with a separator, so every component is followed by one.
std::optional<QString> ComposantRefuse(const TTexteMarque &texte)
{
    qsizetype debut = 0;
    for (qsizetype fin = 0; fin < texte.Texte.size(); ++fin) {
        if (!EstSeparateur(texte.Texte[fin]))
            continue;
        bool variable = false;
        for (qsizetype k = debut; k <= fin; ++k)
            variable = variable || texte.Vide[size_t(k)] || (k < fin && texte.Variable[size_t(k)]);
        const QString composant = texte.Texte.mid(debut, fin - debut);
        if (variable && ComposantInterdit(composant))
            return composant;
        debut = fin + 1;
    }
    return std::nullopt;
}

TCheminGabarit Refus(TMotifRefus motif, const QString &valeur)
{
    TCheminGabarit refus;
    refus.Refuse = true;
    refus.Motif = motif;
    refus.ValeurRefusee = valeur;
    return refus;
}

// Where the first of the template's placeholders starts, or the text's size.
qsizetype DebutPremierMarqueur(const QString &texte, TGabarit sorte)
{
    const QString majuscules = MajusculesAscii(texte);
    qsizetype debut = texte.size();
    for (const TMarqueur &marqueur : MarqueursDe(sorte)) {
        const qsizetype position = majuscules.indexOf(QString::fromUtf16(marqueur.Texte));
        if (position >= 0)
            debut = std::min(debut, position);
    }
    return debut;
}

// Each "%NAME%" of the text (letters, digits and "_" between two percent signs), in
// the order met; any other percent sign ("100%", "50 % réussite") is text.
QStringList Variables(const QString &texte)
{
    static const QRegularExpression nom(QStringLiteral("%[A-Za-z0-9_]+%"));
    QStringList variables;
    for (const QRegularExpressionMatch &trouve : nom.globalMatch(texte))
        variables << trouve.captured();
    return variables;
}

// Whether the template of that kind replaces the placeholder (in any case).
bool EstMarqueurDe(const QString &variable, TGabarit sorte)
{
    const QString majuscules = MajusculesAscii(variable);
    const std::vector<TMarqueur> &marqueurs = MarqueursDe(sorte);
    return std::any_of(marqueurs.cbegin(), marqueurs.cend(),
                       [&](const TMarqueur &marqueur) { return majuscules == QString::fromUtf16(marqueur.Texte); });
}

bool EstGabaritDestination(TGabarit sorte)
{
    return sorte == TGabarit::DestUtilisateurs || sorte == TGabarit::DestGroupes;
}

} // namespace

TValeursGabarit ValeursUtilisateur(const TUtilisateur &utilisateur, const QString &identifiantIACA)
{
    TValeursGabarit valeurs;
    if (const PGroupeSecondaire groupe = utilisateur.P_GroupeSecondaire)
        valeurs = ValeursGroupe(*groupe);
    valeurs.IdentifiantIACA = identifiantIACA;
    valeurs.Identifiant = utilisateur.Identifiant.Texte();
    valeurs.Nom = utilisateur.Nom.Texte();
    valeurs.Prenom = utilisateur.Prenom.Texte();
    return valeurs;
}

TValeursGabarit ValeursGroupe(const TGroupeSecondaire &groupe)
{
    TValeursGabarit valeurs;
    valeurs.GroupeSecondaire = groupe.Nom.Texte();
    if (const PGroupePrimaire primaire = groupe.P_GroupePrimaire)
        valeurs.GroupePrimaire = primaire->Nom.Texte();
    return valeurs;
}

bool ComposantInterdit(const QString &composant)
{
    return composant.isEmpty() || composant == QLatin1String(".") || composant == QLatin1String("..");
}

bool ValeurInterditeDansChemin(const QString &valeur)
{
    if (valeur == QLatin1String(".") || valeur == QLatin1String(".."))
        return true;
    for (const QChar c : valeur)
        if (EstSeparateur(c))
            return true;
    return false;
}

bool EstCheminAbsolu(const QString &chemin)
{
#ifdef Q_OS_WIN
    const bool lecteur = chemin.size() >= 3 && chemin[0].isLetter() && chemin[1] == u':' && EstSeparateur(chemin[2]);
    const bool partage = chemin.size() >= 3 && EstSeparateur(chemin[0]) && EstSeparateur(chemin[1]) &&
                         !EstSeparateur(chemin[2]);
    return lecteur || partage;
#else
    // Two separators first are a Windows share written in a template, not a path
    // from this system's root.
    return chemin.size() >= 1 && EstSeparateur(chemin[0]) && !(chemin.size() >= 2 && EstSeparateur(chemin[1]));
#endif
}

TCheminGabarit DevelopperGabarit(const QString &gabarit, TGabarit sorte, const TValeursGabarit &valeurs)
{
    TTexteMarque texte = TTexteMarque::DuGabarit(AvecSeparateursDuSysteme(gabarit));
    // Replacements only happen from the first placeholder on: the text before it stays.
    const qsizetype debutVariable = DebutPremierMarqueur(texte.Texte, sorte);
    // Upper-cased again only when a replacement changed the text.
    QString majuscules = MajusculesAscii(texte.Texte);
    for (const TMarqueur &marqueur : MarqueursDe(sorte)) {
        const QString motif = QString::fromUtf16(marqueur.Texte);
        const QString &valeur = valeurs.*marqueur.Valeur;
        if (!majuscules.contains(motif))
            continue;
        if (ValeurInterditeDansChemin(valeur))
            return Refus(TMotifRefus::Nom, valeur);
        Remplacer(texte, motif, valeur);
        majuscules = MajusculesAscii(texte.Texte);
    }
    if (const std::optional<QString> composant = ComposantRefuse(texte))
        return Refus(TMotifRefus::Nom, *composant);
    if (!EstCheminAbsolu(texte.Texte))
        return Refus(TMotifRefus::CheminNonAbsolu, texte.Texte);
    TCheminGabarit resultat;
    resultat.Chemin = texte.Texte;
    resultat.DebutVariable = debutVariable;
    return resultat;
}

QString LigneRefus(const TCheminGabarit &chemin)
{
    switch (chemin.Motif) {
    case TMotifRefus::CheminNonAbsolu:
        return QStringLiteral("[ERROR] Le chemin \"") + ValeurJournal(chemin.ValeurRefusee, CheminSysteme) +
               QStringLiteral("\" n'est pas un chemin absolu !");
    case TMotifRefus::Nom:
        break;
    }
    return QStringLiteral("[ERROR] Le nom \"") + ValeurJournal(chemin.ValeurRefusee, TSorteValeur::Texte) +
           QStringLiteral("\" ne peut pas figurer dans un chemin !");
}

TExamenGabarit ExaminerGabarit(const QString &gabarit, TGabarit sorte)
{
    TExamenGabarit examen;
    const QString texte = AvecSeparateursDuSysteme(gabarit);
    const QString ecrit = texte.left(DebutPremierMarqueur(texte, sorte));
    examen.NonAbsolu = !EstCheminAbsolu(ecrit);
    if (!examen.NonAbsolu)
        examen.DossierEcrit = ecrit.left(ecrit.lastIndexOf(SeparateurChemin()) + 1);
    for (const QString &variable : Variables(gabarit))
        if (!EstMarqueurDe(variable, sorte) && !examen.VariablesInconnues.contains(variable))
            examen.VariablesInconnues << variable;
    return examen;
}

QString DossierExistant(const QString &dossier)
{
    QDir courant(dossier);
    while (!courant.exists() && !courant.isRoot())
        if (!courant.cdUp())
            break;
    return courant.path();
}

namespace {

bool SurUnPartageMonte(const QString &dossier)
{
#ifdef Q_OS_WIN
    // A drive letter or share that does not answer is no place to copy to.
    const QStorageInfo volume(DossierExistant(dossier));
    return volume.isValid() && volume.isReady();
#else
    // Another file system than the root folder's: an unmounted share leaves its
    // empty mount point on the system disk.
    struct stat etat, racine;
    return ::stat(QFile::encodeName(DossierExistant(dossier)).constData(), &etat) == 0 && ::stat("/", &racine) == 0 &&
           etat.st_dev != racine.st_dev;
#endif
}

} // namespace

TControleGabarits ControlerGabarits(const std::vector<TGabaritUtilise> &gabarits, bool destinationMontee)
{
    TControleGabarits controle;
    for (const TGabaritUtilise &gabarit : gabarits) {
        const TExamenGabarit examen = ExaminerGabarit(gabarit.Texte, gabarit.Sorte);
        if (examen.NonAbsolu)
            controle.Erreurs << QStringLiteral("[ERROR] Le modèle de chemin \"%1\" ne donne pas un chemin absolu !")
                                    .arg(gabarit.Texte);
        // Left as text, it would put every item's data under one folder of that name.
        for (const QString &variable : examen.VariablesInconnues)
            controle.Erreurs << QStringLiteral("[ERROR] Le modèle de chemin \"%1\" contient une variable inconnue : %2")
                                    .arg(gabarit.Texte, variable);
        if (!EstGabaritDestination(gabarit.Sorte) || examen.NonAbsolu)
            continue;
        controle.DossiersDestination << examen.DossierEcrit;
        if (destinationMontee && !SurUnPartageMonte(examen.DossierEcrit))
            controle.Erreurs << QStringLiteral("[ERROR] Le dossier \"%1\" du modèle de chemin \"%2\" n'est pas sur un "
                                               "partage monté : rien n'est copié")
                                    .arg(examen.DossierEcrit, gabarit.Texte);
        if (!QFileInfo(examen.DossierEcrit).isDir())
            controle.Avertissements << QStringLiteral("[WARNING] Le dossier \"%1\" du modèle de chemin \"%2\" "
                                                      "n'existe pas : la copie le créera (partage non monté ?)")
                                           .arg(examen.DossierEcrit, gabarit.Texte);
    }
    return controle;
}
