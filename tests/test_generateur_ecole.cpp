// The school generator (tools/ecole): same seed, same bytes; a user base, an export
// and a storage tree that agree; a Tramelo.XML that the program reads and that
// leads into the generated trees; no file ever replaced.

#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "fondations/CodePageAnsi.h"
#include "source/Utils.h"
#include "support/Fichiers.h"
#include "support/Remplacements.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#ifndef GENERATEUR_ECOLE
#error "GENERATEUR_ECOLE (path of the generator) comes from tools/ecole/CMakeLists.txt"
#endif

namespace {

using Support::TRemplacement;

// A tiny school: 2 primary groups, 3 classes, 12 users of whom 3 are left out of
// the export, 2 files per user and 1 per class, of 0 to 300 bytes.
const QStringList PetiteEcole = {"--primary-groups", "2", "--classes", "3", "--users", "12",
                                 "--missing-percent", "25", "--files-per-user", "2", "--files-per-class", "1",
                                 "--min-size", "0", "--max-size", "300"};

// Code stays -1 after a timeout or a crash, so a failed run never matches a real exit code.
struct TResultat {
    int Code = -1;
    QString Erreurs;
};

// Waits at most 60 seconds; on timeout the default result is returned, with no error text.
TResultat Generer(const QStringList &arguments)
{
    QProcess processus;
    processus.start(QStringLiteral(GENERATEUR_ECOLE), arguments);
    if (!processus.waitForFinished(60000))
        return {};
    // exitCode is used only for a normal exit, and any other exit gives -1 with the collected
    // stderr.
    return {processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1,
            QString::fromUtf8(processus.readAllStandardError())};
}

// Returns an empty text on success, so tests can QCOMPARE it with QString() and print the code and
// stderr on failure.
QString GenererEcole(const QString &dossier, const QString &graine)
{
    const TResultat resultat = Generer(QStringList{"--out", dossier, "--seed", graine} + PetiteEcole);
    return resultat.Code == 0 ? QString() : QStringLiteral("code %1 : %2").arg(resultat.Code).arg(resultat.Erreurs);
}

// Every file and folder under dossier (hidden ones too), by relative path, with the
// contents of files; the folder's own path in Tramelo.XML is replaced by a mark.
QMap<QString, QByteArray> Contenu(const QString &dossier)
{
    QMap<QString, QByteArray> contenu = Support::Instantane(dossier);
    for (QByteArray &octets : contenu)
        octets.replace(QDir(dossier).absolutePath().toUtf8(), "<sortie>");
    return contenu;
}

// One user as read from the base, with the names of the primary group and class that enclose it.
struct TUtilisateurBase {
    QString GroupePrimaire, Classe, UserId, Titre, Nom, Prenom, Naissance;
};

// The user base read with Qt's own XML reader, independently of the program's.
QList<TUtilisateurBase> LireBase(const QString &fichier, QString &erreur)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly)) {
        erreur = f.errorString();
        return {};
    }
    // The stack of open element names tells a group's Name from a user's; group names are
    // remembered and copied into each user started under them.
    QXmlStreamReader xml(&f);
    QList<TUtilisateurBase> utilisateurs;
    QStringList chemin;   // names of the open elements
    QString groupePrimaire, classe;
    TUtilisateurBase courant;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            chemin << xml.name().toString();
            // A new User starts from the current group names, so a User before any group gets
            // empty ones.
            if (xml.name() == u"User")
                courant = {groupePrimaire, classe, {}, {}, {}, {}, {}};
        } else if (xml.isEndElement()) {
            if (xml.name() == u"User")
                utilisateurs << courant;
            // Every end element pops its name, after the User check has used it.
            chemin.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace() && !chemin.isEmpty()) {
            // The parent is the element directly above the one holding the text, or empty at the
            // top level.
            const QString parent = chemin.size() >= 2 ? chemin[chemin.size() - 2] : QString();
            const QString texte = xml.text().toString();
            if (chemin.last() == u"Name" && parent == u"PrimaryGroup")
                groupePrimaire = texte;
            else if (chemin.last() == u"Name" && parent == u"SecondaryGroup")
                classe = texte;
            else if (parent == u"User") {
                // Maps child element names to fields; value() gives null for other children, so
                // those are ignored.
                const QMap<QString, QString *> champs = {{"UserId", &courant.UserId}, {"Title", &courant.Titre},
                                                         {"Name", &courant.Nom}, {"FirstName", &courant.Prenom},
                                                         {"Birthdate", &courant.Naissance}};
                if (QString *champ = champs.value(chemin.last()))
                    *champ = texte;
            }
        }
    }
    // On a parse error the users read so far are still returned with erreur set; a file that
    // cannot be opened returns none.
    if (xml.hasError())
        erreur = xml.errorString();
    return utilisateurs;
}

