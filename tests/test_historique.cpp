// The migration's history through the command layer: what a copy and a comparison
// record, a run killed between two items that keeps the first, two programs writing
// at once, a database that cannot be written (one warning, the run goes on), and
// the states read back for the tree.

#include "accounts/TypesAppli.h"
#include "transfer/Historique.h"
#include "transfer/Transferts.h"
#include "support/EcoleTest.h"
#include "support/Fichiers.h"
#include "support/HoteTest.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace Support;

namespace {

// A host that records into a history of its own.
class THoteHistorique : public THoteTest
{
public:
    explicit THoteHistorique(THistorique *historique) : m_historique(historique) {}
    THistorique *Historique() override { return m_historique; }
    // Called as each item begins; nothing by default.
    std::function<void(int rang)> AuDebut;
    void ElementCommence(int rang) override
    {
        if (AuDebut)
            AuDebut(rang);
        THoteTest::ElementCommence(rang);
    }

private:
    THistorique *m_historique;
};

// The rows of a query on the database file, each as "a|b|c".
QStringList Requete(const QString &fichier, const QString &sql)
{
    QStringList lignes;
    {
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lecture"));
        base.setDatabaseName(fichier);
        if (base.open()) {
            QSqlQuery requete(base);
            if (requete.exec(sql))
                while (requete.next()) {
                    QStringList valeurs;
                    for (int i = 0; i < requete.record().count(); ++i)
                        valeurs << requete.value(i).toString();
                    lignes << valeurs.join(u'|');
                }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lecture"));
    return lignes;
}

} // namespace

class TestHistorique : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void copiePuisComparaison();
    void dernierEtatDeChacun();
    void baseDeLaVersionPrecedente();
    void executionTueeEntreDeuxElements();
    void deuxProgrammesALaFois();
    void baseImpossibleAEcrire();

private:
    // A class of three pupils, each with one file, and the templates to copy them.
    TElementsTransfert Classe();
    QString Racine() const { return m_dossier->path(); }

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<TEcoleTest> m_ecole;
    TParametresTransfert m_parametres;
};

void TestHistorique::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
    m_ecole = std::make_unique<TEcoleTest>();
    const QString racine = Racine();
    m_parametres = TParametresTransfert();
    m_parametres.CheminSourceUtilisateurs = racine + "/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%";
    m_parametres.CheminDestUtilisateurs = racine + "/vemra/%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents";
    m_parametres.CheminSourceGroupes = racine + "/iaca/CLASSES/E%SECONDARY_GROUP%";
    m_parametres.CheminDestGroupes = racine + "/vemra/CLASSES/%SECONDARY_GROUP%";
    for (const char *iaca : {"101", "102", "103"})
        QVERIFY(Ecrire(racine + "/iaca/PERSO/E6A/" + iaca + "/cours.odt", iaca));
    QVERIFY(QDir().mkpath(racine + "/vemra"));
}

TElementsTransfert TestHistorique::Classe()
{
    PGroupeSecondaire classe = m_ecole->Classe(m_ecole->Primaire("COLLEGE"), "6A");
    return {{m_ecole->Eleve(classe, "a1", "ALPHA"), nullptr},
            {m_ecole->Eleve(classe, "b2", "BRAVO"), nullptr},
            {m_ecole->Eleve(classe, "c3", "CHARLIE"), nullptr}};
}

// A copy of three pupils (one missing from the export), then a comparison after one
// file changed at the destination: the runs, their items, and the states read back.
void TestHistorique::copiePuisComparaison()
{
    const TElementsTransfert elements = Classe();
    THistorique historique(FichierHistorique(Racine()));
    historique.Decrire(QStringLiteral("Tramelo"), QStringLiteral("6A"), TexteOptionsHistorique(m_parametres));
    THoteHistorique hote(&historique);
    hote.IACA = {{"a1", "101"}, {"b2", "102"}};
    QVERIFY(ExecuterTransfert(hote, m_parametres, TCommandeTransfert::DonneesGroupeSecondaire, elements));
    QVERIFY(Ecrire(Racine() + "/vemra/COLLEGE/6A/b2/Documents/cours.odt", "changé"));
    QVERIFY(ExecuterTransfert(hote, m_parametres, TCommandeTransfert::Comparaison, elements));
    QCOMPARE(hote.Lignes.filter(QStringLiteral("L'historique")), QStringList());

    const QString fichier = historique.Fichier();
    QCOMPARE(Requete(fichier, "SELECT programme, commande, noeud, statut, elements, avertissements, erreurs,"
                              " fichiers_copies, fin IS NOT NULL FROM executions ORDER BY id"),
             (QStringList{"Tramelo|utilisateurs|6A|avertissements|3|1|0|2|1",
                          "Tramelo|comparer|6A|avertissements|3|2|0|0|1"}));
    QCOMPARE(Requete(fichier, "SELECT execution, identifiant, nom, devenir, fichiers_copies, differences"
                              " FROM elements ORDER BY id"),
             (QStringList{"1|a1|ALPHA|copie|1|0", "1|b2|BRAVO|copie|1|0", "1|c3|CHARLIE|saute|0|0",
                          "2|a1|ALPHA|compare|0|0", "2|b2|BRAVO|compare|0|1", "2|c3|CHARLIE|saute|0|0"}));

    const QHash<QString, TEtatHistorique> etats = historique.Etats();
    const TEtatHistorique alpha = etats.value(CleHistoriqueUtilisateur("a1", "6A"));
    QVERIFY(alpha.DerniereCopie.isValid());
    QVERIFY(!alpha.CopieAvecAlertes);
    QCOMPARE(alpha.FichiersCopies, 1);
    QVERIFY(alpha.DerniereComparaison.isValid());
    QCOMPARE(alpha.Differences, 0);
    QCOMPARE(etats.value(CleHistoriqueUtilisateur("b2", "6A")).Differences, 1);
    // Never copied: missing from the export.
    QVERIFY(!etats.contains(CleHistoriqueUtilisateur("c3", "6A")));
}

