#pragma once
// The account tree as the tests read it back: drawn as text, and checked against
// what holds of every tree the account base reader builds. Header only: the
// support library links no window.

#include "accounts/TypesAppli.h"
#include "shell/ArbreBaseUtilisateurs.h"
#include "shell/ImagesArbre.h"
#include "shell/NoeudsArbre.h"

#include <QString>
#include <QTreeWidgetItem>
#include <QtTest>

namespace Support {

// The tree below the root, one node a line, indented by level; users end with
// their image index.
inline QString Dessin(const QTreeWidgetItem *noeud, int niveau = 0);

// The record a node carries, as its type.
template <typename T>
T *Enregistrement(const QTreeWidgetItem *noeud)
{
    return static_cast<T *>(DonneesNoeud(noeud));
}

// What holds of every tree the reader builds: each node carries a record linked to
// its parent's record, groups show the folder, a group's name is its node's text
// cut to 100 characters, a user's node text is made from its record, and only the
// root is expanded. Fails the running test otherwise.
inline void VerifierStructure(const QTreeWidgetItem *racine);

inline QString Dessin(const QTreeWidgetItem *noeud, int niveau)
{
    QString dessin;
    for (int i = 0; i < noeud->childCount(); ++i) {
        const QTreeWidgetItem *enfant = noeud->child(i);
        dessin += QString(2 * niveau, QLatin1Char(' ')) + enfant->text(0);
        if (niveau == 2)
            dessin += QStringLiteral(" #%1").arg(ImageNoeud(enfant));
        dessin += QLatin1Char('\n') + Dessin(enfant, niveau + 1);
    }
    return dessin;
}

inline void VerifierStructure(const QTreeWidgetItem *racine)
{
    QCOMPARE(DonneesNoeud(racine), nullptr);
    QVERIFY(racine->isExpanded());
    for (int p = 0; p < racine->childCount(); ++p) {
        const QTreeWidgetItem *noeudPrimaire = racine->child(p);
        const auto *primaire = Enregistrement<TGroupePrimaire>(noeudPrimaire);
        QVERIFY(primaire);
        QCOMPARE(ImageNoeud(noeudPrimaire), int(ImageDossier));
        QVERIFY(!noeudPrimaire->isExpanded());
        QCOMPARE(primaire->Nom.Texte(), noeudPrimaire->text(0).left(100));
        for (int s = 0; s < noeudPrimaire->childCount(); ++s) {
            const QTreeWidgetItem *noeudSecondaire = noeudPrimaire->child(s);
            const auto *secondaire = Enregistrement<TGroupeSecondaire>(noeudSecondaire);
            QVERIFY(secondaire);
            QCOMPARE(secondaire->P_GroupePrimaire, primaire);
            QCOMPARE(ImageNoeud(noeudSecondaire), int(ImageDossier));
            QCOMPARE(secondaire->Nom.Texte(), noeudSecondaire->text(0).left(100));
            for (int u = 0; u < noeudSecondaire->childCount(); ++u) {
                const QTreeWidgetItem *noeudUtilisateur = noeudSecondaire->child(u);
                const auto *utilisateur = Enregistrement<TUtilisateur>(noeudUtilisateur);
                QVERIFY(utilisateur);
                QCOMPARE(utilisateur->P_GroupeSecondaire, secondaire);
                QVERIFY(!utilisateur->Identifiant.EstVide());
                QCOMPARE(noeudUtilisateur->childCount(), 0);
                QCOMPARE(noeudUtilisateur->text(0), TexteUtilisateur(*utilisateur));
            }
        }
    }
}

} // namespace Support
