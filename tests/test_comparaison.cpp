// The comparison of a destination with its source: a table of trees that differ in
// one way each (or not at all), held against what diff -r says of the same pair;
// the command's journal, register and counts over a small school; and hostile
// trees, a pupil's folder swapped for a link in the middle of the comparison
// among them, that must lead nowhere outside. Nothing is ever written.

#include "accounts/TypesAppli.h"
#include "transfer/AppelsFichiersNatifs.h"
#include "transfer/ComparaisonArborescence.h"
#include "transfer/Transferts.h"
#include "support/EcoleTest.h"
#include "support/Fichiers.h"
#include "support/HoteTest.h"
#include "support/Journaux.h"
#include "support/Remplacements.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <memory>

using namespace Support;

namespace {

// The counters as one text, in the order of the journal's lines.
QString Compteurs(const TBilanComparaison &bilan)
{
    // For the identical row this gives "I=3 D=0 A=0 P=0 S=0 N=0 E=0": a.txt, sous/b.txt and
    // sous/profond/c.txt alike.
    return QStringLiteral("I=%1 D=%2 A=%3 P=%4 S=%5 N=%6 E=%7")
        .arg(bilan.Identiques)
        .arg(bilan.Differents)
        .arg(bilan.Absents)
        .arg(bilan.PlusRecents)
        .arg(bilan.SeulementDestination)
        .arg(bilan.NonCopiables)
        .arg(bilan.Illisibles);
}

// Whether diff -r, links not followed, finds the two trees alike.
bool DiffIdentiques(const QString &a, const QString &b)
{
    QProcess diff;
    // --no-dereference makes diff compare a link as a link, so the row with a link to an identical
    // folder outside is not seen as alike by diff.
    diff.start(QStringLiteral("diff"), {QStringLiteral("-r"), QStringLiteral("--no-dereference"), a, b});
    diff.waitForFinished(60000);
    // diff exits 0 when the trees are alike, 1 when they differ and 2 on trouble; a crash counts
    // as not alike too.
    return diff.exitStatus() == QProcess::NormalExit && diff.exitCode() == 0;
}

// The destination file takes the source's time of last change.
bool MemeDate(const QString &source, const QString &destination)
{
    // Copies the source's access and change times onto the destination, so a rewritten file keeps
    // the source's time and only its size or content tells it apart.
    struct stat etat;
    if (::stat(QFile::encodeName(source).constData(), &etat) != 0)
        return false;
    const struct timespec temps[2] = {etat.st_atim, etat.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(destination).constData(), temps, 0) == 0;
}

bool CopieExacte(const QString &source, const QString &destination)
{
    // cp -a keeps modes, times and links, so the copy starts alike in every way the comparison
    // checks; execute gives 0 only for a normal exit with status 0.
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), source, destination}) == 0;
}

} // namespace

class TestComparaison : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void uneDifferenceDeChaqueSorte_data();
    void uneDifferenceDeChaqueSorte();
    void commandeSurUneClasse();
    void dossierRemplaceParUnLienPendantLaComparaison();

private:
    QString Chemin(const QString &relatif) const { return m_dossier->path() + u'/' + relatif; }
    // A fresh temporary folder made by init; every tree, the outside one included, lives under it,
    // so the fingerprints cover all of them.
    std::unique_ptr<QTemporaryDir> m_dossier;
};

void TestComparaison::init()
{
    // init runs before each row, so each row starts from empty folders; the umask set just after
    // fixes the permission bits of new files, which the permission row then changes.
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
    ::umask(022);
}

