/*
 * Reads the account tree back for the tests: Dessin draws the nodes below a given node as indented
 * text, one recursive call a level, and VerifierStructure walks the three levels below the root
 * (primary groups, classes, users). It checks each node's record against the record of the node
 * above it, and each node's text and image. Both read a node only through DonneesNoeud and
 * ImageNoeud, and VerifierStructure stops the running test at the first check that fails.
 */
#include "support/ArbreComptes.h"

#include "accounts/API_GestionUtilisateursVemraAdm.h"
#include "accounts/ImagesArbre.h"
#include "accounts/TypesAppli.h"

#include <QTreeWidgetItem>
#include <QtTest>

namespace Support {

QString Dessin(const QTreeWidgetItem *noeud, int niveau)
{
    QString dessin;
    for (int i = 0; i < noeud->childCount(); ++i) {
        const QTreeWidgetItem *enfant = noeud->child(i);
        // Two spaces a level: drawn from the root, primary groups start at column 0, classes at 2
        // and users at 4.
        dessin += QString(2 * niveau, QLatin1Char(' ')) + enfant->text(0);
        // Level 2 is the third row below the starting node, the users when drawing from the root;
        // a user node with image 3 draws as four spaces, its text, then " #3".
        if (niveau == 2)
            dessin += QStringLiteral(" #%1").arg(ImageNoeud(enfant));
        dessin += QLatin1Char('\n') + Dessin(enfant, niveau + 1);
    }
    return dessin;
}

void VerifierStructure(const QTreeWidgetItem *racine)
{
    // The root carries no record; only the nodes below it do.
    QCOMPARE(DonneesNoeud(racine), nullptr);
    QVERIFY(racine->isExpanded());
    for (int p = 0; p < racine->childCount(); ++p) {
        const QTreeWidgetItem *noeudPrimaire = racine->child(p);
        const auto *primaire = Enregistrement<TGroupePrimaire>(noeudPrimaire);
        QVERIFY(primaire);
        QCOMPARE(ImageNoeud(noeudPrimaire), int(ImageDossier));
        QVERIFY(!noeudPrimaire->isExpanded());
        // Only the first 100 characters of the node text are compared with the record's name.
        QCOMPARE(primaire->Nom.Texte(), noeudPrimaire->text(0).left(100));
        for (int s = 0; s < noeudPrimaire->childCount(); ++s) {
            const QTreeWidgetItem *noeudSecondaire = noeudPrimaire->child(s);
            const auto *secondaire = Enregistrement<TGroupeSecondaire>(noeudSecondaire);
            QVERIFY(secondaire);
            // Compares pointers: a class's record must link to the very record of the node above
            // it.
            QCOMPARE(secondaire->P_GroupePrimaire, primaire);
            QCOMPARE(ImageNoeud(noeudSecondaire), int(ImageDossier));
            QCOMPARE(secondaire->Nom.Texte(), noeudSecondaire->text(0).left(100));
            for (int u = 0; u < noeudSecondaire->childCount(); ++u) {
                const QTreeWidgetItem *noeudUtilisateur = noeudSecondaire->child(u);
                const auto *utilisateur = Enregistrement<TUtilisateur>(noeudUtilisateur);
                QVERIFY(utilisateur);
                QCOMPARE(utilisateur->P_GroupeSecondaire, secondaire);
                QVERIFY(!utilisateur->Identifiant.EstVide());
                // Users are leaves.
                QCOMPARE(noeudUtilisateur->childCount(), 0);
                QCOMPARE(noeudUtilisateur->text(0), TexteUtilisateur(*utilisateur));
            }
        }
    }
}

} // namespace Support
