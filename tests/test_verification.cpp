// The check before copying, without the main window: its walk predicts the copy's
// counters on trees of every kind, its journal on a school with every kind of
// problem, and neither changes anything on disk (digest of the whole temporary
// folder before and after).

#include "accounts/TypesAppli.h"
#include "transfer/Transferts.h"
#include "transfer/VerificationArborescence.h"
#include "support/Copies.h"
#include "support/EcoleTest.h"
#include "support/Fichiers.h"
#include "support/HoteTest.h"
#include "support/Journaux.h"
#include "support/Remplacements.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace Support;

class TestVerification : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void predictionDeLaCopie_data();
    void predictionDeLaCopie();
    void illisiblesPourUnCompteOrdinaire();
    void optionsDeLaCopie();
    void journalDUneEcoleAProblemes();
    void memoireDeLHoteSuivieEtIntacte();
    void espaceInsuffisant();
    void arretDemande();
    void ecoleGeneree();

private:
    QString Chemin(const QString &relatif) const { return m_dossier->path() + u'/' + relatif; }
    std::unique_ptr<QTemporaryDir> m_dossier;
};

void TestVerification::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
    ::umask(022);
}

void TestVerification::cleanup()
{
    // Folders left without permissions by a case are opened up again to be removed.
    QDirIterator it(m_dossier->path(), QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chmod(QFile::encodeName(it.next()).constData(), 0755);
    m_dossier.reset();
}

// Each row makes <tmp>/src and, when the case needs one, <tmp>/dest; the check runs
// (nothing may change), then the copy, whose six counters must be those announced.
void TestVerification::predictionDeLaCopie_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<QString>("destination"); // relative to <tmp>
    QTest::newRow("plain tree, destination to be made") << "simple" << "dest/a/b";
    QTest::newRow("links to a file, to a folder, dangling") << "liens" << "dest";
    QTest::newRow("a pipe inside a sub-folder") << "tube" << "dest";
    QTest::newRow("hard links: size counted once") << "liensdurs" << "dest";
    QTest::newRow("destination already there, some entries in the way") << "existante" << "dest";
    QTest::newRow("destination inside the source") << "dedans" << "src/copie";
    QTest::newRow("destination is the source") << "meme" << "src";
}

void TestVerification::predictionDeLaCopie()
{
    QFETCH(QString, cas);
    QFETCH(QString, destination);
    const QString src = Chemin(QStringLiteral("src"));
    const QString dest = Chemin(destination);
    QVERIFY(Ecrire(src + "/a.txt", QByteArray(1536, 'a')));
    QVERIFY(Ecrire(src + "/.cache", QByteArray()));
    QVERIFY(Ecrire(src + "/sous/b.txt", QByteArray(2560, 'b')));
    QVERIFY(QDir().mkpath(src + "/vide"));
    if (cas == "liens") {
        QVERIFY(Lien(src + "/a.txt", src + "/lienFichier"));
        QVERIFY(Lien(src + "/sous", src + "/lienDossier"));
        QVERIFY(Lien(src + "/nulle-part", src + "/sous/pendant"));
        QVERIFY(QDir().mkpath(dest));
    } else if (cas == "tube") {
        QVERIFY(Tube(src + "/sous/tube"));
        QVERIFY(QDir().mkpath(dest));
    } else if (cas == "liensdurs") {
        QVERIFY(::link(QFile::encodeName(src + "/a.txt").constData(), QFile::encodeName(src + "/sous/a2.txt").constData()) == 0);
        QVERIFY(::link(QFile::encodeName(src + "/a.txt").constData(), QFile::encodeName(src + "/a3.txt").constData()) == 0);
    } else if (cas == "existante") {
        QVERIFY(Ecrire(dest + "/a.txt", "old"));                 // replaced
        QVERIFY(Ecrire(dest + "/.cache", "kept"));
        QVERIFY(::chmod(QFile::encodeName(dest + "/.cache").constData(), 0444) == 0); // read-only: kept
        QVERIFY(Ecrire(dest + "/sous", "a file where a folder goes"));
        QVERIFY(QDir().mkpath(dest + "/vide/deja"));
        QVERIFY(Ecrire(src + "/x.txt", "x"));
        QVERIFY(QDir().mkpath(dest + "/x.txt"));                 // a folder where a file goes
        QVERIFY(Ecrire(src + "/sous2/c.txt", "c"));
        QVERIFY(Lien(dest + "/vide", dest + "/sous2"));          // a link where a folder goes
    } else if (cas == "dedans") {
        QVERIFY(Ecrire(dest + "/ancienne.txt", "old"));
    }

    const QStringList avant = Empreinte(m_dossier->path());
    TBilanVerification prevu;
    QStringList entreesPrevues, entreesCopie;
    const auto noter = [](QStringList &liste) {
        return [&liste](const TNonCopie &e) { liste << e.Chemin + u'|' + TexteGenre(e.Genre) + u'|' + e.Raison; };
    };
    VerifierArborescence(src, dest, TOptionsVerification(), prevu, noter(entreesPrevues));
    ComparerLignes(Empreinte(m_dossier->path()), avant);
    QCOMPARE(prevu.Copie.FichiersDejaAJour, 0);

    TBilanCopie copie;
    CopierArborescence(src, dest, copie, noter(entreesCopie));
    QCOMPARE(Compteurs(prevu.Copie), Compteurs(copie));
    // Each entry left out is announced as the copy then names it: path, kind, reason.
    entreesPrevues.sort();
    entreesCopie.sort();
    ComparerLignes(entreesPrevues, entreesCopie);
    QCOMPARE(entreesCopie.size(), copie.FichiersNonCopies + copie.DossiersNonCopies);
    // Every row holds something to copy, and the rows with obstacles some left out.
    QVERIFY(copie.FichiersCopies > 0 || cas == "meme");
    if (cas == "liens" || cas == "tube" || cas == "existante" || cas == "meme")
        QVERIFY(copie.FichiersNonCopies + copie.DossiersNonCopies > 0);
}