// The export is read through the ANSI code page and must end with CR LF; otherwise one marker line
// is returned so the comparisons fail visibly.
QStringList LignesExport(const QString &fichier)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString texte = CodePageAnsi::VersUnicode(f.readAll());
    if (!texte.endsWith(QStringLiteral("\r\n")))
        return {QStringLiteral("<no final CR LF>")};
    // Drops the final CR LF so that split leaves no empty last line.
    texte.chop(2);
    return texte.split(QStringLiteral("\r\n"));
}

// What the identifier lookup compares on the export's side, default field order.
QString CleLigne(const QString &ligne)
{
    const auto champ = [&ligne](int n) { return ExtraireChamp(ligne, u';', n); };
    // Fields count from 1 as in the header: 5 is the class, 3 the last name, 2 the first name
    // reduced to its first word, 7 the birth date.
    return MajusculesAscii(QStringList{champ(5), champ(3), PremierMot(champ(2)), champ(7)}.join(u'\n'));
}

QString CleUtilisateur(const TUtilisateurBase &u)
{
    // Same fields in the same order as CleLigne, joined and upper-cased the same way, so a base
    // user matches an export line when the keys are equal.
    return MajusculesAscii(QStringList{u.Classe, u.Nom, u.Prenom, u.Naissance}.join(u'\n'));
}

// Counts files, hidden ones included, in every subfolder; folders themselves are not counted.
int NombreFichiers(const QString &dossier)
{
    int nombre = 0;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++nombre;
    }
    return nombre;
}

} // namespace

class TestGenerateurEcole : public QObject
{
    Q_OBJECT

private slots:
    // Two runs with seed 42 must give identical trees, and a third with seed 43 must give another
    // base.
    void memeGraineMemesOctets()
    {
        QTemporaryDir a, b, c;
        QVERIFY(a.isValid() && b.isValid() && c.isValid());
        QCOMPARE(GenererEcole(a.path(), "42"), QString());
        QCOMPARE(GenererEcole(b.path(), "42"), QString());
        QCOMPARE(GenererEcole(c.path(), "43"), QString());

        const auto contenuA = Contenu(a.path());
        // "IACA/PERSO" is a key, so folders appear in the snapshot as well as files.
        QVERIFY(contenuA.contains("BaseVemra.xml"));
        QVERIFY(contenuA.contains("IACA/PERSO"));
        // The keys are compared first so that a missing or extra entry is reported before the full
        // comparison.
        QCOMPARE(contenuA.keys(), Contenu(b.path()).keys());
        QVERIFY(contenuA == Contenu(b.path()));
        // The seed is used: another one gives another base.
        QVERIFY(contenuA.value("BaseVemra.xml") != Contenu(c.path()).value("BaseVemra.xml"));
    }

