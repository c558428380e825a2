// TrameloLot run as a process on a small generated school: its journal against the
// main window's for the same command, its exit statuses, a stop by SIGINT, and its
// JSON result against what the disk holds.

#include "config/Variables.h"
#include "support/FenetreTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>

#ifndef GENERATEUR_ECOLE
#error "GENERATEUR_ECOLE (path of the generator) comes from tools/ecole/CMakeLists.txt"
#endif
#ifndef TRAMELO_LOT
#error "TRAMELO_LOT (path of TrameloLot) comes from tests/CMakeLists.txt"
#endif

using namespace Support;

namespace {

// Two primary groups, three classes, 24 users; a few users are not in the export.
const QStringList PetiteEcole = {"--seed",
                                 "29",
                                 "--primary-groups",
                                 "2",
                                 "--classes",
                                 "3",
                                 "--users",
                                 "24",
                                 "--missing-percent",
                                 "15",
                                 "--files-per-user",
                                 "2",
                                 "--files-per-class",
                                 "2",
                                 "--min-size",
                                 "1K",
                                 "--max-size",
                                 "8K"};

struct TSortieLot
{
    int Statut = -1;
    QStringList Lignes; // standard output, one journal line each
    QString Erreurs;    // standard error
};

TSortieLot LancerLot(const QStringList &arguments)
{
    QProcess lot;
    lot.start(QStringLiteral(TRAMELO_LOT), arguments);
    TSortieLot sortie;
    if (!lot.waitForFinished(120000) || lot.exitStatus() != QProcess::NormalExit)
        return sortie;
    sortie.Statut = lot.exitCode();
    const QString texte = QString::fromUtf8(lot.readAllStandardOutput());
    sortie.Lignes = texte.split(u'\n');
    if (sortie.Lignes.last().isEmpty())
        sortie.Lignes.removeLast();
    sortie.Erreurs = QString::fromUtf8(lot.readAllStandardError());
    return sortie;
}

QJsonObject LireJson(const QString &fichier)
{
    QFile f(fichier);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

} // namespace

class TestTrameloLot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void journalCommeLaFenetre_data();
    void journalCommeLaFenetre();
    void statuts_data();
    void statuts();
    void arretParSigint();
    void bilanContreLeDisque();

private:
    QString Ecole() const { return m_dossier.path() + QStringLiteral("/ecole"); }
    QString Config() const { return Ecole() + QStringLiteral("/Tramelo.XML"); }
    QString Vemra() const { return Ecole() + QStringLiteral("/VemraData"); }

    QTemporaryDir m_dossier;
};

void TestTrameloLot::initTestCase()
{
    QVERIFY(m_dossier.isValid());
    QProcess generateur;
    generateur.start(QStringLiteral(GENERATEUR_ECOLE), QStringList{"--out", Ecole()} + PetiteEcole);
    QVERIFY(generateur.waitForFinished(120000));
    QCOMPARE(generateur.exitCode(), 0);
}

void TestTrameloLot::init()
{
    QVERIFY(QDir(Vemra()).removeRecursively());
    QVERIFY(QDir().mkpath(Vemra()));
}

void TestTrameloLot::journalCommeLaFenetre_data()
{
    QTest::addColumn<int>("niveau");
    QTest::addColumn<QString>("commande");
    QTest::addColumn<QString>("option");

    QTest::newRow("one user") << 3 << "utilisateurs"
                              << "--utilisateur";
    QTest::newRow("users of a class") << 2 << "utilisateurs"
                                      << "--groupe-secondaire";
    QTest::newRow("users of a primary group") << 1 << "utilisateurs"
                                              << "--groupe-primaire";
    QTest::newRow("shared folder of a class") << 2 << "partages"
                                              << "--groupe-secondaire";
    QTest::newRow("shared folders of a primary group") << 1 << "partages"
                                                       << "--groupe-primaire";
}

// The same lines, letter for letter, as the window's journal for the same command
// over the same node, each run on an empty destination.
void TestTrameloLot::journalCommeLaFenetre()
{
    QFETCH(int, niveau);
    QFETCH(QString, commande);
    QFETCH(QString, option);

    QStringList fenetre;
    QString nom;
    {
        TFenetreTest programme(Ecole());
        TFichePrincipale &fiche = programme.DemarrerPourTransferts();
        // The last primary group, its first class, that class's first user.
        QTreeWidgetItem *noeud = NoeudRacine->child(NoeudRacine->childCount() - 1);
        for (int n = 2; n <= niveau; ++n)
            noeud = noeud->child(0);
        Controle<QTreeWidget>(fiche, "Arbre")->setCurrentItem(noeud);
        if (commande == QLatin1String("partages"))
            fiche.Copierlesdonnesdesgroupessecondaires1Click();
        else
            fiche.PopupCopierClick();
        fenetre = programme.Journal();
        // The user's identifier in Vemra Administrator ends its node's text.
        nom = niveau == 3 ? noeud->text(0).section(u'(', -1).chopped(1) : noeud->text(0);
    }
    QVERIFY(fenetre.size() > 5);
    QVERIFY(QDir(Vemra()).removeRecursively());
    QVERIFY(QDir().mkpath(Vemra()));

    const TSortieLot lot = LancerLot({"--config", Config(), commande, option, nom});
    QCOMPARE(lot.Lignes, fenetre);
}