// Run as an unprivileged account, a file and a folder it may not read are left out
// by the copy, and announced so.
void TestVerification::illisiblesPourUnCompteOrdinaire()
{
    if (::geteuid() != 0)
        QSKIP("Needs root to make a tree and then give up its rights");
    const QString src = Chemin(QStringLiteral("src"));
    const QString dest = Chemin(QStringLiteral("dest"));
    QVERIFY(Ecrire(src + "/lisible.txt", "ok"));
    QVERIFY(Ecrire(src + "/secret.txt", "secret"));
    QVERIFY(Ecrire(src + "/prive/dedans.txt", "x"));
    QVERIFY(::chmod(QFile::encodeName(src + "/secret.txt").constData(), 0600) == 0);
    QVERIFY(::chmod(QFile::encodeName(src + "/prive").constData(), 0700) == 0);
    QVERIFY(QDir().mkpath(dest));
    QVERIFY(::chmod(QFile::encodeName(dest).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(m_dossier->path()).constData(), 0755) == 0);

    TBilanVerification prevu;
    TBilanCopie copie;
    {
        const TSansPrivileges personne;
        QVERIFY(personne.Valide());
        VerifierArborescence(src, dest, TOptionsVerification(), prevu);
        CopierArborescence(src, dest, copie);
    }
    QCOMPARE(::geteuid(), uid_t(0));

    QCOMPARE(Compteurs(prevu.Copie), Compteurs(copie));
    QCOMPARE(copie.FichiersCopies, 1);
    QCOMPARE(copie.FichiersNonCopies + copie.DossiersNonCopies, 2);
}