void TestComparaison::uneDifferenceDeChaqueSorte_data()
{
    QTest::addColumn<QString>("cas");
    QTest::addColumn<bool>("contenu");
    QTest::addColumn<QString>("compteurs");
    QTest::addColumn<QStringList>("entrees"); // "path|reason", sorted
    QTest::addColumn<bool>("diffIdentiques");

    // Three files alike and nothing reported; diff agrees.
    QTest::newRow("identical") << "aucune" << true << "I=3 D=0 A=0 P=0 S=0 N=0 E=0" << QStringList() << true;
    QTest::newRow("file missing") << "absent" << false << "I=2 D=0 A=1 P=0 S=0 N=0 E=0"
                                  << QStringList{"sous/b.txt|absent à la destination"} << false;
    QTest::newRow("folder missing") << "dossierAbsent" << false << "I=1 D=0 A=2 P=0 S=0 N=0 E=0"
                                    << QStringList{"sous/b.txt|absent à la destination",
                                                   "sous/profond/c.txt|absent à la destination"}
                                    << false;
    QTest::newRow("other size") << "taille" << false << "I=2 D=1 A=0 P=0 S=0 N=0 E=0"
                                << QStringList{"sous/b.txt|taille différente"} << false;
    // The older time alone makes a.txt differ, while diff, which looks at content, still finds the
    // trees alike.
    QTest::newRow("older time, same content") << "date" << false << "I=2 D=1 A=0 P=0 S=0 N=0 E=0"
                                              << QStringList{"a.txt|date différente"} << true;
    // A destination newer than its source goes to the P counter, not to D.
    QTest::newRow("newer at the destination") << "plusRecent" << false << "I=2 D=0 A=0 P=1 S=0 N=0 E=0"
                                              << QStringList{"a.txt|plus récent à la destination"} << true;
    QTest::newRow("permission bits") << "droits" << false << "I=2 D=1 A=0 P=0 S=0 N=0 E=0"
                                     << QStringList{"a.txt|droits différents"} << true;
    // The same change with contents off: equal size and time make a.txt count as identical, and
    // nothing is reported.
    QTest::newRow("content, same size and time, not read") << "contenu" << false << "I=3 D=0 A=0 P=0 S=0 N=0 E=0"
                                                           << QStringList() << false;
    // With contents read the same a.txt differs, and the reason names the content.
    QTest::newRow("content, same size and time, read") << "contenu" << true << "I=2 D=1 A=0 P=0 S=0 N=0 E=0"
                                                       << QStringList{"a.txt|contenu différent"} << false;
    QTest::newRow("file only at the destination") << "seulementDestination" << false
                                                  << "I=3 D=0 A=0 P=0 S=1 N=0 E=0"
                                                  << QStringList{"sous/z.txt|seulement à la destination"} << false;
    QTest::newRow("folder only at the destination") << "dossierSeulementDestination" << false
                                                    << "I=3 D=0 A=0 P=0 S=2 N=0 E=0"
                                                    << QStringList{"neuf/x.txt|seulement à la destination",
                                                                   "neuf/y/z.txt|seulement à la destination"}
                                                    << false;
    // Entries that cannot be copied go to N with their reason, while the three ordinary files
    // still count as identical.
    QTest::newRow("link in the source") << "lienSource" << true << "I=3 D=0 A=0 P=0 S=0 N=1 E=0"
                                        << QStringList{"lien|lien symbolique"} << false;
    QTest::newRow("pipe in the source") << "tubeSource" << true << "I=3 D=0 A=0 P=0 S=0 N=1 E=0"
                                        << QStringList{"sous/tube|fichier spécial"} << false;
    // A link in a file's place at the destination counts as different, not as non-copiable, even
    // though it points to the source's own a.txt.
    QTest::newRow("link in a file's place at the destination")
        << "lienDestination" << true << "I=2 D=1 A=0 P=0 S=0 N=0 E=0" << QStringList{"a.txt|lien symbolique"}
        << false;
    QTest::newRow("folder in a file's place") << "dossierALaPlace" << false << "I=2 D=1 A=0 P=0 S=0 N=0 E=0"
                                              << QStringList{"a.txt|type différent"} << false;
    // A file where the folder was: the folder counts once as of another type, and each source file
    // under it counts as absent.
    QTest::newRow("file in a folder's place") << "fichierALaPlace" << false << "I=1 D=1 A=2 P=0 S=0 N=0 E=0"
                                              << QStringList{"sous/b.txt|absent à la destination",
                                                             "sous/profond/c.txt|absent à la destination",
                                                             "sous|type différent"}
                                              << false;
    // The same files, outside, behind a link in the folder's place: never followed.
    QTest::newRow("link to an identical folder outside") << "lienVersAilleurs" << true
                                                         << "I=1 D=1 A=2 P=0 S=0 N=0 E=0"
                                                         << QStringList{"sous/b.txt|absent à la destination",
                                                                        "sous/profond/c.txt|absent à la destination",
                                                                        "sous|lien symbolique"}
                                                         << false;
}