    void baseExportEtArborescenceConcordent()
    {
        QTemporaryDir sortie;
        QVERIFY(sortie.isValid());
        QCOMPARE(GenererEcole(sortie.path(), "7"), QString());

        QString erreur;
        const auto base = LireBase(sortie.filePath("BaseVemra.xml"), erreur);
        QCOMPARE(erreur, QString());
        QCOMPARE(base.size(), 12);
        QSet<QString> groupesPrimaires, classes, identifiants;
        QHash<QString, int> parCle;
        bool femme = false;
        for (const auto &u : base) {
            groupesPrimaires << u.GroupePrimaire;
            classes << u.Classe;
            identifiants << u.UserId;
            // Counts users per key; a key shared by two users would make an export line ambiguous.
            ++parCle[CleUtilisateur(u)];
            femme = femme || u.Titre == u"Mme";
            QVERIFY2(!u.UserId.isEmpty() && u.UserId.size() <= 20, qPrintable(u.UserId));
            QVERIFY2(!u.Prenom.contains(u' '), qPrintable(u.Prenom));
        }
        QCOMPARE(groupesPrimaires, (QSet<QString>{"Collège", "Lycée"}));
        QCOMPARE(classes.size(), 3);
        QCOMPARE(identifiants.size(), 12);
        QVERIFY(femme);
        // Passed-over sections must not rename a class: no class is named after one.
        for (const QString &classe : classes)
            QVERIFY2(!classe.contains(u' '), qPrintable(classe));

        const QStringList lignes = LignesExport(sortie.filePath("ExportIACA.csv"));
        QCOMPARE(lignes.value(0), QStringLiteral("Identifiant;Prénom;Nom;Sexe;Classe;Profil;Date de naissance"));
        // Header plus the 12 users minus the 3 left out (25 percent of 12).
        QCOMPARE(lignes.size(), 1 + 12 - 3);
        QSet<QString> dejaVus;
        for (const QString &ligne : lignes.mid(1)) {
            QCOMPARE(NombreChamps(ligne, u';'), 7);
            QCOMPARE(ExtraireChamp(ligne, u';', 6), QStringLiteral("Élève"));
            // Exactly one user of the base answers to the line, and no other line.
            QVERIFY2(parCle.value(CleLigne(ligne)) == 1, qPrintable(ligne));
            // The same key twice in the export would fail here.
            QVERIFY2(!dejaVus.contains(CleLigne(ligne)), qPrintable(ligne));
            dejaVus << CleLigne(ligne);
            // Their personal folder, with its hidden file and the two files.
            const QString dossier = sortie.filePath(
                QStringLiteral("IACA/PERSO/E%1/%2").arg(ExtraireChamp(ligne, u';', 5), ExtraireChamp(ligne, u';', 1)));
            // The folder is E followed by the class field, then the IACA id field.
            QVERIFY2(QFileInfo(dossier + "/.cache").isFile(), qPrintable(dossier));
            // Three files: the hidden .cache and the two files per user.
            QCOMPARE(NombreFichiers(dossier), 3);
        }
        // Users left out of the export keep a personal folder all the same.
        QCOMPARE(QDir(sortie.filePath("IACA/PERSO")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
        // PERSO holds one E folder per class, three in all; summed over the classes, the personal
        // folders count all 12 users.
        int dossiersPersonnels = 0;
        for (const QString &classe : classes) {
            // Each class folder holds the one file per class.
            QCOMPARE(NombreFichiers(sortie.filePath("IACA/CLASSES/E" + classe)), 1);
            dossiersPersonnels += int(QDir(sortie.filePath("IACA/PERSO/E" + classe))
                                          .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                          .size());
        }
        QCOMPARE(dossiersPersonnels, 12);

        QDirIterator it(sortie.filePath("IACA"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // Every file under IACA respects --max-size 300.
            QVERIFY2(it.fileInfo().size() <= 300, qPrintable(it.filePath()));
        }
    }

    void configurationMeneAuxArborescences()
    {
        QTemporaryDir sortie;
        QVERIFY(sortie.isValid());
        QCOMPARE(GenererEcole(sortie.path(), "7"), QString());
        QFile fichier(sortie.filePath("Tramelo.XML"));
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        const QByteArray octets = fichier.readAll();
        // 19 CR LF sequences, and the declaration line itself ends with CR LF.
        QCOMPARE(octets.count("\r\n"), 19);
        QVERIFY(octets.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));

        {
            // Only InitialiserReglages runs while the replacement imposes the output folder as the
            // program folder.
            const TRemplacement dossierProgramme(DossierProgrammeImpose, sortie.path());
            InitialiserReglages();
        }
        LireConfiguration();
        const QString racine = QDir(sortie.path()).absolutePath();
        QCOMPARE(FichierBaseUtilisateurs, racine + "/BaseVemra.xml");
        QCOMPARE(FichierSourceCSV, racine + "/ExportIACA.csv");
        // The destination templates are absolute under the output folder and keep their
        // placeholders for expansion.
        QCOMPARE(CheminDestUtilisateurs, racine + "/VemraData/%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents");
        QCOMPARE(CheminDestGroupes, racine + "/VemraData/CLASSES/%SECONDARY_GROUP%/Espace d'échange");
        // The field order uses the same field numbers as CleLigne, plus 1 for the id.
        QCOMPARE(IndexSeparateur, 0);
        QCOMPARE(OrdreChamps, QStringLiteral("5;3;2;1;7"));
        QVERIFY(QFileInfo(racine + "/VemraData").isDir());

        // The source templates lead to the folders of an exported user and its class.
        const QString ligne = LignesExport(FichierSourceCSV).value(1);
        const QString classe = ExtraireChamp(ligne, u';', 5);
        QString sourceUtilisateur = CheminSourceUtilisateurs;
        // The templates are expanded by hand with case-sensitive replace, not through
        // DevelopperGabarit.
        sourceUtilisateur.replace("%IACA_USER_ID%", ExtraireChamp(ligne, u';', 1)).replace("%SECONDARY_GROUP%", classe);
        QVERIFY2(QFileInfo(sourceUtilisateur).isDir(), qPrintable(sourceUtilisateur));
        QString sourceClasse = CheminSourceGroupes;
        sourceClasse.replace("%SECONDARY_GROUP%", classe);
        QVERIFY2(QFileInfo(sourceClasse).isDir(), qPrintable(sourceClasse));
    }

    void arborescenceSimple()
    {
        QTemporaryDir sortie;
        QVERIFY(sortie.isValid());
        // "2K" is read as 2048 bytes, which is the upper bound checked below.
        const TResultat resultat = Generer({"--out", sortie.path(), "--tree-only", "--folders", "3", "--files", "10",
                                            "--min-size", "5", "--max-size", "2K"});
        QCOMPARE(resultat.Code, 0);
        const QStringList dossiers = QDir(sortie.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(dossiers, (QStringList{"Dossier 1", "Dossier 2", "Dossier 3"}));
        // The 10 files spread over 3 folders as 4, 3 and 3, with the remainder going to the first.
        QCOMPARE(NombreFichiers(sortie.filePath("Dossier 1")), 4);
        QCOMPARE(NombreFichiers(sortie.filePath("Dossier 3")), 3);
        QDirIterator it(sortie.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            QVERIFY(it.fileInfo().size() >= 5 && it.fileInfo().size() <= 2048);
        }
    }

    void parties_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("base") << QStringList{"--only-base"} << QStringList{"BaseVemra.xml"};
        QTest::newRow("export") << QStringList{"--only-export"} << QStringList{"ExportIACA.csv"};
        QTest::newRow("les deux") << QStringList{"--only-base", "--only-export"}
                                  << QStringList{"BaseVemra.xml", "ExportIACA.csv"};
    }

    // A part written alone is the same as in a whole school of the same seed.
    void parties()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, attendus);
        QTemporaryDir partie, complete;
        QVERIFY(partie.isValid() && complete.isValid());
        // The same seed and school options as the complete run, plus the only- options.
        QCOMPARE(Generer(QStringList{"--out", partie.path(), "--seed", "5"} + PetiteEcole + options).Code, 0);
        QCOMPARE(GenererEcole(complete.path(), "5"), QString());
        // entryList sorts by name, so the order matches "attendus".
        QCOMPARE(QDir(partie.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), attendus);
        const auto contenuPartie = Contenu(partie.path());
        const auto contenuComplet = Contenu(complete.path());
        for (const QString &nom : attendus)
            QVERIFY2(contenuPartie.value(nom) == contenuComplet.value(nom), qPrintable(nom));
    }