// With the options, files the copy would leave alone are not "à copier": those
// already identical, and those changed at the destination after the source.
void TestVerification::optionsDeLaCopie()
{
    const QString src = Chemin(QStringLiteral("src"));
    const QString dest = Chemin(QStringLiteral("dest"));
    QVERIFY(Ecrire(src + "/a.txt", QByteArray(3000, 'a')));
    QVERIFY(Ecrire(src + "/sous/b.txt", QByteArray(100, 'b')));
    QVERIFY(Ecrire(src + "/sous/c.txt", QByteArray(100, 'c')));
    TBilanCopie premiere;
    CopierArborescence(src, dest, premiere);
    QCOMPARE(premiere.FichiersCopies, 3);
    // b changes at the source; c is worked on at the destination afterwards.
    const QDateTime plusTard = QDateTime::currentDateTime().addSecs(60);
    QVERIFY(Ecrire(src + "/sous/b.txt", QByteArray(101, 'B')));
    QVERIFY(Ecrire(dest + "/sous/c.txt", QByteArray(50, 'C')));
    {
        QFile c(dest + "/sous/c.txt");
        QVERIFY(c.open(QIODevice::ReadWrite) && c.setFileTime(plusTard, QFileDevice::FileModificationTime));
    }

    TBilanVerification sans;
    VerifierArborescence(src, dest, TOptionsVerification(), sans);
    QCOMPARE(sans.Copie.FichiersCopies, 3);

    TBilanVerification identiques;
    VerifierArborescence(src, dest, {true, false}, identiques);
    QCOMPARE(identiques.Copie.FichiersDejaAJour, 1);
    QCOMPARE(identiques.Copie.FichiersCopies, 2);
    QCOMPARE(identiques.Copie.OctetsCopies, 201);

    TBilanVerification lesDeux;
    QStringList nommes;
    const auto noter = [&nommes](const TNonCopie &e) {
        nommes << e.Chemin + u'|' + TexteGenre(e.Genre) + u'|' + e.Raison;
    };
    VerifierArborescence(src, dest, {true, true}, lesDeux, noter);
    // The newer file kept is named, with its reason, by the check and by the copy alike.
    const QStringList plusRecent{src + "/sous/c.txt|fichier|plus récent à la destination"};
    QCOMPARE(nommes, plusRecent);
    nommes.clear();
    TBilanCopie copie;
    CopierArborescence(src, dest, copie, noter, {true, true});
    QCOMPARE(nommes, plusRecent);
    QCOMPARE(copie.FichiersPlusRecentsConserves, 1);
    QCOMPARE(copie.FichiersNonCopies, 0);
    QCOMPARE(lesDeux.Copie.FichiersDejaAJour, 1);
    QCOMPARE(lesDeux.Copie.FichiersPlusRecentsConserves, 1);
    QCOMPARE(lesDeux.Copie.FichiersCopies, 1);
    QCOMPARE(lesDeux.Copie.OctetsCopies, 101);
    QCOMPARE(lesDeux.Copie.DossiersCopies, 1);
}