// <tmp>/src, its exact copy <tmp>/dest made by cp -a, then the row's one change.
void TestComparaison::uneDifferenceDeChaqueSorte()
{
    QFETCH(QString, cas);
    QFETCH(bool, contenu);
    QFETCH(QString, compteurs);
    QFETCH(QStringList, entrees);
    QFETCH(bool, diffIdentiques);

    const QString src = Chemin("src"), dest = Chemin("dest");
    QVERIFY(Ecrire(src + "/a.txt", "alpha"));
    QVERIFY(Ecrire(src + "/sous/b.txt", "beta"));
    QVERIFY(Ecrire(src + "/sous/profond/c.txt", "gamma"));
    QVERIFY(CopieExacte(src, dest));
    // diff confirms the copy before the row's change, so every difference found below comes only
    // from that change.
    QVERIFY(DiffIdentiques(src, dest));

    // Encoded name of the destination's a.txt, for the chmod of the permission case.
    const QByteArray a = QFile::encodeName(dest + "/a.txt");
    if (cas == "absent") {
        QVERIFY(QFile::remove(dest + "/sous/b.txt"));
    } else if (cas == "dossierAbsent") {
        QVERIFY(QDir(dest + "/sous").removeRecursively());
    } else if (cas == "taille") {
        // One byte longer, then given the source's times, so size alone differs.
        QVERIFY(Ecrire(dest + "/sous/b.txt", "betas"));
        QVERIFY(MemeDate(src + "/sous/b.txt", dest + "/sous/b.txt"));
    } else if (cas == "date") {
        // A fixed time older than the source's, so only the date differs.
        QVERIFY(DonnerDate(dest + "/a.txt", 1000000000, 0));
    } else if (cas == "plusRecent") {
        // An hour ahead of now makes the destination newer than its source.
        QVERIFY(DonnerDate(dest + "/a.txt", std::time(nullptr) + 3600, 0));
    } else if (cas == "droits") {
        QCOMPARE(::chmod(a.constData(), 0600), 0);
    } else if (cas == "contenu") {
        // Same length as "alpha" and the source's times, so only reading the content can find the
        // change.
        QVERIFY(Ecrire(dest + "/a.txt", "alphX"));
        QVERIFY(MemeDate(src + "/a.txt", dest + "/a.txt"));
    } else if (cas == "seulementDestination") {
        QVERIFY(Ecrire(dest + "/sous/z.txt", "z"));
    } else if (cas == "dossierSeulementDestination") {
        QVERIFY(Ecrire(dest + "/neuf/x.txt", "x"));
        QVERIFY(Ecrire(dest + "/neuf/y/z.txt", "z"));
    } else if (cas == "lienSource") {
        QVERIFY(Lien(src + "/a.txt", src + "/lien"));
    } else if (cas == "tubeSource") {
        QVERIFY(Tube(src + "/sous/tube"));
    } else if (cas == "lienDestination") {
        QVERIFY(QFile::remove(dest + "/a.txt"));
        QVERIFY(Lien(src + "/a.txt", dest + "/a.txt"));
    } else if (cas == "dossierALaPlace") {
        QVERIFY(QFile::remove(dest + "/a.txt"));
        QVERIFY(QDir().mkpath(dest + "/a.txt"));
    } else if (cas == "fichierALaPlace") {
        QVERIFY(QDir(dest + "/sous").removeRecursively());
        QVERIFY(Ecrire(dest + "/sous", "x"));
    } else if (cas == "lienVersAilleurs") {
        QVERIFY(QDir().mkpath(Chemin("ailleurs")));
        // The destination's sous moves to <tmp>/ailleurs with its identical files, and a link to
        // it takes its name; the comparison must not follow it.
        QVERIFY(QDir().rename(dest + "/sous", Chemin("ailleurs/sous")));
        QVERIFY(Lien(Chemin("ailleurs/sous"), dest + "/sous"));
    }
    // What diff -r says of the pair: content and names alone.
    QCOMPARE(DiffIdentiques(src, dest), diffIdentiques);

    // Fingerprint of the whole temporary folder, ailleurs included, taken before the comparison.
    const QStringList avant = Empreinte(m_dossier->path());
    TOptionsComparaison options;
    options.Contenu = contenu;
    // Contents are read on workers of the comparison's own.
    options.Travailleurs = 4;
    TBilanComparaison bilan;
    QStringList trouvees;
    // Each entry the comparison reports comes back through the callback as "path|reason".
    ComparerArborescence(src, dest, options, bilan,
                         [&](const TNonCopie &entree) { trouvees << entree.Chemin + u'|' + entree.Raison; });
    QCOMPARE(Compteurs(bilan), compteurs);
    // Sorted to match the table's rows, which list their entries sorted.
    trouvees.sort();
    QCOMPARE(trouvees, entrees);
    // Differences() is zero exactly when nothing was reported, or in the two source rows where
    // only non-copiable entries were: N is not counted as a difference.
    QCOMPARE(bilan.Differences() == 0, entrees.isEmpty() || cas.endsWith(QLatin1String("Source")));
    // Nothing changed on either side, nor outside.
    ComparerLignes(Empreinte(m_dossier->path()), avant);
}