// Several nights: each person's state is the one of his last copy and of his last
// comparison, whatever came before.
void TestHistorique::dernierEtatDeChacun()
{
    const TElementsTransfert elements = Classe();
    THistorique historique(FichierHistorique(Racine()));
    THoteHistorique hote(&historique);
    hote.IACA = {{"a1", "101"}, {"b2", "102"}};
    const auto executer = [&](TCommandeTransfert commande) {
        QVERIFY(ExecuterTransfert(hote, m_parametres, commande, elements));
    };
    executer(TCommandeTransfert::DonneesGroupeSecondaire);
    QVERIFY(Ecrire(Racine() + "/vemra/COLLEGE/6A/b2/Documents/cours.odt", "changé"));
    executer(TCommandeTransfert::Comparaison);
    const QDateTime premiereComparaison =
        historique.Etats().value(CleHistoriqueUtilisateur("b2", "6A")).DerniereComparaison;
    QVERIFY(Ecrire(Racine() + "/iaca/PERSO/E6A/101/devoir.odt", "nouveau"));
    QTest::qWait(5); // the second comparison ends later
    executer(TCommandeTransfert::DonneesGroupeSecondaire);
    executer(TCommandeTransfert::Comparaison);

    const QHash<QString, TEtatHistorique> etats = historique.Etats();
    QCOMPARE(etats.value(CleHistoriqueUtilisateur("a1", "6A")).FichiersCopies, 2);
    const TEtatHistorique bravo = etats.value(CleHistoriqueUtilisateur("b2", "6A"));
    QCOMPARE(bravo.Differences, 0);
    QVERIFY(bravo.DerniereComparaison > premiereComparaison);
    QVERIFY(bravo.DerniereCopie.isValid() && bravo.DerniereCopie < bravo.DerniereComparaison);
    QCOMPARE(etats.size(), 2);
}

// A database written before the states were kept apart: opened, it is brought up
// to date, and its states are those its items tell.
void TestHistorique::baseDeLaVersionPrecedente()
{
    const TElementsTransfert elements = Classe();
    const QString fichier = FichierHistorique(Racine());
    {
        THistorique historique(fichier);
        THoteHistorique hote(&historique);
        hote.IACA = {{"a1", "101"}, {"b2", "102"}};
        QVERIFY(ExecuterTransfert(hote, m_parametres, TCommandeTransfert::DonneesGroupeSecondaire, elements));
        QVERIFY(Ecrire(Racine() + "/vemra/COLLEGE/6A/b2/Documents/cours.odt", "changé"));
        QVERIFY(ExecuterTransfert(hote, m_parametres, TCommandeTransfert::Comparaison, elements));
    }
    Requete(fichier, "DROP TABLE derniers");
    Requete(fichier, "PRAGMA user_version = 1");
    QCOMPARE(Requete(fichier, "SELECT count(*) FROM sqlite_master WHERE name = 'derniers'"), QStringList{"0"});

    THistorique historique(fichier);
    const QHash<QString, TEtatHistorique> etats = historique.Etats();
    QCOMPARE(etats.size(), 2);
    const TEtatHistorique alpha = etats.value(CleHistoriqueUtilisateur("a1", "6A"));
    QVERIFY(alpha.DerniereCopie.isValid() && alpha.DerniereComparaison.isValid());
    QCOMPARE(alpha.FichiersCopies, 1);
    QCOMPARE(etats.value(CleHistoriqueUtilisateur("b2", "6A")).Differences, 1);
    QCOMPARE(Requete(fichier, "PRAGMA user_version"), QStringList{"2"});
}

