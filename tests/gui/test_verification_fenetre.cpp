// The check before copying through the real main window, offscreen, on the demo
// school (the generator's school of scripts/run --demo) with a link and a pipe in
// every pupil's folder: the menu item on each level, a check that changes nothing,
// and a copy of the same primary group right after it that does what it announced.

#include "config/Variables.h"
#include "support/FenetreTest.h"
#include "support/Fichiers.h"
#include "support/Journaux.h"
#include "shell/ListeAbsents.h"
#include "shell/MarquesArbre.h"
#include "transfer/Historique.h"
#include "shell/DialogueEnregistrement.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QDirIterator>
#include <QRegularExpression>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <memory>

#ifndef GENERATEUR_ECOLE
#error "GENERATEUR_ECOLE (path of the generator) comes from tools/ecole/CMakeLists.txt"
#endif

using namespace Support;

namespace {

// The demo school of scripts/run --demo.
const QStringList EcoleDemo = {"--seed", "2026", "--primary-groups", "2", "--classes", "8", "--users", "120",
                               "--missing-percent", "3", "--files-per-user", "3", "--files-per-class", "4",
                               "--min-size", "1K", "--max-size", "128K"};

} // namespace

class TestVerificationFenetre : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandeSurChaqueNiveau();
    void verificationPuisCopieDUnGroupePrimaire();
    void desactiveePendantUnTransfert();
    void comparaisonApresLaCopie();
    void copieDeToutLEcole_data();
    void copieDeToutLEcole();
    void effacerLeJournal();
    void marquesEtFiltreDeLHistorique();
    void contrasteDesMarques_data();
    void listeDesAbsents();
    void contrasteDesMarques();

private:
    TFichePrincipale &Fiche() const { return m_fenetre->Fiche(); }
    QStringList Journal() const { return m_fenetre->Journal(); }
    QString Ecole() const { return m_dossier.path() + QStringLiteral("/ecole"); }
    // The two storage trees, which a check or a comparison leaves as they are (the
    // history beside the settings records the run).
    QStringList Arbres() const
    {
        return Empreinte(Ecole() + QStringLiteral("/IACA")) + Empreinte(Ecole() + QStringLiteral("/VemraData"));
    }

    QTemporaryDir m_dossier;
    std::unique_ptr<TFenetreTest> m_fenetre;
};