void TestTrameloLot::statuts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("statut");

    QTest::newRow("no warning, no error: the classes' shared folders") << QStringList{"partages"} << 0;
    QTest::newRow("warnings only: users missing from the export") << QStringList{"verifier"} << 1;
    QTest::newRow("errors: a class unknown to the templates' storage")
        << QStringList{"partages", "--config", "SANS_CLASSES"} << 2;
    QTest::newRow("unknown option") << QStringList{"verifier", "--vite"} << 64;
    QTest::newRow("no command") << QStringList{"--fichiers-identiques"} << 64;
    QTest::newRow("two commands") << QStringList{"verifier", "partages"} << 64;
    QTest::newRow("option without its value") << QStringList{"verifier", "--journal"} << 64;
    QTest::newRow("settings file missing") << QStringList{"verifier", "--config", "absent.XML"} << 66;
    QTest::newRow("user base missing") << QStringList{"verifier", "--config", "SANS_BASE"} << 66;
}

void TestTrameloLot::statuts()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, statut);

    // A settings file of its own for a row that needs one: the school's with one
    // setting leading nowhere.
    QFile original(Config());
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray reglages = original.readAll();
    const auto variante = [&](const QString &nom, const QByteArray &avant, const QByteArray &apres) {
        QByteArray texte = reglages;
        texte.replace(avant, apres);
        QFile fichier(m_dossier.filePath(nom));
        fichier.open(QIODevice::WriteOnly | QIODevice::Truncate);
        fichier.write(texte);
        return fichier.fileName();
    };
    const qsizetype config = arguments.indexOf(QStringLiteral("--config"));
    if (config >= 0) {
        QString &valeur = arguments[config + 1];
        if (valeur == QLatin1String("SANS_CLASSES"))
            valeur = variante(valeur, "/CLASSES/E%SECONDARY_GROUP%", "/AUCUNE/E%SECONDARY_GROUP%");
        else if (valeur == QLatin1String("SANS_BASE"))
            valeur = variante(valeur, "BaseVemra.xml", "BaseAbsente.xml");
        else
            valeur = m_dossier.filePath(valeur);
    } else {
        arguments << "--config" << Config();
    }

    const TSortieLot lot = LancerLot(arguments);
    QCOMPARE(lot.Statut, statut);
    if (statut == 64) {
        // A French message, then the help.
        QVERIFY2(lot.Erreurs.startsWith(QStringLiteral("TrameloLot : ")), qPrintable(lot.Erreurs));
        QVERIFY(lot.Erreurs.contains(QStringLiteral("Usage : TrameloLot [options] verifier|utilisateurs|partages")));
        QVERIFY(lot.Lignes.isEmpty());
    } else if (statut == 66) {
        QVERIFY(lot.Erreurs.contains(QStringLiteral("illisible")));
        QVERIFY(lot.Lignes.isEmpty());
    } else {
        QCOMPARE(lot.Lignes.last(),
                 statut == 2 ? QStringLiteral("Il y a eu 3 erreur(s)") : QStringLiteral("Il y a eu 0 erreur(s)"));
    }
}