// The process ends between the first item and the second, as a killed run does:
// the first item is in the history, whole, the run without its end.
void TestHistorique::executionTueeEntreDeuxElements()
{
    const TElementsTransfert elements = Classe();
    const QString fichier = FichierHistorique(Racine());
    const pid_t enfant = ::fork();
    QVERIFY(enfant >= 0);
    if (enfant == 0) {
        THistorique historique(fichier);
        THoteHistorique hote(&historique);
        hote.IACA = {{"a1", "101"}, {"b2", "102"}, {"c3", "103"}};
        hote.AuDebut = [&](int rang) {
            if (rang == 1)
                ::_exit(hote.Lignes.filter(QStringLiteral("L'historique")).isEmpty() ? 9 : 8);
        };
        ExecuterTransfert(hote, m_parametres, TCommandeTransfert::DonneesGroupeSecondaire, elements);
        ::_exit(0);
    }
    int statut = 0;
    QCOMPARE(::waitpid(enfant, &statut, 0), enfant);
    QVERIFY(WIFEXITED(statut));
    QCOMPARE(WEXITSTATUS(statut), 9);
    QCOMPARE(Requete(fichier, "SELECT statut, fin IS NULL FROM executions"), QStringList{"en cours|1"});
    QCOMPARE(Requete(fichier, "SELECT identifiant, devenir, fichiers_copies FROM elements"), QStringList{"a1|copie|1"});
}

// Two programs record their runs into the same database at the same moment: every
// item of both is there, and neither said it could not write.
void TestHistorique::deuxProgrammesALaFois()
{
    const QString fichier = FichierHistorique(Racine());
    constexpr int Elements = 150;
    std::atomic<int> echecs{0};
    const auto programme = [&](const QString &nom) {
        THistorique historique(fichier);
        historique.Decrire(nom, QString(), QString());
        if (!historique.Commencer(TCommandeTransfert::Verification, QDateTime::currentDateTime()))
            ++echecs;
        for (int i = 0; i < Elements; ++i) {
            TResultatElement element;
            element.Utilisateur = true;
            element.Identifiant = nom + QString::number(i);
            element.Devenir = TDevenirElement::Copie;
            if (!historique.EnregistrerElement(element, TCommandeTransfert::Verification))
                ++echecs;
        }
        if (!historique.Terminer(TBilanExecution{Elements, 0, 0, false, 0, 0, 0, 0}))
            ++echecs;
    };
    std::thread premier(programme, QStringLiteral("premier")), second(programme, QStringLiteral("second"));
    premier.join();
    second.join();
    QCOMPARE(echecs.load(), 0);
    QCOMPARE(Requete(fichier, "SELECT programme, statut, elements FROM executions ORDER BY programme"),
             (QStringList{"premier|succes|150", "second|succes|150"}));
    QCOMPARE(Requete(fichier, "SELECT count(*), count(DISTINCT identifiant) FROM elements"), QStringList{"300|300"});
}

// A history that cannot be written: one warning in the journal, counted with the
// others, and the copy done all the same.
void TestHistorique::baseImpossibleAEcrire()
{
    // A folder where the database file would go.
    QVERIFY(QDir().mkpath(FichierHistorique(Racine())));
    THistorique historique(FichierHistorique(Racine()));
    THoteHistorique hote(&historique);
    hote.IACA = {{"a1", "101"}, {"b2", "102"}, {"c3", "103"}};
    const TResultatTransfert resultat =
        ExecuterTransfert(hote, m_parametres, TCommandeTransfert::DonneesGroupeSecondaire, Classe());
    const QStringList avertissements = hote.Lignes.filter(QStringLiteral("[WARNING] L'historique de la migration"));
    QCOMPARE(avertissements.size(), 1);
    QVERIFY2(avertissements.first().startsWith(QStringLiteral(
                 "[WARNING] L'historique de la migration ne peut pas être enregistré : ouverture (")),
             qPrintable(avertissements.first()));
    QCOMPARE(hote.Lignes.at(1), avertissements.first());
    QCOMPARE(resultat.Avertissements, 1);
    QCOMPARE(hote.Lignes.last(), QStringLiteral("Il y a eu 0 erreur(s)"));
    QCOMPARE(hote.Lignes.at(hote.Lignes.size() - 2), QStringLiteral("Il y a eu 1 avertissement(s)"));
    QCOMPARE(resultat.Totaux.FichiersCopies, 3);
}

QTEST_MAIN(TestHistorique)
#include "test_historique.moc"