// Through the command, over a class: a pupil whose copy is whole, one whose copy
// lost a file, one never copied, and the class's shared folder.
void TestComparaison::commandeSurUneClasse()
{
    const QString racine = m_dossier->path();
    TEcoleTest ecole;
    PGroupeSecondaire classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    // Four items: three pupils, each paired with a null group, then the class alone.
    TElementsTransfert elements{{ecole.Eleve(classe, "entier", "ENTIER", "Eve"), nullptr},
                                {ecole.Eleve(classe, "incomplet", "INCOMPLET", "Eve"), nullptr},
                                {ecole.Eleve(classe, "jamais", "JAMAIS", "Eve"), nullptr},
                                {nullptr, classe}};
    THoteTest hote;
    // Login to number, which fills %IACA_USER_ID% in the source path: entier reads from
    // PERSO/E6A/101.
    hote.IACA = {{"entier", "101"}, {"incomplet", "102"}, {"jamais", "103"}};
    const QString perso = racine + "/iaca/PERSO/E6A/", vemra = racine + "/vemra/COLLEGE/6A/";
    QVERIFY(Ecrire(perso + "101/cours.odt", QByteArray(1536, 'c')));
    QVERIFY(Ecrire(perso + "102/devoir.txt", "devoir"));
    QVERIFY(Ecrire(perso + "102/Images/photo.png", "png"));
    // jamais has a source folder, but no destination is ever made for it.
    QVERIFY(Ecrire(perso + "103/x.txt", "x"));
    QVERIFY(Ecrire(racine + "/iaca/CLASSES/E6A/commun.txt", "commun"));
    QVERIFY(QDir().mkpath(vemra + "entier"));
    QVERIFY(CopieExacte(perso + "101", vemra + "entier/Documents"));
    QVERIFY(QDir().mkpath(vemra + "incomplet"));
    QVERIFY(CopieExacte(perso + "102", vemra + "incomplet/Documents"));
    // incomplet's copy loses one file after copying, the one absence the journal and the register
    // must show.
    QVERIFY(QFile::remove(vemra + "incomplet/Documents/Images/photo.png"));
    QVERIFY(QDir().mkpath(racine + "/vemra/CLASSES"));
    // The class's shared folder is copied whole, so it should compare alike.
    QVERIFY(CopieExacte(racine + "/iaca/CLASSES/E6A", racine + "/vemra/CLASSES/6A"));

    TParametresTransfert parametres;
    // The %...% fields are filled per item from the pupil's groups, login and number, giving the
    // paths built above.
    parametres.CheminSourceUtilisateurs = racine + "/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%";
    parametres.CheminDestUtilisateurs = racine + "/vemra/%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents";
    parametres.CheminSourceGroupes = racine + "/iaca/CLASSES/E%SECONDARY_GROUP%";
    parametres.CheminDestGroupes = racine + "/vemra/CLASSES/%SECONDARY_GROUP%";
    // Contents read, on four workers: the lines come in the items' order all the same.
    parametres.ComparerContenu = true;
    parametres.Travailleurs = 4;
    const QStringList avant = Empreinte(racine);
    const TResultatTransfert resultat = ExecuterTransfert(hote, parametres, TCommandeTransfert::Comparaison, elements);
    QVERIFY(resultat);
    // The comparison wrote nothing anywhere under the root.
    ComparerLignes(Empreinte(racine), avant);
    // A comparison records no folder as used: another owner may still have it.
    const TProprietaireDossier autre{TProprietaireDossier::TSorte::Utilisateur, QStringLiteral("autre")};
    QVERIFY(!hote.Dossiers->AttribueAUnAutre(TRoleDossier::Destination, vemra + "entier/Documents", nullptr, autre));

    // Separator lines of the journal: one block line of # around the whole, one line of - before
    // each item.
    const QString bloc(100, u'#'), element(100, u'-');
    // The six count lines of one tree or of the total; only identical, different and absent vary
    // in this test.
    const auto compte = [](const QString &prefixe, int i, int d, int a) {
        return QStringList{"[COMPARE] " + prefixe + " || Fichiers identiques : " + QString::number(i),
                           "[COMPARE] " + prefixe + " || Fichiers différents : " + QString::number(d),
                           "[COMPARE] " + prefixe + " || Fichiers absents à la destination : " + QString::number(a),
                           "[COMPARE] " + prefixe + " || Fichiers plus récents à la destination : 0",
                           "[COMPARE] " + prefixe + " || Fichiers seulement à la destination : 0",
                           "[COMPARE] " + prefixe + " || Entrées non copiables : 0"};
    };
    const QString eleveIncomplet = "M. INCOMPLET Eve (incomplet) du groupe secondaire 6A";
    QStringList attendu{bloc,
                        element,
                        "[INFO] Comparaison des données de M. ENTIER Eve (entier) du groupe secondaire 6A",
                        "Comparaison de \"" + perso + "101/\" avec \"" + vemra + "entier/Documents/\""};
    attendu << compte(vemra + "entier/Documents/", 1, 0, 0);
    attendu << element << "[INFO] Comparaison des données de " + eleveIncomplet
            << "Comparaison de \"" + perso + "102/\" avec \"" + vemra + "incomplet/Documents/\"";
    attendu << compte(vemra + "incomplet/Documents/", 1, 0, 1);
    // One absent file makes one difference and one warning for incomplet.
    attendu << "[WARNING] Les données de " + eleveIncomplet + " diffèrent de leur source : 1 différence(s)";
    attendu << element << "[INFO] Comparaison des données de M. JAMAIS Eve (jamais) du groupe secondaire 6A"
            << "[ERROR] Le dossier destination \"" + vemra + "jamais/Documents/\" est introuvable !";
    attendu << element << "[INFO] Comparaison des données du groupe secondaire 6A"
            << "Comparaison de \"" + racine + "/iaca/CLASSES/E6A/\" avec \"" + racine + "/vemra/CLASSES/6A/\"";
    attendu << compte(racine + "/vemra/CLASSES/6A/", 1, 0, 0);
    // Global totals: cours.odt, devoir.txt and commun.txt identical, photo.png absent; jamais adds
    // nothing.
    attendu << bloc << compte("Bilan global", 3, 0, 1) << bloc
            << "Comparaison des données de 4 élément(s) terminée !"
            << "Il y a eu 1 avertissement(s)"
            << "Il y a eu 1 erreur(s)";
    ComparerLignes(hote.Lignes, attendu);
    // The register keeps each difference as pupil, relative path, kind and reason.
    QCOMPARE(hote.Differences,
             QStringList{eleveIncomplet + "|Images/photo.png|fichier|absent à la destination"});

    // One result per item, in the items' order: entier whole, incomplet one difference, jamais
    // refused, the class marked Copie.
    QCOMPARE(resultat.Elements.size(), size_t(4));
    QCOMPARE(resultat.Elements[0].Comparaison.Identiques, 1);
    QCOMPARE(resultat.Elements[1].Comparaison.Differences(), 1);
    QCOMPARE(resultat.Elements[2].Devenir, TDevenirElement::Refuse);
    QCOMPARE(resultat.Elements[3].Devenir, TDevenirElement::Copie);
    QCOMPARE(resultat.TotauxComparaison.Identiques, 3);
    QCOMPARE(resultat.Avertissements, 1);
    QCOMPARE(resultat.Erreurs, 1);
}