// Stopped between two items as the stop button stops a copy: its stop line, the
// closing lines, status 3, no temporary file left, and the items not reached
// marked so in the result.
void TestTrameloLot::arretParSigint()
{
    // A school whose journal is far longer than a pipe holds.
    const QString ecole = m_dossier.filePath(QStringLiteral("grande"));
    QProcess generateur;
    generateur.start(QStringLiteral(GENERATEUR_ECOLE),
                     {"--out", ecole, "--seed", "3", "--classes", "6", "--users", "300", "--files-per-user", "1",
                      "--files-per-class", "1", "--min-size", "16", "--max-size", "64"});
    QVERIFY(generateur.waitForFinished(120000));
    QCOMPARE(generateur.exitCode(), 0);

    QProcess lot;
    const QString bilan = m_dossier.filePath(QStringLiteral("arret.json"));
    lot.start(QStringLiteral(TRAMELO_LOT),
              {"--config", ecole + QStringLiteral("/Tramelo.XML"), "--bilan", bilan, "utilisateurs"});
    QVERIFY(lot.waitForStarted());
    // Stopped once its first lines came: standard output is read again only at the
    // end, so the copy soon waits on its full pipe, far from its last item.
    QVERIFY(lot.waitForReadyRead(60000));
    QCOMPARE(::kill(pid_t(lot.processId()), SIGINT), 0);
    QVERIFY(lot.waitForFinished(120000));
    QCOMPARE(lot.exitStatus(), QProcess::NormalExit);
    QCOMPARE(lot.exitCode(), 3);

    const QStringList lignes = QString::fromUtf8(lot.readAllStandardOutput()).split(u'\n');
    const QStringList arrets = lignes.filter(QStringLiteral("[WARNING] Copie arrêtée à la demande : "));
    QCOMPARE(arrets.size(), 1);
    QVERIFY2(arrets.first().endsWith(QStringLiteral(" sur 300 traité(s)")), qPrintable(arrets.first()));
    QVERIFY(!arrets.first().contains(QStringLiteral(" : 300 utilisateur(s)")));
    QVERIFY(lignes.contains(QStringLiteral("Copie des données de 300 utilisateurs(s)terminée !")));

    QDirIterator temporaires(ecole + QStringLiteral("/VemraData"), {QStringLiteral(".tramelo-*")},
                             QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QVERIFY(!temporaires.hasNext());

    const QJsonObject resultat = LireJson(bilan);
    QVERIFY(resultat.value(QStringLiteral("totaux")).toObject().value(QStringLiteral("arrete")).toBool());
    const QJsonArray elements = resultat.value(QStringLiteral("elements")).toArray();
    QCOMPARE(elements.size(), 300);
    QCOMPARE(elements.last().toObject().value(QStringLiteral("devenir")).toString(), QStringLiteral("arrete"));
    QCOMPARE(elements.first().toObject().value(QStringLiteral("devenir")).toString() == QLatin1String("arrete"), false);
}

// Each item's counts, and the totals, are what its destination holds.
void TestTrameloLot::bilanContreLeDisque()
{
    const QString bilan = m_dossier.filePath(QStringLiteral("bilan.json"));
    const TSortieLot lot = LancerLot({"--config", Config(), "--bilan", bilan, "utilisateurs"});
    QCOMPARE(lot.Statut, 1);
    const QJsonObject resultat = LireJson(bilan);
    QCOMPARE(resultat.value(QStringLiteral("commande")).toString(), QStringLiteral("utilisateurs"));
    const QJsonArray elements = resultat.value(QStringLiteral("elements")).toArray();
    QCOMPARE(elements.size(), 24);

    qint64 fichiers = 0;
    qint64 octets = 0;
    int sautes = 0;
    for (const QJsonValue &valeur : elements) {
        const QJsonObject element = valeur.toObject();
        const QString devenir = element.value(QStringLiteral("devenir")).toString();
        if (devenir == QLatin1String("saute")) {
            ++sautes;
            QCOMPARE(element.value(QStringLiteral("avertissements")).toArray().size(), 1);
            QVERIFY(element.value(QStringLiteral("destination")).toString().isEmpty());
            continue;
        }
        QCOMPARE(devenir, QStringLiteral("copie"));
        qint64 fichiersElement = 0;
        qint64 octetsElement = 0;
        QDirIterator it(element.value(QStringLiteral("destination")).toString(),
                        QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++fichiersElement;
            octetsElement += it.fileInfo().size();
        }
        QVERIFY(fichiersElement > 0);
        QCOMPARE(element.value(QStringLiteral("fichiersCopies")).toInteger(), fichiersElement);
        QCOMPARE(element.value(QStringLiteral("octetsCopies")).toInteger(), octetsElement);
        fichiers += fichiersElement;
        octets += octetsElement;
    }
    QVERIFY(sautes > 0);
    const QJsonObject totaux = resultat.value(QStringLiteral("totaux")).toObject();
    QCOMPARE(totaux.value(QStringLiteral("fichiersCopies")).toInteger(), fichiers);
    QCOMPARE(totaux.value(QStringLiteral("octetsCopies")).toInteger(), octets);
    QCOMPARE(totaux.value(QStringLiteral("avertissements")).toInt(), sautes);
    QCOMPARE(totaux.value(QStringLiteral("erreurs")).toInt(), 0);
    // Every file under the destination tree is one the result counts.
    qint64 surLeDisque = 0;
    QDirIterator tout(Vemra(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (tout.hasNext()) {
        tout.next();
        ++surLeDisque;
    }
    QCOMPARE(surLeDisque, fichiers);
}

QTEST_MAIN(TestTrameloLot)
#include "test_tramelo_lot.moc"
