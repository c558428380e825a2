/*
 * Builds a test school twice over: each record made by Primaire, Classe and Eleve is pushed into
 * its vector and mirrored in the generator's model m_modele, where classes and users refer to
 * their parents by index into those vectors. Parents must therefore exist before their members, as
 * the generated-school constructor ensures by making groups, then classes, then users. The
 * destructor frees every record the object made. Transfer items, the IACA lookup and the IACA
 * writer are all derived from the vectors and the model.
 */
#include "support/EcoleTest.h"

#include <algorithm>

namespace Support {

TEcoleTest::TEcoleTest(const TEcole &generee)
{
    for (const QString &nom : generee.GroupesPrimaires)
        Primaire(CodePageAnsi::DepuisUnicode(nom));
    for (const TClasse &classe : generee.Classes)
        Classe(m_primaires.at(size_t(classe.GroupePrimaire)), CodePageAnsi::DepuisUnicode(classe.Nom));
    // Eleve adds one model entry per user, but the assignment after the loop replaces all of them
    // with the generated users.
    for (const TUtilisateurEcole &u : generee.Utilisateurs)
        Eleve(m_classes.at(size_t(u.Classe)), CodePageAnsi::DepuisUnicode(u.Identifiant),
              CodePageAnsi::DepuisUnicode(u.Nom), CodePageAnsi::DepuisUnicode(u.Prenom),
              CodePageAnsi::DepuisUnicode(u.Titre));
    // What the records do not hold: the export's side of every user.
    m_modele.Utilisateurs = generee.Utilisateurs;
}

TEcoleTest::~TEcoleTest()
{
    // Users are freed first, then classes, then primary groups: members go before the groups they
    // point to.
    for (PUtilisateur u : m_utilisateurs)
        LibererMemoire(u);
    for (PGroupeSecondaire g : m_classes)
        LibererMemoire(g);
    for (PGroupePrimaire p : m_primaires)
        LibererMemoire(p);
}

PGroupePrimaire TEcoleTest::Primaire(const QByteArray &nom)
{
    PGroupePrimaire groupe = NouveauGroupePrimaire();
    groupe->Nom = nom;
    m_primaires.push_back(groupe);
    // Read back from the record rather than converted from nom, so the model holds exactly the
    // text the record gives.
    m_modele.GroupesPrimaires << groupe->Nom.Texte();
    return groupe;
}

PGroupeSecondaire TEcoleTest::Classe(PGroupePrimaire primaire, const QByteArray &nom)
{
    PGroupeSecondaire groupe = NouveauGroupeSecondaire();
    groupe->Nom = nom;
    groupe->P_GroupePrimaire = primaire;
    m_classes.push_back(groupe);
    TClasse modele;
    modele.Nom = groupe->Nom.Texte();
    // Position of the parent in m_primaires; a parent not made by this school gives the vector's
    // size, e.g. 3 after three groups.
    modele.GroupePrimaire = int(std::find(m_primaires.begin(), m_primaires.end(), primaire) - m_primaires.begin());
    m_modele.Classes.push_back(modele);
    return groupe;
}

PUtilisateur TEcoleTest::Eleve(PGroupeSecondaire classe, const QByteArray &identifiant, const QByteArray &nom,
                               const QByteArray &prenom, const QByteArray &titre)
{
    PUtilisateur u = NouvelUtilisateur();
    u->Titre = titre;
    u->Nom = nom;
    u->Prenom = prenom;
    u->Identifiant = identifiant;
    u->P_GroupeSecondaire = classe;
    m_utilisateurs.push_back(u);
    TUtilisateurEcole modele;
    modele.Identifiant = u->Identifiant.Texte();
    modele.Titre = u->Titre.Texte();
    // Made by hand, a user's export names equal its record names; IdentifiantIACA is not set here.
    modele.Nom = modele.NomExport = u->Nom.Texte();
    modele.Prenom = modele.PrenomExport = u->Prenom.Texte();
    modele.Classe = int(std::find(m_classes.begin(), m_classes.end(), classe) - m_classes.begin());
    m_modele.Utilisateurs.push_back(modele);
    return u;
}

std::vector<PUtilisateur> TEcoleTest::Membres(PGroupeSecondaire classe) const
{
    std::vector<PUtilisateur> membres;
    for (PUtilisateur u : m_utilisateurs)
        if (u->P_GroupeSecondaire == classe)
            membres.push_back(u);
    return membres;
}

TElementsTransfert TEcoleTest::Utilisateurs(PGroupeSecondaire classe) const
{
    return ElementsUtilisateurs(Membres(classe));
}

// Users of every class of the primary group, class by class, in the order the classes were made.
TElementsTransfert TEcoleTest::Utilisateurs(PGroupePrimaire primaire) const
{
    TElementsTransfert elements;
    for (PGroupeSecondaire classe : m_classes)
        if (classe->P_GroupePrimaire == primaire)
            for (const TElementTransfert &e : Utilisateurs(classe))
                elements.push_back(e);
    return elements;
}

TElementsTransfert TEcoleTest::Classes(PGroupePrimaire primaire) const
{
    std::vector<PGroupeSecondaire> classes;
    for (PGroupeSecondaire classe : m_classes)
        if (classe->P_GroupePrimaire == primaire)
            classes.push_back(classe);
    return ElementsGroupes(classes);
}

QHash<QString, QString> TEcoleTest::IACA() const
{
    QHash<QString, QString> iaca;
    // Lists only users that are in the export and have a non-empty IACA identifier.
    for (const TUtilisateurEcole &u : m_modele.Utilisateurs)
        if (u.DansExport && !u.IdentifiantIACA.isEmpty())
            iaca.insert(u.Identifiant, u.IdentifiantIACA);
    return iaca;
}

void TEcoleTest::EcrireStockageIACA(const QString &dossierIACA, const TOptionsFichiers &fichiers, quint64 graine,
                                    TBilanEcriture &bilan) const
{
    ::EcrireStockageIACA(m_modele, fichiers, graine, dossierIACA, bilan);
}

TUtilisateurSeul::TUtilisateurSeul(const QString &classe, const QString &nom, const QString &prenom,
                                   const QString &dateDeNaissance)
{
    Groupe.Nom = CodePageAnsi::DepuisUnicode(classe);
    Utilisateur.Nom = CodePageAnsi::DepuisUnicode(nom);
    Utilisateur.Prenom = CodePageAnsi::DepuisUnicode(prenom);
    Utilisateur.ID_DateDeNaissance = CodePageAnsi::DepuisUnicode(dateDeNaissance);
    // The user points into this same object, so copying it would leave the copy pointing at the
    // original's group.
    Utilisateur.P_GroupeSecondaire = &Groupe;
}

} // namespace Support