// The school: COLLEGE / 6A, every user a kind of problem; the class's shared folder
// is missing and its destination template's written folder too. The check's journal line by line, nothing changed on
// disk, the host's memory untouched; then the copy of the same items has the
// refusals and the figures the check announced.
void TestVerification::journalDUneEcoleAProblemes()
{
    const QString racine = m_dossier->path();
    TEcoleTest ecole;
    PGroupeSecondaire classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    TElementsTransfert elements;
    const auto eleve = [&](const QByteArray &id, const QByteArray &nom, const QString &iaca) {
        elements.push_back({ecole.Eleve(classe, id, nom, "Eve"), nullptr});
        return iaca;
    };
    THoteTest hote;
    hote.IACA = {{"pret", "101"}, {"liens", "102"}, {"a/b", "103"}, {"chemin", "104"}, {"manque", "105"},
                 {"double", "106"}};
    hote.IACAAmbigus = {QStringLiteral("ambigu")};
    eleve("pret", "PRET", "101");
    eleve("absent", "ABSENT", "");
    eleve("ambigu", "AMBIGU", "");
    eleve("a/b", "NOM", "103");
    eleve("chemin", "CHEMIN", "104");
    eleve("manque", "MANQUE", "105");
    eleve("liens", "LIENS", "102");
    eleve("double", "DOUBLE", "106");
    elements.push_back({ecole.Eleve(classe, "double", "DOUBLE", "Autre"), nullptr});
    hote.IACA.insert(QStringLiteral("double"), QStringLiteral("106"));
    elements.push_back({nullptr, classe});

    const QString perso = racine + "/iaca/PERSO/E6A/";
    QVERIFY(Ecrire(perso + "101/cours.odt", QByteArray(1536, 'c')));
    QVERIFY(Ecrire(perso + "101/Images/photo.png", QByteArray(100, 'p')));
    QVERIFY(Ecrire(racine + "/vemra/COLLEGE/6A/pret/Documents/ancien.txt", "old"));
    QVERIFY(Ecrire(perso + "102/devoir.txt", QByteArray(2560, 'd')));
    QVERIFY(Lien(racine + "/ailleurs", perso + "102/raccourci"));
    QVERIFY(Tube(perso + "102/tube"));
    QVERIFY(Ecrire(racine + "/ailleurs/104/secret.txt", "secret"));
    QVERIFY(Lien(racine + "/ailleurs/104", perso + "104"));
    QVERIFY(Ecrire(perso + "106/x.txt", "x"));

    TParametresTransfert parametres;
    parametres.CheminSourceUtilisateurs = racine + "/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%";
    parametres.CheminDestUtilisateurs = racine + "/vemra/%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents";
    parametres.CheminSourceGroupes = racine + "/iaca/CLASSES/E%SECONDARY_GROUP%";
    parametres.CheminDestGroupes = racine + "/vemra/CLASSES/%SECONDARY_GROUP%";

    const QStringList avant = Empreinte(racine);
    QVERIFY(ExecuterTransfert(hote, parametres, TCommandeTransfert::Verification, elements));
    ComparerLignes(Empreinte(racine), avant);
    QCOMPARE(hote.NonCopies, QStringList());

    const QString bloc(100, u'#'), element(100, u'-');
    const auto info = [](const QString &id, const QString &nom, const QString &prenom = QStringLiteral("Eve")) {
        return QStringLiteral("[INFO] Vérification des données de M. %1 %2 (%3) du groupe secondaire 6A").arg(nom, prenom, id);
    };
    const QString vemra = racine + "/vemra/COLLEGE/6A/";
    const auto prevue = [](const QString &source, const QString &destination) {
        return "Copie prévue de \"" + source + "\" vers \"" + destination + "\"";
    };
    QStringList attendu{bloc,
                        "[WARNING] Le dossier \"" + racine + "/vemra/CLASSES/\" du modèle de chemin \"" +
                            parametres.CheminDestGroupes + "\" n'existe pas : la copie le créera (partage non monté ?)",
                        element,
                        info("pret", "PRET"),
                        "[INFO] Prêt : 1 dossier(s), 2 fichier(s), 2 Ko à copier",
                        prevue(perso + "101/", vemra + "pret/Documents/"),
                        "[INFO] Le dossier destination \"" + vemra +
                            "pret/Documents/\" existe déjà : son contenu sera "
                            "complété, les fichiers de même nom remplacés",
                        element,
                        info("absent", "ABSENT"),
                        "[WARNING] l'utilisateur ne figure pas dans la base IACA",
                        element,
                        info("ambigu", "AMBIGU"),
                        "[WARNING] l'utilisateur figure plusieurs fois dans la base IACA",
                        element,
                        info("a/b", "NOM"),
                        "[ERROR] Le nom \"a/b\" ne peut pas figurer dans un chemin !",
                        element,
                        info("chemin", "CHEMIN"),
                        "[ERROR] Le dossier \"" + perso + "104/\" passe par un lien symbolique !",
                        element,
                        info("manque", "MANQUE"),
                        "[ERROR] Le dossier source \"" + perso + "105/\" est introuvable !",
                        element,
                        info("liens", "LIENS"),
                        "[INFO] Prêt : 0 dossier(s), 1 fichier(s), 2 Ko à copier",
                        prevue(perso + "102/", vemra + "liens/Documents/"),
                        "[WARNING] 2 élément(s) ne seront pas copiés (liens, fichiers spéciaux, illisibles)",
                        element,
                        info("double", "DOUBLE"),
                        "[INFO] Prêt : 0 dossier(s), 1 fichier(s), 0 Ko à copier",
                        prevue(perso + "106/", vemra + "double/Documents/"),
                        element,
                        info("double", "DOUBLE", "Autre"),
                        "[ERROR] Le dossier destination \"" + vemra +
                            "double/Documents/\" a déjà reçu les données d'un autre utilisateur !",
                        element,
                        "[INFO] Vérification du dossier partagé du groupe secondaire 6A",
                        "[ERROR] Le dossier source \"" + racine + "/iaca/CLASSES/E6A/\" est introuvable !",
                        bloc};
    const QStorageInfo disque(racine);
    const QRegularExpression espace(
        QStringLiteral("^\\[INFO\\] Espace libre sur \"%1\" : (\\d+) Ko, 4 Ko nécessaires$")
            .arg(QRegularExpression::escape(disque.rootPath())));
    QVERIFY(hote.Lignes.size() > attendu.size());
    const auto trouve = espace.match(hote.Lignes.at(attendu.size()));
    QVERIFY2(trouve.hasMatch(), qPrintable(hote.Lignes.at(attendu.size())));
    attendu << hote.Lignes.at(attendu.size()) << bloc
            << "Vérification de 10 élément(s) terminée : 3 prêt(s), 4 Ko à copier"
            // Every warning line written: the missing destination folder, the users
            // not in the export or there twice, the entries that will not be copied.
            << "Il y a eu 4 avertissement(s)" << "Il y a eu 5 erreur(s)";
    ComparerLignes(hote.Lignes, attendu);

    // The copy of the same items: the refusals and figures the check announced, for
    // each item, and the same counts at the end.
    THoteTest copie;
    copie.IACA = hote.IACA;
    copie.IACAAmbigus = hote.IACAAmbigus;
    QVERIFY(ExecuterTransfert(copie, parametres, TCommandeTransfert::DonneesGroupeSecondaire, elements));
    const QMap<QString, TResume> prevus = Resumes(hote.Lignes);
    const QMap<QString, TResume> faits = Resumes(copie.Lignes);
    QCOMPARE(prevus.keys(), faits.keys());
    for (const QString &cle : prevus.keys()) {
        QCOMPARE(prevus[cle].Refus, faits[cle].Refus);
        QCOMPARE(prevus[cle].Chiffres, faits[cle].Chiffres);
    }
    // The same errors; the copy counts as warnings only the users it skipped (the
    // check also counts its lines about what the copy would create or leave out).
    QCOMPARE(copie.Lignes.mid(copie.Lignes.size() - 2),
             (QStringList{"Il y a eu 2 avertissement(s)", attendu.last()}));
    // What the check announced as not to be copied is what the copy then did not
    // copy, item by item, with the same reasons: the link and the pipe of "liens",
    // the folders refused.
    QCOMPARE(hote.NonCopiesPrevues.size(), 4);
    ComparerLignes(hote.NonCopiesPrevues, copie.NonCopies);
}