    // The file exists beforehand with known content; the generator must exit with code 1, name the
    // file and leave it unchanged.
    void existantJamaisRemplace()
    {
        QTemporaryDir sortie;
        QVERIFY(sortie.isValid());
        QFile base(sortie.filePath("BaseVemra.xml"));
        QVERIFY(base.open(QIODevice::WriteOnly));
        base.write("à garder");
        base.close();

        const TResultat resultat = Generer(QStringList{"--out", sortie.path()} + PetiteEcole);
        QCOMPARE(resultat.Code, 1);
        QVERIFY2(resultat.Erreurs.contains("BaseVemra.xml"), qPrintable(resultat.Erreurs));
        QVERIFY(base.open(QIODevice::ReadOnly));
        QCOMPARE(base.readAll(), QByteArray("à garder"));
    }

    void optionsRefusees_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("motif");
        QTest::newRow("sans dossier") << QStringList{"--users", "3"} << "--out";
        QTest::newRow("tailles inversées") << QStringList{"--min-size", "10", "--max-size", "5"} << "--min-size";
        QTest::newRow("taille illisible") << QStringList{"--max-size", "3X"} << "--max-size";
        QTest::newRow("moins de classes que de groupes") << QStringList{"--classes", "1", "--primary-groups", "2"}
                                                         << "classe";
        QTest::newRow("utilisateurs négatifs") << QStringList{"--users", "-1"} << "--users";
        QTest::newRow("pourcentage") << QStringList{"--missing-percent", "101"} << "--missing-percent";
        QTest::newRow("arbre et base") << QStringList{"--tree-only", "--only-base"} << "--tree-only";
    }

    // A bad option writes nothing and says what is wrong.
    void optionsRefusees()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, motif);
        QTemporaryDir sortie;
        QVERIFY(sortie.isValid());
        const QString dossier = sortie.filePath("ecole");
        QStringList arguments = options;
        // The row testing a missing --out gets no output folder; every other row gets one, and
        // that folder must not be created.
        if (motif != "--out")
            arguments << "--out" << dossier;
        const TResultat resultat = Generer(arguments);
        QCOMPARE(resultat.Code, 1);
        QVERIFY2(resultat.Erreurs.contains(motif), qPrintable(resultat.Erreurs));
        // The rejected options leave nothing behind: not even the output folder itself is created.
        QVERIFY(!QFileInfo::exists(dossier));
    }
};

// QTEST_MAIN provides main, and the moc include is needed for the Q_OBJECT class defined in this
// .cpp.
QTEST_MAIN(TestGenerateurEcole)
#include "test_generateur_ecole.moc"