void TestVerificationFenetre::initTestCase()
{
    QVERIFY(m_dossier.isValid());
    QProcess generateur;
    generateur.start(QStringLiteral(GENERATEUR_ECOLE), QStringList{"--out", Ecole()} + EcoleDemo);
    QVERIFY(generateur.waitForFinished(120000));
    QCOMPARE(generateur.exitCode(), 0);
    // A link and a pipe in every pupil's folder: never copied, always announced.
    const QDir perso(Ecole() + QStringLiteral("/IACA/PERSO"));
    for (const QString &classe : perso.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &eleve : QDir(perso.filePath(classe)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QByteArray dossier = QFile::encodeName(perso.filePath(classe + u'/' + eleve));
            QCOMPARE(::symlink("/", dossier + "/raccourci"), 0);
            QCOMPARE(::mkfifo(dossier + "/tube", 0644), 0);
        }
}

void TestVerificationFenetre::init()
{
    QVERIFY(QDir(Ecole() + QStringLiteral("/VemraData")).removeRecursively());
    QVERIFY(QDir().mkpath(Ecole() + QStringLiteral("/VemraData")));
    m_fenetre = std::make_unique<TFenetreTest>(Ecole());
    m_fenetre->DemarrerPourTransferts();
    QCOMPARE(NbUtilisateurs, 120);
}

void TestVerificationFenetre::cleanup()
{
    m_fenetre.reset();
}

// Shown on every level, after the copy items; on the root, beside the hint alone.
void TestVerificationFenetre::commandeSurChaqueNiveau()
{
    const QList<QAction *> actions = Controle<QMenu>(Fiche(), "PopupArbre")->actions();
    QCOMPARE(actions.at(actions.size() - 2), Controle<QAction>(Fiche(), "PopupVerifier"));
    QCOMPARE(Controle<QAction>(Fiche(), "PopupVerifier")->text(), QStringLiteral("Vérifier avant la copie"));
    QTreeWidgetItem *primaire = NoeudRacine->child(0);
    QTreeWidgetItem *classe = primaire->child(0);
    QTreeWidgetItem *utilisateur = classe->child(0);
    for (QTreeWidgetItem *noeud : {NoeudRacine, primaire, classe, utilisateur}) {
        Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(noeud);
        Fiche().PopupArbrePopup();
        QVERIFY2(Controle<QAction>(Fiche(), "PopupVerifier")->isVisible(), qPrintable(noeud->text(0)));
        QStringList visibles;
        for (QAction *action : actions)
            if (action->isVisible())
                visibles << action->objectName();
        if (noeud == NoeudRacine)
            QCOMPARE(visibles, (QStringList{"Cliquerdroitsurungroupeprimaire1", "PopupCopierTousUtilisateurs",
                                            "PopupCopierTousGroupes", "PopupVerifier"}));
    }

    // On a user: that user alone; on the root: every user and every class.
    Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(utilisateur);
    Controle<QAction>(Fiche(), "PopupVerifier")->trigger();
    QStringList journal = Journal();
    QCOMPARE(journal.count(Element()), 1);
    QVERIFY(journal.at(2).startsWith(QStringLiteral("[INFO] Vérification des données de ")));
    QVERIFY(journal.at(2).endsWith(QStringLiteral(" du groupe secondaire ") + classe->text(0)));
    QVERIFY(journal.last().startsWith(QStringLiteral("Il y a eu ")));

    Controle<QPlainTextEdit>(Fiche(), "MJournal")->clear();
    Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(NoeudRacine);
    Controle<QAction>(Fiche(), "PopupVerifier")->trigger();
    journal = Journal();
    QCOMPARE(journal.count(Element()), 120 + 8);
    QVERIFY(journal.at(journal.size() - 3).startsWith(QStringLiteral("Vérification de 128 élément(s) terminée : ")));
    QVERIFY(m_fenetre->Messages().isEmpty());
}

// The check of a primary group changes nothing on disk; the copies of its users and
// of its classes' shared folders right after it copy, item by item, the folders,
// files and Ko it announced, leave out what it said would be left out, and have the
// warnings and errors it announced.
void TestVerificationFenetre::verificationPuisCopieDUnGroupePrimaire()
{
    QTreeWidgetItem *primaire = NoeudRacine->child(0);
    int utilisateurs = 0;
    for (int i = 0; i < primaire->childCount(); ++i)
        utilisateurs += primaire->child(i)->childCount();
    const int classes = primaire->childCount();
    QVERIFY(utilisateurs > 0 && classes > 0);

    const QStringList avant = Arbres();
    Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(primaire);
    Fiche().PopupArbrePopup();
    Controle<QAction>(Fiche(), "PopupVerifier")->trigger();
    ComparerLignes(Arbres(), avant);
    const QStringList verification = Journal();
    QVERIFY(!Fiche().TransfertEnCours());

    Controle<QPlainTextEdit>(Fiche(), "MJournal")->clear();
    Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(primaire);
    Controle<QAction>(Fiche(), "PopupCopier")->trigger();
    const QStringList copieUtilisateurs = Journal();
    Controle<QPlainTextEdit>(Fiche(), "MJournal")->clear();
    Controle<QAction>(Fiche(), "Copierlesdonnesdesgroupessecondaires1")->trigger();
    const QStringList copieGroupes = Journal();

    const QMap<QString, TResume> prevus = Resumes(verification);
    const QMap<QString, TResume> faits = Resumes(copieUtilisateurs + copieGroupes);
    QCOMPARE(prevus.size(), utilisateurs + classes);
    QCOMPARE(prevus.keys(), faits.keys());
    int prets = 0, avecNonCopies = 0;
    qint64 fichiers = 0;
    for (const QString &cle : prevus.keys()) {
        QCOMPARE(prevus[cle].Refus, faits[cle].Refus);
        QCOMPARE(prevus[cle].Chiffres, faits[cle].Chiffres);
        prets += prevus[cle].Refus.isEmpty();
        avecNonCopies += prevus[cle].Chiffres[3] > 0;
        fichiers += prevus[cle].Chiffres[1];
    }
    // The school has users missing from the export, pupils' folders with a link and
    // a pipe, and files in every folder.
    QVERIFY(prets < utilisateurs + classes);
    QVERIFY(avecNonCopies > 0);
    QVERIFY(fichiers > 0);

    // The closing lines: the counts of the two copies together.
    const auto nombre = [](const QStringList &journal, int depuisLaFin) {
        return journal.at(journal.size() - depuisLaFin).section(u' ', 3, 3).toInt();
    };
    QCOMPARE(verification.at(verification.size() - 3).section(QStringLiteral(" terminée : "), 0, 0),
             QStringLiteral("Vérification de %1 élément(s)").arg(utilisateurs + classes));
    QVERIFY(verification.at(verification.size() - 3).contains(QStringLiteral(": %1 prêt(s), ").arg(prets)));
    QCOMPARE(nombre(verification, 2), nombre(copieUtilisateurs, 2) + nombre(copieGroupes, 2));
    QCOMPARE(nombre(verification, 1), nombre(copieUtilisateurs, 1) + nombre(copieGroupes, 1));
    // One destination file system, with room enough.
    const qsizetype espace = verification.indexOf(QRegularExpression(QStringLiteral("^\\[INFO\\] Espace libre sur .* Ko nécessaires$")));
    QVERIFY(espace > 0);
    QCOMPARE(verification.at(espace - 1), Bloc());
    QCOMPARE(verification.at(espace + 1), Bloc());
}

// While a check runs the commands are disabled, the check's own included, and a
// second one asked for does not start.
void TestVerificationFenetre::desactiveePendantUnTransfert()
{
    QVERIFY(Controle<QAction>(Fiche(), "PopupVerifier")->isEnabled());
    bool vu = false, activePendant = true;
    {
        TPendantTransfert pendant([&] {
            if (vu || !Fiche().TransfertEnCours())
                return;
            vu = true;
            activePendant = Controle<QAction>(Fiche(), "PopupVerifier")->isEnabled() ||
                            Controle<QAction>(Fiche(), "PopupCopier")->isEnabled();
            Controle<QAction>(Fiche(), "PopupVerifier")->trigger();
            Fiche().VerifierAvantCopie();
        });
        Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(NoeudRacine->child(0));
        Controle<QAction>(Fiche(), "PopupVerifier")->trigger();
    }
    QVERIFY(vu);
    QVERIFY(!activePendant);
    QCOMPARE(Journal().filter(QRegularExpression(QStringLiteral("^Vérification de "))).size(), 1);
    QVERIFY(Controle<QAction>(Fiche(), "PopupVerifier")->isEnabled());
}

// The comparison, last in the menu, on the nodes a copy is offered on: after a
// class's copy, a pupil's file changed at the destination is the one difference,
// named in the saved journal's register.
void TestVerificationFenetre::comparaisonApresLaCopie()
{
    QAction *comparer = Controle<QAction>(Fiche(), "PopupComparer");
    QCOMPARE(Controle<QMenu>(Fiche(), "PopupArbre")->actions().last(), comparer);
    QCOMPARE(comparer->text(), QStringLiteral("Comparer la source et la destination"));
    QTreeWidgetItem *classe = NoeudRacine->child(0)->child(0);
    for (QTreeWidgetItem *noeud : {NoeudRacine, NoeudRacine->child(0), classe, classe->child(0)}) {
        Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(noeud);
        Fiche().PopupArbrePopup();
        QCOMPARE(comparer->isVisible(), noeud != NoeudRacine);
    }

    Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(classe);
    Controle<QAction>(Fiche(), "PopupCopier")->trigger();
    Controle<QAction>(Fiche(), "Copierlesdonnesdesgroupessecondaires1")->trigger();
    // One copied file of the class's first pupil copied, changed at the destination.
    const QStringList copie = Journal();
    const qsizetype ligne = copie.indexOf(QRegularExpression(QStringLiteral("^Copie de \".*\" vers \".*\"$")));
    QVERIFY(ligne > 0);
    const QString destination = copie.at(ligne).section(u'"', 3, 3);
    QDirIterator fichiers(destination, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QVERIFY(fichiers.hasNext());
    const QString change = fichiers.next();
    QVERIFY(Ecrire(change, "changé"));

    Controle<QPlainTextEdit>(Fiche(), "MJournal")->clear();
    const QStringList avant = Arbres();
    Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(classe);
    comparer->trigger();
    ComparerLignes(Arbres(), avant);
    const QStringList journal = Journal();
    QCOMPARE(journal.filter(QRegularExpression(QStringLiteral("^\\[INFO\\] Comparaison des données d"))).size(),
             classe->childCount() + 1);
    const QStringList differences = journal.filter(QStringLiteral(" diffèrent de leur source : "));
    QCOMPARE(differences.size(), 1);
    QVERIFY2(differences.first().endsWith(QStringLiteral(" : 1 différence(s)")), qPrintable(differences.first()));
    QCOMPARE(journal.at(journal.size() - 3),
             QStringLiteral("Comparaison des données de %1 élément(s) terminée !").arg(classe->childCount() + 1));
    // Written after its source: newer at the destination.
    QVERIFY(journal.contains(QStringLiteral("[COMPARE] ") + destination +
                             QStringLiteral(" || Fichiers plus récents à la destination : 1")));

    const QString enregistre = m_dossier.filePath(QStringLiteral("comparaison.txt"));
    TDialogueEnregistrement::ReponsesPrevues().Prevoir(enregistre);
    Controle<QAction>(Fiche(), "EnregistrerJournal1")->trigger();
    QFile fichier(enregistre);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(fichier.readAll()).split(u'\n');
    const QString relatif = change.mid(destination.size());
    QVERIFY2(lignes.contains(QStringLiteral("    ") + relatif + QStringLiteral(" | fichier | plus récent à la destination")),
             qPrintable(lignes.join(u'\n')));
    // Beside it, under the items compared (the copies' come first), only the links
    // and pipes every pupil's folder holds, never copied.
    const qsizetype compares =
        lignes.indexOf(QRegularExpression(QStringLiteral(".* \\(comparaison avec la destination\\)")));
    QVERIFY(compares > 0);
    QStringList entrees = lignes.mid(compares).filter(QRegularExpression(QStringLiteral("^    .* \\| .* \\| ")));
    entrees.removeOne(QStringLiteral("    ") + relatif + QStringLiteral(" | fichier | plus récent à la destination"));
    QCOMPARE(entrees.filter(QRegularExpression(QStringLiteral("^    (raccourci|tube) \\| "))), entrees);
    QVERIFY(!entrees.isEmpty());
}

void TestVerificationFenetre::copieDeToutLEcole_data()
{
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QString>("reponse"); // empty: Escape
    QTest::newRow("every user, yes") << "PopupCopierTousUtilisateurs" << "Oui";
    QTest::newRow("every user, Escape") << "PopupCopierTousUtilisateurs" << "";
    QTest::newRow("every class, yes") << "PopupCopierTousGroupes" << "Oui";
    QTest::newRow("every class, Escape") << "PopupCopierTousGroupes" << "";
}

// From the root, the whole school in one command, once the administrator has said
// yes; Escape copies nothing at all.
void TestVerificationFenetre::copieDeToutLEcole()
{
    QFETCH(QString, commande);
    QFETCH(QString, reponse);
    Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(NoeudRacine);
    Fiche().PopupArbrePopup();
    QAction *action = Controle<QAction>(Fiche(), qPrintable(commande));
    QVERIFY(action->isVisible());
    if (!reponse.isEmpty())
        m_fenetre->Repondre(reponse);
    const QStringList avant = Empreinte(Ecole() + QStringLiteral("/VemraData"));
    action->trigger();

    const bool utilisateurs = commande == QLatin1String("PopupCopierTousUtilisateurs");
    QCOMPARE(m_fenetre->Boites().size(), 1);
    const TMessage &question = m_fenetre->Boites().first();
    QCOMPARE(question.Genre, TGenreMessage::Question);
    QCOMPARE(question.Texte, utilisateurs
                                 ? QStringLiteral("Copier les données de 120 utilisateurs de 8 groupes secondaires ?")
                                 : QStringLiteral("Copier les données partagées de 8 groupes secondaires ?"));
    QCOMPARE(question.Boutons.at(question.BoutonEchap), QStringLiteral("Non"));
    const QStringList journal = Journal();
    if (reponse.isEmpty()) {
        QVERIFY(journal.isEmpty());
        ComparerLignes(Empreinte(Ecole() + QStringLiteral("/VemraData")), avant);
        return;
    }
    QCOMPARE(journal.count(Element()), utilisateurs ? 120 : 8);
    QCOMPARE(journal.at(journal.size() - 3),
             utilisateurs ? QStringLiteral("Copie des données de 120 utilisateurs(s)terminée !")
                          : QStringLiteral("Copie des données de 8 groupe(s)terminée !"));
}

// The pane's menu clears the journal, and the register saved with it, but not
// while a run writes to it.
void TestVerificationFenetre::effacerLeJournal()
{
    QAction *effacer = Fiche().findChild<QAction *>(QStringLiteral("EffacerJournal"));
    QVERIFY(effacer);
    QCOMPARE(effacer->text(), QStringLiteral("Effacer le journal"));
    bool permisPendant = true;
    {
        TPendantTransfert pendant([&] {
            if (Fiche().TransfertEnCours())
                permisPendant = permisPendant && effacer->isEnabled();
        });
        Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(NoeudRacine->child(0)->child(0));
        Controle<QAction>(Fiche(), "PopupCopier")->trigger();
    }
    QVERIFY(!permisPendant);
    QVERIFY(effacer->isEnabled());
    QVERIFY(!Journal().isEmpty());
    effacer->trigger();
    QCOMPARE(Journal(), QStringList());
    // Saved now, the journal holds no line and no entry of the copy before.
    const QString enregistre = m_dossier.filePath(QStringLiteral("efface.txt"));
    TDialogueEnregistrement::ReponsesPrevues().Prevoir(enregistre);
    Controle<QAction>(Fiche(), "EnregistrerJournal1")->trigger();
    const QByteArray contenu = Lire(enregistre);
    QVERIFY(!contenu.isEmpty());
    QVERIFY2(!contenu.contains("raccourci") && !contenu.contains("[INFO]"), contenu.constData());
}

// A history prepared beforehand: a pupil copied cleanly, one copied with warnings,
// one whose last comparison found differences, the others never copied. The tree
// marks each, and the filter under the search box keeps each kind.
void TestVerificationFenetre::marquesEtFiltreDeLHistorique()
{
    for (const QString &fichier : QDir(Ecole()).entryList({QStringLiteral("Tramelo.sqlite*")}))
        QVERIFY(QFile::remove(Ecole() + u'/' + fichier));
    QTreeWidgetItem *primaire = NoeudRacine->child(0);
    QTreeWidgetItem *classe = primaire->child(0);
    QVERIFY(classe->childCount() >= 4);
    std::vector<QTreeWidgetItem *> eleves;
    for (int i = 0; i < 4; ++i)
        eleves.push_back(classe->child(i));
    const auto resultat = [&](QTreeWidgetItem *noeud) {
        TResultatElement element;
        element.Utilisateur = true;
        element.Identifiant = noeud->text(0).section(u'(', -1).chopped(1);
        element.GroupeSecondaire = classe->text(0);
        element.GroupePrimaire = primaire->text(0);
        element.Devenir = TDevenirElement::Copie;
        element.Bilan.FichiersCopies = 3;
        return element;
    };
    {
        THistorique historique(FichierHistorique(Ecole()));
        QVERIFY(historique.Commencer(TCommandeTransfert::DonneesGroupeSecondaire, QDateTime::currentDateTime()));
        for (int i = 0; i < 3; ++i) {
            TResultatElement element = resultat(eleves[size_t(i)]);
            if (i == 1)
                element.Avertissements << QStringLiteral("[WARNING] 1 fichier(s) ont changé pendant leur copie");
            QVERIFY(historique.EnregistrerElement(element, TCommandeTransfert::DonneesGroupeSecondaire));
        }
        QVERIFY(historique.Terminer(TBilanExecution{3, 1, 0, false, 9, 0, 0, 0}));
        QVERIFY(historique.Commencer(TCommandeTransfert::Comparaison, QDateTime::currentDateTime()));
        TResultatElement compare = resultat(eleves[2]);
        compare.Comparaison.Absents = 2;
        QVERIFY(historique.EnregistrerElement(compare, TCommandeTransfert::Comparaison));
        QVERIFY(historique.Terminer(TBilanExecution{1, 1, 0, false, 0, 0, 0, 2}));
    }
    Fiche().MarquerSelonHistorique();

    // Each pupil's tooltip says where it stands; its colour too where the export
    // gives it none.
    const QStringList attendus{QStringLiteral("copié le "), QStringLiteral(" avec des avertissements ou des erreurs"),
                               QStringLiteral("différences à la dernière comparaison"),
                               QStringLiteral("jamais copié")};
    const QList<QColor> couleurs{CouleurCopie, CouleurCopieAvecAlertes, CouleurDifferences, QColor()};
    for (int i = 0; i < 4; ++i) {
        QTreeWidgetItem *noeud = eleves[size_t(i)];
        QVERIFY2(noeud->toolTip(0).contains(attendus.at(i)), qPrintable(noeud->toolTip(0)));
        QCOMPARE(noeud->font(0).italic(), i == 3);
        if (!noeud->toolTip(0).contains(QStringLiteral("export IACA")) && i < 3)
            QCOMPARE(noeud->foreground(0).color(), couleurs.at(i));
    }
    QVERIFY(eleves[2]->toolTip(0).contains(QStringLiteral(" : 2 différence(s)")));

    // The filter: each entry with its count; "Différents" keeps one pupil, with her
    // class and group.
    auto *filtre = Controle<QComboBox>(Fiche(), "CBFiltre");
    QCOMPARE(filtre->count(), 5);
    QCOMPARE(filtre->itemText(0), QStringLiteral("Tous les utilisateurs (120)"));
    QCOMPARE(filtre->itemText(2), QStringLiteral("Jamais copiés (117)"));
    QCOMPARE(filtre->itemText(3), QStringLiteral("Copiés avec avertissements ou erreurs (1)"));
    QCOMPARE(filtre->itemText(4), QStringLiteral("Différents à la dernière comparaison (1)"));
    QVERIFY(filtre->itemText(1).startsWith(QStringLiteral("Absents de l'export IACA (")));
    filtre->setCurrentIndex(4);
    int montres = 0;
    for (int p = 0; p < NoeudRacine->childCount(); ++p)
        for (int c = 0; c < NoeudRacine->child(p)->childCount(); ++c)
            for (int u = 0; u < NoeudRacine->child(p)->child(c)->childCount(); ++u)
                montres += !NoeudRacine->child(p)->child(c)->child(u)->isHidden();
    QCOMPARE(montres, 1);
    QVERIFY(!eleves[2]->isHidden() && !classe->isHidden() && !primaire->isHidden());
    filtre->setCurrentIndex(0);
    QVERIFY(!eleves[0]->isHidden() && !eleves[3]->isHidden());
}

// Every mark's colour stands out from the tree's background: a contrast of 4.5:1
// at least, as the WCAG reckon it.
void TestVerificationFenetre::contrasteDesMarques_data()
{
    QTest::addColumn<QColor>("couleur");
    QTest::newRow("absent from the export") << CouleurAbsentExport;
    QTest::newRow("several lines of the export") << CouleurAmbiguExport;
    QTest::newRow("duplicate identifier") << CouleurIdentifiantEnDouble;
    QTest::newRow("copied") << CouleurCopie;
    QTest::newRow("copied with warnings or errors") << CouleurCopieAvecAlertes;
    QTest::newRow("differences at the last comparison") << CouleurDifferences;
}

void TestVerificationFenetre::contrasteDesMarques()
{
    QFETCH(QColor, couleur);
    const auto luminance = [](const QColor &c) {
        const auto lineaire = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lineaire(c.redF()) + 0.7152 * lineaire(c.greenF()) + 0.0722 * lineaire(c.blueF());
    };
    const double contraste = (luminance(CouleurFondArbre) + 0.05) / (luminance(couleur) + 0.05);
    QVERIFY2(contraste >= 4.5, qPrintable(QString::number(contraste)));
    // The tree's background is the colour the marks are measured on.
    QVERIFY(Controle<QTreeWidget>(Fiche(), "Arbre")->styleSheet().contains(
        QStringLiteral("rgb(%1, %2, %3)").arg(CouleurFondArbre.red()).arg(CouleurFondArbre.green()).arg(CouleurFondArbre.blue())));
}

// "Voir les absents" lists, by name, each user the export misses, as the tree marks
// them; the rows are copied as a spreadsheet takes them and saved as CSV.
void TestVerificationFenetre::listeDesAbsents()
{
    QStringList marques; // "class|identifier" of the users the tree marks
    for (int p = 0; p < NoeudRacine->childCount(); ++p)
        for (int c = 0; c < NoeudRacine->child(p)->childCount(); ++c) {
            QTreeWidgetItem *classe = NoeudRacine->child(p)->child(c);
            for (int u = 0; u < classe->childCount(); ++u)
                if (classe->child(u)->toolTip(0).contains(QStringLiteral("export IACA")))
                    marques << classe->text(0) + u'|' + classe->child(u)->text(0).section(u'(', -1).chopped(1);
        }
    QVERIFY(!marques.isEmpty());

    Controle<QPushButton>(Fiche(), "BtnAbsents")->click();
    auto *liste = Fiche().findChild<TListeAbsents *>(QStringLiteral("ListeAbsents"));
    QVERIFY(liste);
    auto *table = liste->findChild<QTableWidget *>(QStringLiteral("TableAbsents"));
    QStringList listes;
    for (int r = 0; r < table->rowCount(); ++r)
        listes << table->item(r, 0)->text() + u'|' + table->item(r, 3)->text();
    QCOMPARE(listes, marques);

    table->selectRow(0);
    const QStringList copie = liste->TexteCopie().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(copie.size(), 2);
    QCOMPARE(copie.first(), QStringLiteral("Classe\tNom\tPrénom\tIdentifiant\tSituation"));
    QCOMPARE(copie.at(1).section(u'\t', 3, 3), marques.first().section(u'|', 1));

    const QString csv = m_dossier.filePath(QStringLiteral("absents.csv"));
    TDialogueEnregistrement::ReponsesPrevues().Prevoir(csv);
    liste->findChild<QPushButton *>(QStringLiteral("BtnEnregistrerAbsents"))->click();
    // UTF-8 with its mark, as spreadsheets read it.
    const QByteArray octets = Lire(csv);
    QVERIFY(octets.startsWith("\xEF\xBB\xBF"));
    const QStringList lignes = QString::fromUtf8(octets.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lignes.size(), marques.size() + 1);
    QCOMPARE(lignes.first(), QStringLiteral("Classe;Nom;Prénom;Identifiant;Situation"));
    liste->close();
}

QTEST_MAIN(TestVerificationFenetre)
#include "test_verification_fenetre.moc"