// A folder the host's memory gives to someone else is refused by the check as by a
// copy; the folders the check finds ready are not added to that memory.
void TestVerification::memoireDeLHoteSuivieEtIntacte()
{
    const QString racine = m_dossier->path();
    TEcoleTest ecole;
    PGroupeSecondaire classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    PUtilisateur jean = ecole.Eleve(classe, "jdupont", "DUPONT", "Jean");
    PUtilisateur julie = ecole.Eleve(classe, "jdupont", "DUPONT", "Julie");
    PUtilisateur luc = ecole.Eleve(classe, "lpetit", "PETIT", "Luc");
    QVERIFY(Ecrire(racine + "/iaca/1001/a.txt", "Jean"));
    QVERIFY(Ecrire(racine + "/iaca/1002/a.txt", "Julie"));
    QVERIFY(Ecrire(racine + "/iaca/1003/a.txt", "Luc"));
    TParametresTransfert parametres;
    parametres.CheminSourceUtilisateurs = racine + "/iaca/%IACA_USER_ID%";
    parametres.CheminDestUtilisateurs = racine + "/vemra/%USER_ID%";
    THoteTest hote;
    hote.IACA = {{"jdupont", "1001"}, {"lpetit", "1003"}};
    QVERIFY(ExecuterTransfert(hote, parametres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({jean})));

    hote.Lignes.clear();
    hote.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("1002"));
    QVERIFY(ExecuterTransfert(hote, parametres, TCommandeTransfert::Verification, ElementsUtilisateurs({julie, luc})));
    QVERIFY(hote.Lignes.contains("[ERROR] Le dossier destination \"" + racine +
                                 "/vemra/jdupont/\" a déjà reçu les données d'un autre utilisateur !"));
    QVERIFY(hote.Lignes.contains(QStringLiteral("[INFO] Prêt : 0 dossier(s), 1 fichier(s), 0 Ko à copier")));

    // Luc's folder, found ready, is still free for anyone after the check.
    const TProprietaireDossier autre{TProprietaireDossier::TSorte::Utilisateur, QStringLiteral("quelqu'un d'autre")};
    QVERIFY(!hote.Dossiers->AttribueAUnAutre(TRoleDossier::Destination, racine + "/vemra/lpetit/", nullptr, autre));
    QVERIFY(hote.Dossiers->AttribueAUnAutre(TRoleDossier::Destination, racine + "/vemra/jdupont/", nullptr, autre));
}

