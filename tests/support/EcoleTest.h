#pragma once
// A school for the tests: the records of the account base, linked as the account
// reader links them and freed at the end, described alongside in the school model
// of the school generator (tools/ecole), whose writers then put its IACA storage
// tree on disk. Built by hand, group by group, or from a generated school.

#include "accounts/TypesAppli.h"
#include "tools/ecole/Ecole.h"
#include "tools/ecole/EcritureEcole.h"
#include "transfer/Transferts.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace Support {

class TEcoleTest
{
public:
    TEcoleTest() = default;
    // The records of every group, class and user of a generated school.
    explicit TEcoleTest(const TEcole &generee);
    ~TEcoleTest();
    TEcoleTest(const TEcoleTest &) = delete;
    TEcoleTest &operator=(const TEcoleTest &) = delete;

    PGroupePrimaire Primaire(const QByteArray &nom);
    PGroupeSecondaire Classe(PGroupePrimaire primaire, const QByteArray &nom);
    // Texts in the system's ANSI code page, as the account base holds them.
    PUtilisateur Eleve(PGroupeSecondaire classe, const QByteArray &identifiant, const QByteArray &nom = "DUPONT",
                       const QByteArray &prenom = "Jean", const QByteArray &titre = "M.");

    // The records, in the order they were made.
    const std::vector<PGroupePrimaire> &Primaires() const { return m_primaires; }
    const std::vector<PGroupeSecondaire> &Classes() const { return m_classes; }
    // The members of a class, in the order they were added.
    std::vector<PUtilisateur> Membres(PGroupeSecondaire classe) const;

    // The items of the five commands, as the main window gathers them from its tree.
    TElementsTransfert Utilisateurs(PGroupeSecondaire classe) const;
    TElementsTransfert Utilisateurs(PGroupePrimaire primaire) const;
    TElementsTransfert Classes(PGroupePrimaire primaire) const;

    // The school as the generator's model has it; the users made by hand have no
    // IACA identifier there.
    const TEcole &Modele() const { return m_modele; }
    // The IACA export's lookup: Identifiant -> IACA identifier of the users the
    // model puts in the export.
    QHash<QString, QString> IACA() const;
    // The IACA storage tree of the model, by the generator's writer.
    void EcrireStockageIACA(const QString &dossierIACA, const TOptionsFichiers &fichiers, quint64 graine,
                            TBilanEcriture &bilan) const;

private:
    TEcole m_modele;
    std::vector<PGroupePrimaire> m_primaires;
    std::vector<PGroupeSecondaire> m_classes;
    std::vector<PUtilisateur> m_utilisateurs;
};

// A user alone with its class, outside any school, for the IACA lookup; texts in
// the system's ANSI code page, as the account base holds them.
struct TUtilisateurSeul
{
    TUtilisateurSeul(const QString &classe, const QString &nom, const QString &prenom, const QString &dateDeNaissance);
    TUtilisateurSeul(const TUtilisateurSeul &) = delete;
    TUtilisateurSeul &operator=(const TUtilisateurSeul &) = delete;

    TGroupeSecondaire Groupe;
    TUtilisateur Utilisateur;
};

} // namespace Support
