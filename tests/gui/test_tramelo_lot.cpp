// TrameloLot run as a process on a small generated school: its journal against the
// main window's for the same command, its exit statuses, a stop by SIGINT, and its
// JSON result against what the disk holds.

#include "config/Variables.h"
#include "source/Utils.h"
#include "support/FenetreTest.h"
#include "support/Fichiers.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <cerrno>
#include <csignal>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <memory>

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

// TrameloLot run with those arguments; with a limit of open files (soft and hard)
// when limiteDescripteurs is above 0.
TSortieLot LancerLot(const QStringList &arguments, int limiteDescripteurs = 0)
{
    QProcess lot;
    if (limiteDescripteurs > 0)
        lot.start(QStringLiteral("/bin/sh"),
                  QStringList{"-c", QStringLiteral("ulimit -n %1 && exec \"$0\" \"$@\"").arg(limiteDescripteurs),
                              QStringLiteral(TRAMELO_LOT)} +
                      arguments);
    else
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
    void echecsDuSysteme_data();
    void echecsDuSysteme();
    void sortiesRefuseesAvantLaPasse_data();
    void sortiesRefuseesAvantLaPasse();
    void baseCoupee();
    void erreurStandardNommeLeJournal();
    void copieDejaEnCours();
    void comparer_data();
    void comparer();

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
        // The reason in French, not Qt's English "Unknown error".
        QVERIFY2(lot.Erreurs.contains(QStringLiteral("(Aucun fichier ou dossier de ce type)")), qPrintable(lot.Erreurs));
        QVERIFY(lot.Lignes.isEmpty());
    } else {
        QCOMPARE(lot.Lignes.last(),
                 statut == 2 ? QStringLiteral("Il y a eu 3 erreur(s)") : QStringLiteral("Il y a eu 0 erreur(s)"));
        // Standard error, which cron mails: nothing after a clean pass; otherwise
        // every warning and error line of the pass, and one closing line.
        if (statut == 0) {
            QCOMPARE(lot.Erreurs, QString());
        } else {
            QStringList attendu;
            for (const QString &ligne : lot.Lignes)
                if (ligne.startsWith(QLatin1String("[WARNING]")) || ligne.startsWith(QLatin1String("[ERROR]")))
                    attendu << ligne;
            const QString avertissements = lot.Lignes.at(lot.Lignes.size() - 2).section(u' ', 4, 4);
            attendu << QStringLiteral("TrameloLot : %1 avertissement(s), %2 erreur(s)")
                           .arg(avertissements, statut == 2 ? QStringLiteral("3") : QStringLiteral("0"));
            QVERIFY(attendu.size() > 1);
            QCOMPARE(lot.Erreurs, attendu.join(u'\n') + u'\n');
        }
    }
}

// With --journal, the closing line of standard error names the journal saved.
void TestTrameloLot::erreurStandardNommeLeJournal()
{
    const QString journal = m_dossier.filePath(QStringLiteral("nuit.txt"));
    const TSortieLot lot = LancerLot({"--config", Config(), "--journal", journal, "verifier"});
    QCOMPARE(lot.Statut, 1);
    QVERIFY2(lot.Erreurs.endsWith(QStringLiteral(" ; journal : ") + journal + u'\n'), qPrintable(lot.Erreurs));
    QVERIFY(QFileInfo(journal).size() > 0);
}