// The room a copy needs is what it writes: a sparse source file larger than the
// destination's free space needs its data alone. More to copy than the file
// system has room for makes the free-space line an error, counted.
void TestVerification::espaceInsuffisant()
{
    const QString racine = m_dossier->path();
    const QStorageInfo disque(racine);
    QVERIFY(disque.isValid());
    const qint64 taille = disque.bytesAvailable() + (qint64(1) << 30);
    {
        QFile creux(racine + "/iaca/6A/creux.img");
        QVERIFY(QDir().mkpath(racine + "/iaca/6A"));
        QVERIFY(creux.open(QIODevice::WriteOnly));
        QCOMPARE(creux.write(QByteArray(8192, 'c')), qint64(8192));
        if (!creux.resize(taille))
            QSKIP("This file system does not take a sparse file that large");
    }
    TEcoleTest ecole;
    PGroupeSecondaire classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    TParametresTransfert parametres;
    parametres.CheminSourceGroupes = racine + "/iaca/%SECONDARY_GROUP%";
    parametres.CheminDestGroupes = racine + "/vemra/%SECONDARY_GROUP%";
    const auto verifier = [&](const char *niveau, const QString &libres, int erreurs) {
        THoteTest hote;
        QVERIFY(ExecuterTransfert(hote, parametres, TCommandeTransfert::Verification, ElementsGroupes({classe})));
        const QRegularExpression espace(
            QStringLiteral("^\\[%1\\] Espace libre sur \"%2\" : (%3) Ko, 8 Ko nécessaires$")
                .arg(QLatin1String(niveau), QRegularExpression::escape(disque.rootPath()), libres));
        const QStringList fin = hote.Lignes.mid(hote.Lignes.size() - 5);
        QVERIFY2(espace.match(fin.at(0)).hasMatch(), qPrintable(fin.join(u'\n')));
        QCOMPARE(
            fin.mid(1),
            (QStringList{
                QString(100, u'#'),
                QStringLiteral("Vérification de 1 élément(s) terminée : 1 prêt(s), %1 Ko à copier").arg(EnKo(taille)),
                // The warning of the destination's written folder, which does not exist yet.
                "Il y a eu 1 avertissement(s)", QStringLiteral("Il y a eu %1 erreur(s)").arg(erreurs)}));
    };
    verifier("INFO", "\\d+", 0);
    {
        const TRemplacement presquePlein(CrochetEspaceLibre, [](const QString &) { return qint64(4096); });
        verifier("ERROR", "4", 1);
    }
    QVERIFY(!QFileInfo::exists(racine + "/vemra"));
}

// A check stopped after its first item says so, as a stopped copy does, and its
// closing lines still count every item there was.
void TestVerification::arretDemande()
{
    const QString racine = m_dossier->path();
    TEcoleTest ecole;
    PGroupePrimaire college = ecole.Primaire("COLLEGE");
    TElementsTransfert elements = ElementsGroupes({ecole.Classe(college, "6A"), ecole.Classe(college, "6B")});
    QVERIFY(Ecrire(racine + "/iaca/6A/a.txt", QByteArray(2048, 'a')));
    TParametresTransfert parametres;
    parametres.CheminSourceGroupes = racine + "/iaca/%SECONDARY_GROUP%";
    parametres.CheminDestGroupes = racine + "/vemra/%SECONDARY_GROUP%";
    THoteTest hote;
    hote.ArretALAvance = 1; // the stop button, pressed as the first item begins
    QVERIFY(ExecuterTransfert(hote, parametres, TCommandeTransfert::Verification, elements));

    const QString bloc(100, u'#');
    QStringList attendu{bloc,
                        "[WARNING] Le dossier \"" + racine + "/vemra/\" du modèle de chemin \"" +
                            parametres.CheminDestGroupes + "\" n'existe pas : la copie le créera (partage non monté ?)",
                        QString(100, u'-'),
                        "[INFO] Vérification du dossier partagé du groupe secondaire 6A",
                        "[INFO] Prêt : 0 dossier(s), 1 fichier(s), 2 Ko à copier",
                        "Copie prévue de \"" + racine + "/iaca/6A/\" vers \"" + racine + "/vemra/6A/\"",
                        "[WARNING] Vérification arrêtée à la demande : 1 élément(s) sur 2 traité(s)",
                        bloc};
    QCOMPARE(hote.Lignes.mid(0, attendu.size()), attendu);
    QVERIFY(hote.Lignes.at(attendu.size()).startsWith(QStringLiteral("[INFO] Espace libre sur ")));
    QCOMPARE(hote.Lignes.mid(attendu.size() + 1),
             (QStringList{bloc, "Vérification de 2 élément(s) terminée : 1 prêt(s), 2 Ko à copier",
                          "Il y a eu 2 avertissement(s)", "Il y a eu 0 erreur(s)"}));
}

