#include "transfer/Gabarits.h"

#include "source/Utils.h"

#include <algorithm>
#include <vector>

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

// Replaces every occurrence of the placeholder (found without regard to ASCII letter
// case), left to right, without searching the inserted value again.
void Remplacer(QString &texte, const QString &marqueur, const QString &valeur)
{
    const QString majuscules = MajusculesAscii(texte);
    QString resultat;
    qsizetype reprise = 0;
    for (qsizetype debut = majuscules.indexOf(marqueur); debut >= 0;
         debut = majuscules.indexOf(marqueur, reprise)) {
        resultat += QStringView(texte).mid(reprise, debut - reprise);
        resultat += valeur;
        reprise = debut + marqueur.size();
    }
    resultat += QStringView(texte).mid(reprise);
    texte = resultat;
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

bool ValeurInterditeDansChemin(const QString &valeur)
{
    if (valeur == QLatin1String(".") || valeur == QLatin1String(".."))
        return true;
    for (const QChar c : valeur)
        if (EstSeparateur(c))
            return true;
    return false;
}

TCheminGabarit DevelopperGabarit(const QString &gabarit, TGabarit sorte, const TValeursGabarit &valeurs)
{
    TCheminGabarit resultat;
    QString texte = AvecSeparateursDuSysteme(gabarit);
    // Replacements only happen from the first placeholder on: the text before it stays.
    resultat.DebutVariable = DebutPremierMarqueur(texte, sorte);
    for (const TMarqueur &marqueur : MarqueursDe(sorte)) {
        const QString motif = QString::fromUtf16(marqueur.Texte);
        const QString &valeur = valeurs.*marqueur.Valeur;
        if (!MajusculesAscii(texte).contains(motif))
            continue;
        if (ValeurInterditeDansChemin(valeur)) {
            resultat.Refuse = true;
            resultat.ValeurRefusee = valeur;
            return resultat;
        }
        Remplacer(texte, motif, valeur);
    }
    resultat.Chemin = texte;
    return resultat;
}

QString LigneRefus(const TCheminGabarit &chemin)
{
    return QStringLiteral("[ERROR] Le nom \"") + chemin.ValeurRefusee +
           QStringLiteral("\" ne peut pas figurer dans un chemin !");
}