// Another copy into the same destination runs (its lock held here): refused
// before any item with status 75 and the window's text, nothing copied.
void TestTrameloLot::copieDejaEnCours()
{
#ifndef Q_OS_UNIX
    QSKIP("The other copy's lock is taken here with flock");
#else
    const int autre = ::open(QFile::encodeName(Vemra()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(autre >= 0);
    QCOMPARE(::flock(autre, LOCK_EX | LOCK_NB), 0);
    const TSortieLot lot = LancerLot({"--config", Config(), "utilisateurs"});
    ::close(autre);
    QCOMPARE(lot.Statut, 75);
    QVERIFY2(lot.Erreurs.startsWith(QStringLiteral("Une autre copie vers \"")), qPrintable(lot.Erreurs));
    QVERIFY(lot.Erreurs.contains(QStringLiteral("\" est en cours.")));
    QVERIFY(lot.Lignes.isEmpty());
    QVERIFY(QDir(Vemra()).isEmpty());
    // A check takes no lock.
    const int encore = ::open(QFile::encodeName(Vemra()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QCOMPARE(::flock(encore, LOCK_EX | LOCK_NB), 0);
    QCOMPARE(LancerLot({"--config", Config(), "verifier"}).Statut, 1);
    ::close(encore);
#endif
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
    // The first signal is said at once, and the stop is in the closing line.
    const QString erreurs = QString::fromUtf8(lot.readAllStandardError());
    QVERIFY2(erreurs.startsWith(QStringLiteral("Arrêt demandé : les éléments commencés se terminent ; un second signal "
                                               "arrête tout de suite.\n")),
             qPrintable(erreurs));
    QVERIFY(erreurs.contains(QStringLiteral("[WARNING] Copie arrêtée à la demande : ")));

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
    // When it ran (ISO 8601 with the offset), how long, which program, with what.
    const QDateTime debut = QDateTime::fromString(resultat.value(QStringLiteral("debut")).toString(), Qt::ISODateWithMs);
    const QDateTime fin = QDateTime::fromString(resultat.value(QStringLiteral("fin")).toString(), Qt::ISODateWithMs);
    QVERIFY(debut.isValid() && fin.isValid() && debut <= fin);
    QVERIFY(qAbs(debut.secsTo(QDateTime::currentDateTime())) < 600);
    QVERIFY(resultat.value(QStringLiteral("fin")).toString().contains(QRegularExpression(QStringLiteral("(Z|[+-]\\d\\d:\\d\\d)$"))));
    QVERIFY(resultat.value(QStringLiteral("duree_s")).toDouble() >= 0);
    QVERIFY(!resultat.value(QStringLiteral("version")).toString().isEmpty());
    const QJsonObject options = resultat.value(QStringLiteral("options")).toObject();
    QCOMPARE(options.value(QStringLiteral("configuration")).toString(), Config());
    QCOMPARE(options.value(QStringLiteral("fichiersIdentiques")).toBool(), false);
    QVERIFY(options.value(QStringLiteral("travailleurs")).toInt() >= 1);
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

void TestTrameloLot::comparer_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("statut");
    QTest::newRow("copy whole") << "entiere" << QStringList() << 0;
    QTest::newRow("copy whole, contents read") << "entiere" << QStringList{"--contenu"} << 0;
    QTest::newRow("a byte changed in place: seen by its content only") << "octet" << QStringList() << 0;
    QTest::newRow("a byte changed in place, contents read") << "octet" << QStringList{"--contenu"} << 1;
    QTest::newRow("a file missing") << "absent" << QStringList() << 1;
    QTest::newRow("destination missing") << "dossier" << QStringList() << 2;
}

// After a copy of one class's users, their comparison: the status says whether
// every pupil's data arrived, and the JSON result says so pupil by pupil.
void TestTrameloLot::comparer()
{
    QFETCH(QString, cas);
    QFETCH(QStringList, options);
    QFETCH(int, statut);
    const QString copie = m_dossier.filePath(QStringLiteral("copie.json"));
    QCOMPARE(LancerLot({"--config", Config(), "--bilan", copie, "utilisateurs"}).Statut, 1);
    // The first pupil copied, and one of the files copied for her.
    QJsonObject eleve;
    for (const QJsonValue &valeur : LireJson(copie).value(QStringLiteral("elements")).toArray())
        if (valeur.toObject().value(QStringLiteral("devenir")).toString() == QLatin1String("copie")) {
            eleve = valeur.toObject();
            break;
        }
    const QString destination = eleve.value(QStringLiteral("destination")).toString();
    QDirIterator fichiers(destination, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QVERIFY(fichiers.hasNext());
    const QString fichier = fichiers.next();
    if (cas == "octet") {
        // The same size and time of last change, to the nanosecond; one byte else.
        const QByteArray nom = QFile::encodeName(fichier);
        struct stat avant;
        QCOMPARE(::stat(nom.constData(), &avant), 0);
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const char premier = f.read(1).at(0);
        QVERIFY(f.seek(0));
        QCOMPARE(f.write(QByteArray(1, char(premier ^ 1))), 1);
        f.close();
        const struct timespec temps[2] = {avant.st_atim, avant.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, nom.constData(), temps, 0), 0);
    } else if (cas == "absent") {
        QVERIFY(QFile::remove(fichier));
    } else if (cas == "dossier") {
        QVERIFY(QDir(destination).removeRecursively());
    }

    const QString bilan = m_dossier.filePath(QStringLiteral("comparaison.json"));
    const QString identifiant = eleve.value(QStringLiteral("identifiant")).toString();
    const TSortieLot lot =
        LancerLot(QStringList{"--config", Config(), "--bilan", bilan, "--utilisateur", identifiant, "comparer"} + options);
    QCOMPARE(lot.Statut, statut);
    const QJsonObject resultat = LireJson(bilan);
    QCOMPARE(resultat.value(QStringLiteral("options")).toObject().value(QStringLiteral("comparerContenu")).toBool(),
             !options.isEmpty());
    const QJsonArray elements = resultat.value(QStringLiteral("elements")).toArray();
    QCOMPARE(elements.size(), 1);
    const QJsonObject element = elements.first().toObject();
    QCOMPARE(element.value(QStringLiteral("identique")).toBool(), statut == 0);
    QCOMPARE(resultat.value(QStringLiteral("totaux")).toObject().value(QStringLiteral("identique")).toBool(), statut == 0);
    QCOMPARE(element.value(QStringLiteral("differences")).toInt(), statut == 1 ? 1 : 0);
    QCOMPARE(element.value(QStringLiteral("fichiersAbsents")).toInt(), cas == "absent" ? 1 : 0);
    QCOMPARE(element.value(QStringLiteral("devenir")).toString(),
             cas == "dossier" ? QStringLiteral("refuse") : QStringLiteral("compare"));
    if (statut == 0)
        QCOMPARE(element.value(QStringLiteral("fichiersIdentiques")).toInt(),
                 eleve.value(QStringLiteral("fichiersCopies")).toInt());
    // The journal's closing line.
    QCOMPARE(lot.Lignes.at(lot.Lignes.size() - 3), QStringLiteral("Comparaison des données de 1 élément(s) terminée !"));
}

void TestTrameloLot::echecsDuSysteme_data()
{
    QTest::addColumn<QString>("panne");
    QTest::addColumn<QString>("raison"); // the system's message the error lines give
    QTest::newRow("destination pleine") << "plein" << MessageErreurSysteme(ENOSPC);
    QTest::newRow("destination en lecture seule") << "lecture seule" << MessageErreurSysteme(EROFS);
    QTest::newRow("trop peu de descripteurs") << "descripteurs" << QString();
}

// Entries the system refused to write are errors of their items: a line each, the
// closing count, the JSON result and status 2, never a pass reported as a success.
// A limit of open files too low for one worker refuses the pass before any item.
void TestTrameloLot::echecsDuSysteme()
{
#ifndef Q_OS_LINUX
    QSKIP("The faults are made with Linux mounts and limits");
#else
    QFETCH(QString, panne);
    QFETCH(QString, raison);
    std::unique_ptr<TMontageTmpfs> montage;
    if (panne != QLatin1String("descripteurs")) {
        montage = std::make_unique<TMontageTmpfs>(QFile::encodeName(Vemra()),
                                                  panne == QLatin1String("plein") ? "size=24k" : "size=8m");
        if (!montage->Monte)
            QSKIP(montage->Erreur.constData());
    }
    if (panne == QLatin1String("lecture seule")) {
        // A whole first pass; the second finds every file to replace on a read-only disk.
        QCOMPARE(LancerLot({"--config", Config(), "utilisateurs"}).Statut, 1);
        QVERIFY(montage->LectureSeule());
    }
    const QString bilan = m_dossier.filePath(QStringLiteral("pannes.json"));
    const QStringList arguments{"--config", Config(), "--bilan", bilan, "utilisateurs"};
    const TSortieLot lot = LancerLot(arguments, panne == QLatin1String("descripteurs") ? 128 : 0);

    QCOMPARE(lot.Statut, 2);
    const QStringList erreurs = lot.Lignes.filter(QStringLiteral("[ERROR] "));
    QVERIFY(!erreurs.isEmpty());
    QCOMPARE(lot.Lignes.last(), QStringLiteral("Il y a eu %1 erreur(s)").arg(erreurs.size()));
    const QJsonObject resultat = LireJson(bilan);
    const QJsonObject totaux = resultat.value(QStringLiteral("totaux")).toObject();
    QCOMPARE(totaux.value(QStringLiteral("erreurs")).toInt(), erreurs.size());
    if (panne == QLatin1String("descripteurs")) {
        QCOMPARE(erreurs.size(), 1);
        QVERIFY2(erreurs.first().contains(QStringLiteral("limite de fichiers ouverts du processus (128)")),
                 qPrintable(erreurs.first()));
        QVERIFY(QDir(Vemra()).isEmpty());
        return;
    }
    // Each failing item's line: how many entries, and the system's first reason.
    static const QRegularExpression ligne(
        QStringLiteral("^\\[ERROR\\] (\\d+) entrée\\(s\\) de .* n'ont pas pu être copiées : (.*)$"));
    qint64 enEchec = 0;
    for (const QString &erreur : erreurs) {
        const QRegularExpressionMatch trouve = ligne.match(erreur);
        QVERIFY2(trouve.hasMatch(), qPrintable(erreur));
        QCOMPARE(trouve.captured(2), raison);
        enEchec += trouve.captured(1).toLongLong();
    }
    QCOMPARE(totaux.value(QStringLiteral("entreesEnEchec")).toInteger(), enEchec);
    QVERIFY(enEchec <= totaux.value(QStringLiteral("fichiersNonCopies")).toInteger() +
                           totaux.value(QStringLiteral("dossiersNonCopies")).toInteger());
    // And in the result of the items they belong to.
    qsizetype lignesDesElements = 0;
    for (const QJsonValue &element : resultat.value(QStringLiteral("elements")).toArray())
        lignesDesElements += element.toObject().value(QStringLiteral("erreurs")).toArray().size();
    QCOMPARE(lignesDesElements, erreurs.size());
#endif
}

void TestTrameloLot::sortiesRefuseesAvantLaPasse_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("journal") << "--journal";
    QTest::newRow("bilan") << "--bilan";
}

// A journal or result path that is a link (here a dangling one, as a pupil could
// leave in a folder others write in) is refused at once: status 2 before any item,
// nothing copied, and the link's target never made.
void TestTrameloLot::sortiesRefuseesAvantLaPasse()
{
#ifndef Q_OS_UNIX
    QSKIP("Links are made here with POSIX calls");
#else
    QFETCH(QString, option);
    const QString lien = m_dossier.filePath(QStringLiteral("sortie.txt"));
    const QString cible = m_dossier.filePath(QStringLiteral("cible-absente.txt"));
    QFile::remove(lien);
    QVERIFY(QFile::link(cible, lien));
    const TSortieLot lot = LancerLot({"--config", Config(), option, lien, "utilisateurs"});
    QCOMPARE(lot.Statut, 2);
    QVERIFY2(lot.Erreurs.contains(QStringLiteral("impossible d'écrire")), qPrintable(lot.Erreurs));
    QVERIFY(lot.Lignes.isEmpty());
    QVERIFY(!QFileInfo::exists(cible));
    QVERIFY(QDir(Vemra()).isEmpty());
    // A folder where the file should go is refused as well.
    const TSortieLot dossier = LancerLot({"--config", Config(), option, m_dossier.path(), "utilisateurs"});
    QCOMPARE(dossier.Statut, 2);
    QVERIFY(QDir(Vemra()).isEmpty());
#endif
}

// A base that cannot be read to its end (cut short here) stops the batch program
// with status 66 and where the reading stopped: never half a school in silence.
void TestTrameloLot::baseCoupee()
{
    QFile original(Config());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray reglages = original.readAll();
    QFile base(Ecole() + QStringLiteral("/BaseVemra.xml"));
    QVERIFY(base.open(QIODevice::ReadOnly));
    const QByteArray contenu = base.readAll();
    const QString coupee = m_dossier.filePath(QStringLiteral("BaseCoupee.xml"));
    QFile sortie(coupee);
    QVERIFY(sortie.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sortie.write(contenu.left(contenu.size() / 2));
    sortie.close();
    reglages.replace(QFile::encodeName(base.fileName()), QFile::encodeName(coupee));
    QVERIFY(reglages.contains(QFile::encodeName(coupee)));
    const QString config = m_dossier.filePath(QStringLiteral("BaseCoupee.XML"));
    QFile fichier(config);
    QVERIFY(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichier.write(reglages);
    fichier.close();

    const TSortieLot lot = LancerLot({"--config", config, "utilisateurs"});
    QCOMPARE(lot.Statut, 66);
    QVERIFY2(lot.Erreurs.contains(QStringLiteral("n'a pas pu être lue jusqu'au bout (ligne ")), qPrintable(lot.Erreurs));
    QVERIFY(lot.Lignes.isEmpty());
    QVERIFY(QDir(Vemra()).isEmpty());
}

QTEST_MAIN(TestTrameloLot)
#include "test_tramelo_lot.moc"