// Once the comparison has begun, the pupil's source folder goes elsewhere and a
// link to another pupil's folder takes its name: the comparison goes on in the
// folder it opened and reads nothing of the other pupil.
void TestComparaison::dossierRemplaceParUnLienPendantLaComparaison()
{
    // eleve is compared with its copy; autre belongs to another pupil and must stay unread.
    const QString src = Chemin("eleve"), dest = Chemin("copie"), autre = Chemin("autre");
    // More files than the comparison reads in one go.
    for (int i = 0; i < 100; ++i)
        QVERIFY(Ecrire(src + QStringLiteral("/f%1.txt").arg(i), QByteArray::number(i)));
    // The copy is made before the hook is in place, so both trees start alike.
    QVERIFY(CopieExacte(src, dest));
    QVERIFY(Ecrire(autre + "/secret.txt", "secret"));
    // Called on the workers that read contents: the first call alone swaps.
    std::atomic<bool> appele{false}, remplace{false};
    // TRemplacement installs the hook for crochet's life, so it is active only during this
    // comparison.
    const TRemplacement crochet(CrochetApresDonnees, [&](const TCheminNatif &) {
        // exchange lets only the first caller, whichever worker it runs on, do the swap; later
        // calls find true and do nothing.
        if (!appele.exchange(true))
            remplace = QDir().rename(src, Chemin("deplace")) && Lien(autre, src);
    });
    TOptionsComparaison options;
    options.Contenu = true;
    // Two workers, so the hook runs on a worker while other reads are still pending.
    options.Travailleurs = 2;
    TBilanComparaison bilan;
    QStringList trouvees;
    ComparerArborescence(src, dest, options, bilan, [&](const TNonCopie &entree) { trouvees << entree.Chemin; });
    // Without a successful swap the checks below would prove nothing.
    QVERIFY(remplace);
    // All 100 files alike: reading went on in the opened folder, now at deplace, and secret.txt
    // was neither compared nor reported as only at one side.
    QCOMPARE(Compteurs(bilan), QStringLiteral("I=100 D=0 A=0 P=0 S=0 N=0 E=0"));
    QCOMPARE(trouvees, QStringList());
}

QTEST_MAIN(TestComparaison)
#include "test_comparaison.moc"