// A school made by the school generator, its IACA storage written by the
// generator's writer: for every user, the check announces the refusal or the
// figures of the copy that follows, and the users left out of the export are the
// ones it warns of.
void TestVerification::ecoleGeneree()
{
    TOptionsEcole options;
    options.Graine = 7;
    options.NbGroupesPrimaires = 1;
    options.NbClasses = 2;
    options.NbUtilisateurs = 12;
    options.PourcentAbsents = 25;
    TEcoleTest ecole(ConstruireEcole(options));
    TOptionsFichiers fichiers;
    fichiers.ParUtilisateur = 2;
    fichiers.ParClasse = 0;
    fichiers.TailleMin = 0;
    fichiers.TailleMax = 3000;
    TBilanEcriture ecrits;
    ecole.EcrireStockageIACA(Chemin(QStringLiteral("iaca")), fichiers, options.Graine, ecrits);
    QCOMPARE(ecrits.Fichiers, 12 * 3); // two files and the hidden cache file of every pupil
    QStringList absents;
    for (const TUtilisateurEcole &u : ecole.Modele().Utilisateurs)
        if (!u.DansExport)
            absents << u.Identifiant;
    QVERIFY(!absents.isEmpty());
    QCOMPARE(ecole.IACA().size(), 12 - absents.size());

    TParametresTransfert parametres;
    parametres.CheminSourceUtilisateurs = Chemin(QStringLiteral("iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%"));
    parametres.CheminDestUtilisateurs = Chemin(QStringLiteral("vemra/%SECONDARY_GROUP%/%USER_ID%"));
    const TElementsTransfert elements = ecole.Utilisateurs(ecole.Primaires().front());
    QCOMPARE(int(elements.size()), 12);
    THoteTest verification;
    verification.IACA = ecole.IACA();
    QVERIFY(ExecuterTransfert(verification, parametres, TCommandeTransfert::Verification, elements));
    THoteTest copie;
    copie.IACA = ecole.IACA();
    QVERIFY(ExecuterTransfert(copie, parametres, TCommandeTransfert::DonneesGroupePrimaire, elements));

    const QMap<QString, TResume> prevus = Resumes(verification.Lignes);
    const QMap<QString, TResume> faits = Resumes(copie.Lignes);
    QCOMPARE(prevus.size(), 12);
    QCOMPARE(prevus.keys(), faits.keys());
    QStringList avertis;
    for (const QString &cle : prevus.keys()) {
        QCOMPARE(prevus[cle].Refus, faits[cle].Refus);
        QCOMPARE(prevus[cle].Chiffres, faits[cle].Chiffres);
        if (prevus[cle].Refus == Absent() + u'\n')
            avertis << cle.section(u'(', 1).section(u')', 0, 0);
        else // found in its class's IACA folder: its three files copied
            QVERIFY2(faits[cle].Refus.isEmpty() && faits[cle].Chiffres.value(1) == 3, qPrintable(cle));
    }
    avertis.sort();
    absents.sort();
    QCOMPARE(avertis, absents);
}

QTEST_GUILESS_MAIN(TestVerification)
#include "test_verification.moc"
