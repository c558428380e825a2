// The transfers without the main window: a small school in a temporary folder,
// windows, progress bar and IACA lookup replaced by a fake that records what the
// transfer asked of them, and the journal compared line by line.

#include "accounts/TypesAppli.h"
#include "support/EcoleTest.h"
#include "support/Fichiers.h"
#include "support/HoteTest.h"
#include "support/Journaux.h"
#include "support/Remplacements.h"
#include "transfer/AppelsFichiersNatifs.h"
#include "transfer/Transferts.h"
#include "transfer/VerificationArborescence.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TCommandeTransfert)

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

using namespace Support;

class TestTransferts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void unUtilisateur();
    void dossiersCreesAuProprietaireDuParent();
    void classeDeTroisDontUnAbsent();
    void sourceManquante();
    void sourceEtLecteurManquants();
    void nomsRefuses_data();
    void nomsRefuses();
    void groupePrimaireDontPremiereClasseVide();
    void rienATraiter_data();
    void rienATraiter();
    void arretPendantLeQuatriemeDeDix_data();
    void arretPendantLeQuatriemeDeDix();
    void arretEntreDeuxClasses();
    void arretPendantLeDernier();

    void partageUneClasse();
    void partagesGroupePrimaire();
    void partagesTousManquants();
    void partagesArret();

    void utilisateurAmbigu();
    void cheminsNonAbsolus_data();
    void cheminsNonAbsolus();
    void composantVideRefuse();
    void identifiantEnDouble();
    void casseIgnoreeALaDestination_data();
    void casseIgnoreeALaDestination();
    void destinationMontee_data();
    void destinationMontee();
    void copieDejaEnCours();
    void memeSourcePourDeuxUtilisateurs();
    void memeDestinationParUnLien();
    void dossierRefaitAvecLeMemeNumero();
    void memePartagePourDeuxClasses();
    void secondeCopieAvecOptions();
    void resultatParElement();
    void plusieursTravailleurs_data();
    void plusieursTravailleurs();

private:
    // The school's folders: <tmp>/iaca and <tmp>/vemra.
    QString Iaca(const QString &relatif) const { return Natif(m_dossier->path() + QStringLiteral("/iaca/") + relatif); }
    QString Vemra(const QString &relatif) const { return Natif(m_dossier->path() + QStringLiteral("/vemra/") + relatif); }
    static QString Natif(const QString &chemin) { return QDir::toNativeSeparators(chemin); }
    // A user's personal IACA folder with a 1536-byte file and a sub-folder holding a
    // 100-byte file: report 1 folder, 2 files, 2 Ko.
    void DossierPersonnel(const QString &classe, const QString &iaca)
    {
        const QString dossier = m_dossier->path() + QStringLiteral("/iaca/PERSO/E") + classe + u'/' + iaca;
        QVERIFY(Ecrire(dossier + QStringLiteral("/cours.odt"), QByteArray(1536, 'x')));
        QVERIFY(Ecrire(dossier + QStringLiteral("/Images/photo.png"), QByteArray(100, 'x')));
    }

    // Jean (IACA 1001) and Luc (IACA 1003) of 6A, each with a homework file that
    // holds his name, both found in the host's export.
    void JeanEtLuc(TEcoleTest &ecole, THoteTest &hote, PUtilisateur &jean, PUtilisateur &luc)
    {
        auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
        jean = ecole.Eleve(classe, "jdupont");
        luc = ecole.Eleve(classe, "lpetit", "PETIT", "Luc");
        QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/PERSO/E6A/1001/devoir.txt"), "Jean"));
        QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/PERSO/E6A/1003/devoir.txt"), "Luc"));
        hote.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("1001"));
        hote.IACA.insert(QStringLiteral("lpetit"), QStringLiteral("1003"));
    }

    std::unique_ptr<QTemporaryDir> m_dossier;
    // Runs a command as the main window does; false when it had nothing to do.
    bool Executer(THoteTransfert &hote, TCommandeTransfert commande, const TElementsTransfert &elements)
    {
        return ExecuterTransfert(hote, m_parametres, commande, elements).Execute;
    }

    TParametresTransfert m_parametres;
};

// A class copied, a pupil's file then changed at the destination, and the class
// copied again with both options: each report, and the totals, count the files
// left alone on their own two lines.
void TestTransferts::secondeCopieAvecOptions()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "jdupont");
    ecole.Eleve(classe, "lmartin", "MARTIN", "L\xE9" "a", "Mme");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4567"));
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/PERSO/E6A/4568/notes.txt"), QByteArray(2560, 'x')));
    THoteTest premiere;
    premiere.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));
    premiere.IACA.insert(QStringLiteral("lmartin"), QStringLiteral("4568"));
    Executer(premiere, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));
    const QString destJean = Vemra(QStringLiteral("COLLEGE/6A/jdupont/Documents/"));
    const QString destLea = Vemra(QStringLiteral("COLLEGE/6A/lmartin/Documents/"));
    // Jean's work on his copy, a minute after the source.
    const QString travail = destJean + QStringLiteral("cours.odt");
    QVERIFY(Ecrire(travail, QByteArray(1536, 'x')));
    QFile fichier(travail);
    QVERIFY(fichier.open(QIODevice::ReadWrite));
    QVERIFY(fichier.setFileTime(QFileInfo(Iaca(QStringLiteral("PERSO/E6A/4567/cours.odt"))).lastModified().addSecs(60),
                                QFileDevice::FileModificationTime));
    fichier.close();

    m_parametres.FichiersIdentiques = true;
    m_parametres.FichiersPlusRecents = true;
    THoteTest seconde;
    seconde.Dossiers = premiere.Dossiers;
    seconde.IACA = premiere.IACA;
    Executer(seconde, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    QStringList attendu{Bloc(), Element(), InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A"),
                        CopieDe(Iaca(QStringLiteral("PERSO/E6A/4567/")), destJean)};
    attendu << Rapport(destJean, 1, 0, 0) << RapportOptions(destJean, 1, 1);
    attendu << Element() << InfoUtilisateur("Mme", "MARTIN", "Léa", "lmartin", "6A")
            << CopieDe(Iaca(QStringLiteral("PERSO/E6A/4568/")), destLea);
    attendu << Rapport(destLea, 0, 0, 0) << RapportOptions(destLea, 1, 0);
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 1, 0, 0) << RapportOptions(QStringLiteral("Bilan global"), 2, 1)
            << Bloc() << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 0, 0);
    ComparerLignes(seconde.Lignes, attendu);
    QCOMPARE(QFileInfo(travail).lastModified(),
             QFileInfo(Iaca(QStringLiteral("PERSO/E6A/4567/cours.odt"))).lastModified().addSecs(60));
}

// The result tells of each item what its journal lines tell: copied with its
// counts, skipped with its warning, refused with its error, not reached after a
// stop; and the totals of the closing lines.
void TestTransferts::resultatParElement()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "jdupont");
    ecole.Eleve(classe, "lmartin", "MARTIN", "Lea", "Mme");
    ecole.Eleve(classe, "pmoreau", "MOREAU", "Paul");
    ecole.Eleve(classe, "bdurand", "DURAND", "Bruno");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4567"));
    THoteTest hote;
    hote.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));
    hote.IACA.insert(QStringLiteral("pmoreau"), QStringLiteral("4569")); // no IACA folder
    hote.IACA.insert(QStringLiteral("bdurand"), QStringLiteral("4570"));
    hote.ArretALAvance = 3;

    const TResultatTransfert resultat = ExecuterTransfert(
        hote, m_parametres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    QVERIFY(resultat.Execute);
    QVERIFY(resultat.Arrete);
    QCOMPARE(resultat.Elements.size(), size_t(4));
    const TResultatElement &copie = resultat.Elements[0];
    QVERIFY(copie.Utilisateur);
    QCOMPARE(copie.Identifiant, QStringLiteral("jdupont"));
    QCOMPARE(copie.GroupeSecondaire, QStringLiteral("6A"));
    QCOMPARE(copie.GroupePrimaire, QStringLiteral("COLLEGE"));
    QCOMPARE(int(copie.Devenir), int(TDevenirElement::Copie));
    QCOMPARE(copie.Source, Iaca(QStringLiteral("PERSO/E6A/4567/")));
    QCOMPARE(copie.Destination, Vemra(QStringLiteral("COLLEGE/6A/jdupont/Documents/")));
    QCOMPARE(copie.Bilan.FichiersCopies, 2);
    QCOMPARE(copie.Bilan.DossiersCopies, 1);
    QCOMPARE(copie.Bilan.OctetsCopies, 1636);
    QVERIFY(copie.Avertissements.isEmpty() && copie.Erreurs.isEmpty());

    const TResultatElement &saute = resultat.Elements[1];
    QCOMPARE(int(saute.Devenir), int(TDevenirElement::Saute));
    QCOMPARE(saute.Avertissements,
             QStringList{QStringLiteral("[WARNING] l'utilisateur ne figure pas dans la base IACA")});
    QVERIFY(saute.Source.isEmpty());

    const TResultatElement &refuse = resultat.Elements[2];
    QCOMPARE(int(refuse.Devenir), int(TDevenirElement::Refuse));
    QCOMPARE(refuse.Erreurs.size(), 1);
    QVERIFY(refuse.Erreurs.first().startsWith(QStringLiteral("[ERROR] Le dossier source \"")));
    QCOMPARE(refuse.Bilan.FichiersCopies, 0);

    QCOMPARE(int(resultat.Elements[3].Devenir), int(TDevenirElement::Arrete));
    QCOMPARE(resultat.Elements[3].Identifiant, QStringLiteral("bdurand"));
    QVERIFY(resultat.Elements[3].Destination.isEmpty());

    // One warning for the user not found, one for the stop; the totals are the copy's.
    QCOMPARE(resultat.Avertissements, 2);
    QCOMPARE(resultat.Erreurs, 1);
    QCOMPARE(resultat.Totaux.FichiersCopies, 2);
    QCOMPARE(resultat.Totaux.OctetsCopies, 1636);
    QVERIFY(hote.Lignes.contains(QStringLiteral("Il y a eu 2 avertissement(s)")));
}

void TestTransferts::plusieursTravailleurs_data()
{
    QTest::addColumn<QString>("cas");
    // Three pupils whose folders are large enough for the copy's workers to take
    // them, and hostile: links out of the folder and up, a pipe, a folder only the
    // administrator reads, names of one file in two folders, more sub-folders than
    // the workers open ahead, a file where a folder goes.
    QTest::newRow("dossiers hostiles") << "hostiles";
    // Five pupils whose folders are 100 levels deep, under a limit of 400 open
    // files: the copies run no more at once than that limit leaves each what a deep
    // tree takes.
    QTest::newRow("dossiers profonds, 400 fichiers ouverts") << "profonds";
}

// With eight workers the journal, line by line, the register and every copied tree
// are those of one.
void TestTransferts::plusieursTravailleurs()
{
#ifdef Q_OS_LINUX
    QFETCH(QString, cas);
    const bool hostiles = cas == "hostiles";
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    const QStringList identifiants = hostiles ? QStringList{"jdupont", "lmartin", "pmoreau"}
                                              : QStringList{"eleve1", "eleve2", "eleve3", "eleve4", "eleve5"};
    THoteTest modele;
    for (int i = 0; i < identifiants.size(); ++i) {
        ecole.Eleve(classe, identifiants[i].toUtf8(), identifiants[i].mid(1).toUpper().toUtf8(), "Paul");
        const QString iaca = QString::number(4567 + i);
        modele.IACA.insert(identifiants[i], iaca);
        QByteArray dossier = QFile::encodeName(Iaca("PERSO/E6A/" + iaca));
        if (!hostiles) {
            for (int niveau = 1; niveau <= 100; ++niveau) {
                dossier += "/n" + QByteArray::number(niveau);
                QVERIFY(Ecrire(dossier + "/de-" + iaca.toUtf8(), QByteArray::number(niveau)));
            }
            continue;
        }
        for (int f = 0; f < 20; ++f)
            QVERIFY(Ecrire(dossier + "/f" + QByteArray::number(f), QByteArray(100 * f + i, 'a' + f)));
        for (int d = 0; d < 80; ++d)
            QVERIFY(Ecrire(dossier + "/d" + QByteArray::number(d) + "/de-" + iaca.toUtf8(), QByteArray::number(d)));
        QVERIFY(Lien(QByteArray("/etc/passwd"), dossier + "/mots"));
        QVERIFY(Lien(QByteArray(".."), dossier + "/d3/haut"));
        QCOMPARE(::mkfifo(dossier + "/tube", 0644), 0);
        QCOMPARE(::link(dossier + "/f7", dossier + "/d70/f7"), 0);
        QVERIFY(Ecrire(dossier + "/prive/journal.txt", "intime"));
        QCOMPARE(::chmod(dossier + "/prive", 0), 0);
    }
    const QString racine = m_dossier->path();
    QList<QStringList> journaux;
    QList<QStringList> arbres;
    for (const int travailleurs : {1, 8}) {
        const QString vemra = QStringLiteral("/vemra%1/").arg(travailleurs);
        m_parametres.CheminDestUtilisateurs = racine + vemra + "%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents";
        m_parametres.Travailleurs = travailleurs;
        if (hostiles) {
            const QString aLaPlace = racine + vemra + "COLLEGE/6A/lmartin/Documents/d5";
            QVERIFY(Ecrire(aLaPlace, "un fichier à la place du dossier"));
            QVERIFY(DonnerDate(aLaPlace, 1700000000, 0));
        }
        // Each file of a sub-folder takes a few milliseconds, as on a share: the
        // pupils' copies then run at once, which the files being copied show. With
        // eight workers a pupil's 80 sub-folders take some 50 ms, time enough for the
        // next pupil's folders to be prepared on a loaded machine.
        const std::thread::id appelant = std::this_thread::get_id();
        std::atomic<int> parLesTravailleurs{0};
        std::mutex garde;
        QMap<QByteArray, int> enCours; // files being copied, by pupil
        bool ensemble = false;
        const TRemplacement crochet(CrochetApresDonnees, [&](const TCheminNatif &nom) {
            if (std::this_thread::get_id() != appelant)
                ++parLesTravailleurs;
            if (!QByteArray::fromStdString(nom).startsWith("de-"))
                return;
            const QByteArray eleve = QByteArray::fromStdString(nom).mid(3);
            {
                const std::lock_guard<std::mutex> verrou(garde);
                ++enCours[eleve];
                ensemble = ensemble || std::count_if(enCours.begin(), enCours.end(), [](int n) { return n > 0; }) > 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::lock_guard<std::mutex> verrou(garde);
            --enCours[eleve];
        });
        THoteTest hote;
        hote.IACA = modele.IACA;
        {
            const TLimiteFichiersOuverts limite(hostiles ? 0 : 400);
            QVERIFY(Executer(hote, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe)));
        }
        QCOMPARE(parLesTravailleurs > 0, travailleurs > 1);
        QCOMPARE(ensemble, travailleurs > 1 && hostiles);
        // Items whose copies ran at once are told ended in their order, each once.
        QList<int> rangs;
        for (int i = 0; i < identifiants.size(); ++i)
            rangs << i;
        QCOMPARE(hote.Commences, rangs);
        QCOMPARE(hote.Termines, rangs);
        QCOMPARE(hote.DevenirsTermines, QList<int>(rangs.size(), int(TDevenirElement::Copie)));
        if (!hostiles)
            QCOMPARE(hote.NonCopies, QStringList());
        // The journal's lines, then the register of what was not copied.
        journaux << (hote.Lignes + hote.NonCopies).replaceInStrings(vemra, QStringLiteral("/vemra/"));
        if (hostiles) {
            // The check of what was copied, each item's unit of time taking 3 ms to
            // learn: past the first item, the items are checked several at once.
            std::atomic<int> verifiesAilleurs{0};
            const TRemplacement unite(ResolutionDatesImposee, [&](const TDossierNatif &) {
                if (std::this_thread::get_id() != appelant)
                    ++verifiesAilleurs;
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                return 1LL;
            });
            const TRemplacement espace(CrochetEspaceLibre, [](const QString &) { return qint64(1) << 40; });
            // The copies' own settings stay as they were for the next copy.
            const TParametresTransfert copies = m_parametres;
            m_parametres.FichiersIdentiques = true;
            THoteTest verification;
            verification.IACA = modele.IACA;
            const bool execute = Executer(verification, TCommandeTransfert::Verification, ecole.Utilisateurs(classe));
            m_parametres = copies;
            QVERIFY(execute);
            QCOMPARE(verifiesAilleurs > 0, travailleurs > 1);
            QCOMPARE(verification.Termines, rangs);
            journaux.last() << (verification.Lignes + verification.NonCopiesPrevues)
                                   .replaceInStrings(vemra, QStringLiteral("/vemra/"));
        }
        QStringList arbre;
        for (const QString &identifiant : identifiants)
            arbre << identifiant
                  << DescriptionCopie(QFile::encodeName(racine + vemra + "COLLEGE/6A/" + identifiant + "/Documents"));
        arbres << arbre;
    }
    QCOMPARE(journaux[1], journaux[0]);
    QCOMPARE(arbres[1], arbres[0]);
    if (!hostiles) {
        // Every file copied, the deepest included.
        QCOMPARE(arbres[0].filter(QRegularExpression("/n100/de-\\d+ = 100 ")).size(), identifiants.size());
        return;
    }
    // The school is what it is meant to be: the hostile entries registered, the
    // folders past those the workers open ahead copied.
    const QString journal = journaux[0].join(u'\n');
    for (const char *entree : {"d3/haut|", "/tube|", "/mots|", "4568/d5/de-4568|"})
        QVERIFY2(journal.contains(QString::fromUtf8(entree)), entree);
    QVERIFY(arbres[0].contains(QRegularExpression("^d79/de-4569 = 79 0644 \\S+ 1$")));
    QVERIFY(arbres[0].contains(QRegularExpression("^d70/f7 = h+ 0644 \\S+ 2$")));
#else
    QSKIP("The pupils' folders are made here with Linux calls (pipes, names of one file)");
#endif
}

void TestTransferts::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
    const QString racine = m_dossier->path();
    m_parametres.CheminSourceUtilisateurs = racine + QStringLiteral("/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%");
    m_parametres.CheminDestUtilisateurs =
        racine + QStringLiteral("/vemra/%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents");
    m_parametres.CheminSourceGroupes = racine + QStringLiteral("/iaca/CLASSES/E%SECONDARY_GROUP%");
    m_parametres.CheminDestGroupes = racine + QStringLiteral("/vemra/CLASSES/%SECONDARY_GROUP%/Espace d'échange");
}

void TestTransferts::cleanup()
{
    m_dossier.reset();
}

void TestTransferts::unUtilisateur()
{
    TEcoleTest ecole;
    auto college = ecole.Primaire("COLLEGE");
    auto classe = ecole.Classe(college, "6A");
    PUtilisateur jean = ecole.Eleve(classe, "jdupont");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4567"));
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));

    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({jean}));

    const QString source = Iaca(QStringLiteral("PERSO/E6A/4567/"));
    const QString destination = Vemra(QStringLiteral("COLLEGE/6A/jdupont/Documents/"));
    QStringList attendu{Bloc(), Element(), InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A"),
                        CopieDe(source, destination)};
    attendu << Rapport(destination, 1, 2, 2) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de l'utilisateur terminée !"), 0, 0);
    ComparerLignes(fenetres.Lignes, attendu);

    QCOMPARE(QFileInfo(destination + QStringLiteral("Images/photo.png")).size(), 100);
    // The wait window around the whole run; the progress bar only set back to 0.
    QCOMPARE(fenetres.Trace.first(), QStringLiteral("@MontrerPatientez"));
    QCOMPARE(fenetres.Trace.last(), QStringLiteral("@FermerPatientez"));
    QCOMPARE(fenetres.Appels(),
             (QStringList{"@MontrerPatientez", "@Progression 0", "@FermerPatientez"}));
}

void TestTransferts::classeDeTroisDontUnAbsent()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "jdupont");
    ecole.Eleve(classe, "pabsent", "ABSENT", "Paul", "");
    ecole.Eleve(classe, "lmartin", "MARTIN", "L\xE9" "a", "Mme");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4567"));
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/PERSO/E6A/4568/notes.txt"), QByteArray(2560, 'x')));
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));
    fenetres.IACA.insert(QStringLiteral("lmartin"), QStringLiteral("4568"));

    Executer(fenetres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    const QString destJean = Vemra(QStringLiteral("COLLEGE/6A/jdupont/Documents/"));
    const QString destLea = Vemra(QStringLiteral("COLLEGE/6A/lmartin/Documents/"));
    QStringList attendu{Bloc(),
                        Element(),
                        InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A"),
                        CopieDe(Iaca(QStringLiteral("PERSO/E6A/4567/")), destJean)};
    attendu << Rapport(destJean, 1, 2, 2);
    // An empty title leaves two blanks in a row.
    attendu << Element() << InfoUtilisateur("", "ABSENT", "Paul", "pabsent", "6A") << Absent();
    attendu << Element() << InfoUtilisateur("Mme", "MARTIN", "Léa", "lmartin", "6A")
            << CopieDe(Iaca(QStringLiteral("PERSO/E6A/4568/")), destLea);
    attendu << Rapport(destLea, 0, 1, 2);
    // Totals: 1 folder, 3 files, 1636 + 2560 bytes = 4.1 Ko.
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 1, 3, 4) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 3 utilisateurs(s) terminée !"), 1, 0);
    ComparerLignes(fenetres.Lignes, attendu);

    QVERIFY(!QFileInfo::exists(Vemra(QStringLiteral("COLLEGE/6A/pabsent"))));
    QCOMPARE(fenetres.Maximum, 3);
    QCOMPARE(fenetres.Positions, (QList<int>{0, 1, 2, 3, 0}));
    // The progress window is shown before the first line and closed after the last.
    QCOMPARE(fenetres.Trace.mid(0, 3), (QStringList{"@Progression 0/3", "@MontrerEnCours", Bloc()}));
    QCOMPARE(fenetres.Trace.mid(fenetres.Trace.size() - 3),
             (QStringList{"Il y a eu 0 erreur(s)", "@Progression 0", "@FermerEnCours"}));
}

void TestTransferts::sourceManquante()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    PUtilisateur jean = ecole.Eleve(classe, "jdupont");
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));

    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({jean}));

    const QString destination = Vemra(QStringLiteral("COLLEGE/6A/jdupont/Documents/"));
    QStringList attendu{Bloc(), Element(), InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A"),
                        SourceIntrouvable(Iaca(QStringLiteral("PERSO/E6A/4567/"))), Bloc()};
    attendu << Conclusion(QStringLiteral("Copie des données de l'utilisateur terminée !"), 0, 1);
    ComparerLignes(fenetres.Lignes, attendu);
    // The destination was made before the source was looked at: it stays, empty.
    QVERIFY(QFileInfo(destination).isDir());
    QVERIFY(QDir(destination).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

void TestTransferts::sourceEtLecteurManquants()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    PUtilisateur jean = ecole.Eleve(classe, "jdupont");
    // A file where the destination's root should be: no folder can be made below it.
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/lecteur"), QByteArray(1, 'x')));
    m_parametres.CheminDestUtilisateurs = m_dossier->path() + QStringLiteral("/lecteur/%USER_ID%");
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));

    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({jean}));

    QStringList attendu{Bloc(), Element(), InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A"),
                        SourceIntrouvable(Iaca(QStringLiteral("PERSO/E6A/4567/"))),
                        DestinationIntrouvable(Natif(m_dossier->path() + QStringLiteral("/lecteur/jdupont/"))), Bloc()};
    attendu << Conclusion(QStringLiteral("Copie des données de l'utilisateur terminée !"), 0, 1);
    ComparerLignes(fenetres.Lignes, attendu);
}

// A name that would lead out of the folder its template names: one error line, one
// error, no folder made on either side, and the run goes on with the next item.
void TestTransferts::nomsRefuses_data()
{
    QTest::addColumn<QByteArray>("identifiant");
    QTest::addColumn<QString>("iaca");
    QTest::addColumn<QString>("refuse");

    QTest::newRow("IACA id climbing up") << QByteArray("jdupont") << "../../x" << "../../x";
    QTest::newRow("IACA id is dot-dot") << QByteArray("jdupont") << ".." << "..";
    // A backslash of a value shows doubled in the journal.
    QTest::newRow("user id with backslash") << QByteArray("j\\dupont") << "4567"
                                            << "j\\\\dupont";
    QTest::newRow("user id is dot") << QByteArray(".") << "4567" << ".";
}

void TestTransferts::nomsRefuses()
{
    QFETCH(QByteArray, identifiant);
    QFETCH(QString, iaca);
    QFETCH(QString, refuse);

    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, identifiant);
    ecole.Eleve(classe, "lmartin", "MARTIN", "L\xE9" "a", "Mme");
    DossierPersonnel(QStringLiteral("6A"), iaca);
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4568"));
    THoteTest fenetres;
    fenetres.IACA.insert(QString::fromLatin1(identifiant), iaca);
    fenetres.IACA.insert(QStringLiteral("lmartin"), QStringLiteral("4568"));

    Executer(fenetres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    const QString destLea = Vemra(QStringLiteral("COLLEGE/6A/lmartin/Documents/"));
    QStringList attendu{Bloc(),
                        Element(),
                        InfoUtilisateur("M.", "DUPONT", "Jean",
                                        QString::fromLatin1(identifiant).replace(u'\\', QStringLiteral("\\\\")), "6A"),
                        NomRefuse(refuse),
                        Element(),
                        InfoUtilisateur("Mme", "MARTIN", "Léa", "lmartin", "6A"),
                        CopieDe(Iaca(QStringLiteral("PERSO/E6A/4568/")), destLea)};
    attendu << Rapport(destLea, 1, 2, 2) << Bloc() << Rapport(QStringLiteral("Bilan global"), 1, 2, 2) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 0, 1);
    ComparerLignes(fenetres.Lignes, attendu);

    // Only Léa's folder was made; nothing else anywhere in the school's tree.
    QCOMPARE(QDir(Vemra(QStringLiteral("COLLEGE/6A"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("lmartin")});
    QCOMPARE(QDir(m_dossier->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("iaca"), QStringLiteral("vemra")}));
}

void TestTransferts::groupePrimaireDontPremiereClasseVide()
{
    TEcoleTest ecole;
    auto college = ecole.Primaire("COLLEGE");
    ecole.Classe(college, "6A");
    auto b = ecole.Classe(college, "6B");
    ecole.Eleve(b, "jdupont");
    ecole.Eleve(b, "pabsent", "ABSENT", "Paul");
    DossierPersonnel(QStringLiteral("6B"), QStringLiteral("4567"));
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));

    Executer(fenetres, TCommandeTransfert::DonneesGroupePrimaire, ecole.Utilisateurs(college));

    const QString dest = Vemra(QStringLiteral("COLLEGE/6B/jdupont/Documents/"));
    QStringList attendu{Bloc(), Element(), InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6B"),
                        CopieDe(Iaca(QStringLiteral("PERSO/E6B/4567/")), dest)};
    attendu << Rapport(dest, 1, 2, 2) << Element() << InfoUtilisateur("M.", "ABSENT", "Paul", "pabsent", "6B")
            << Absent();
    // No blank between "utilisateurs(s)" and "terminée" for a primary group.
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 1, 2, 2) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s)terminée !"), 1, 0);
    ComparerLignes(fenetres.Lignes, attendu);
    QCOMPARE(fenetres.Maximum, 2);
    QCOMPARE(fenetres.Positions, (QList<int>{0, 1, 2, 0}));
}

// Nothing to do: the error box, and nothing else at all.
void TestTransferts::rienATraiter_data()
{
    QTest::addColumn<QString>("groupe");
    QTest::addColumn<TCommandeTransfert>("commande");
    QTest::addColumn<QString>("message");
    const QString utilisateurs = QStringLiteral("Il n'y a pas d'utilisateur à traiter !");
    QTest::newRow("empty class") << "6A" << TCommandeTransfert::DonneesGroupeSecondaire << utilisateurs;
    QTest::newRow("primary group without classes") << "LYCEE" << TCommandeTransfert::DonneesGroupePrimaire
                                                   << utilisateurs;
    QTest::newRow("primary group with empty classes") << "COLLEGE" << TCommandeTransfert::DonneesGroupePrimaire
                                                      << utilisateurs;
    QTest::newRow("shared folders, group without classes")
        << "LYCEE" << TCommandeTransfert::PartagesGroupePrimaire
        << QStringLiteral("Il n'y a pas de groupes secondaires à traiter !");
}

// Nothing to process: the engine does nothing at all and says so; the caller shows
// the box with the command's text.
void TestTransferts::rienATraiter()
{
    QFETCH(QString, groupe);
    QFETCH(TCommandeTransfert, commande);
    QFETCH(QString, message);

    TEcoleTest ecole;
    auto sansClasse = ecole.Primaire("LYCEE");
    auto college = ecole.Primaire("COLLEGE");
    auto vide = ecole.Classe(college, "6A");
    ecole.Classe(college, "6B");
    THoteTest fenetres;

    TElementsTransfert elements;
    if (groupe == QLatin1String("6A"))
        elements = ecole.Utilisateurs(vide);
    else if (commande == TCommandeTransfert::PartagesGroupePrimaire)
        elements = ecole.Classes(groupe == QLatin1String("LYCEE") ? sansClasse : college);
    else
        elements = ecole.Utilisateurs(groupe == QLatin1String("LYCEE") ? sansClasse : college);

    QVERIFY(!Executer(fenetres, commande, elements));
    QCOMPARE(MessageRienATraiter(commande), message);
    QVERIFY(fenetres.Trace.isEmpty());
    QVERIFY(!QFileInfo::exists(m_dossier->path() + QStringLiteral("/vemra")));
}

void TestTransferts::arretPendantLeQuatriemeDeDix_data()
{
    QTest::addColumn<int>("travailleurs");
    QTest::newRow("un") << 1;
    // The copies of the users before the fourth may still run when it comes.
    QTest::newRow("huit") << 8;
}

// The stop request comes while the fourth user is being handled: the fourth is
// finished, no fifth is started, the run says where it stopped (one warning), and
// the closing block is written as after a complete run, still for 10 users.
void TestTransferts::arretPendantLeQuatriemeDeDix()
{
    QFETCH(int, travailleurs);
    m_parametres.Travailleurs = travailleurs;
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    THoteTest fenetres;
    for (int i = 1; i <= 10; ++i) {
        const QByteArray id = "eleve" + QByteArray::number(i);
        ecole.Eleve(classe, id);
        fenetres.IACA.insert(QString::fromLatin1(id), QString::number(100 + i));
        DossierPersonnel(QStringLiteral("6A"), QString::number(100 + i));
    }
    // Pressed as the fourth user's turn comes.
    fenetres.ArretALAvance = 4;
    // Each file takes two milliseconds, as on a share: with several workers the
    // users' copies then run at once.
    const TRemplacement crochet(CrochetApresDonnees,
                                [](const TCheminNatif &) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });

    Executer(fenetres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    QStringList attendu{Bloc()};
    for (int i = 1; i <= 4; ++i) {
        const QString id = QStringLiteral("eleve%1").arg(i);
        const QString dest = Vemra(QStringLiteral("COLLEGE/6A/%1/Documents/").arg(id));
        attendu << Element() << InfoUtilisateur("M.", "DUPONT", "Jean", id, "6A")
                << CopieDe(Iaca(QStringLiteral("PERSO/E6A/%1/").arg(100 + i)), dest) << Rapport(dest, 1, 2, 2);
    }
    attendu << QStringLiteral("[WARNING] Copie arrêtée à la demande : 4 utilisateur(s) sur 10 traité(s)");
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 4, 8, 6) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 10 utilisateurs(s) terminée !"), 1, 0);
    ComparerLignes(fenetres.Lignes, attendu);
    QCOMPARE(fenetres.Positions, (QList<int>{0, 1, 2, 3, 4, 0}));
    QVERIFY(!QFileInfo::exists(Vemra(QStringLiteral("COLLEGE/6A/eleve5"))));
    QCOMPARE(fenetres.Appels().last(), QStringLiteral("@FermerEnCours"));
}

// On a primary group, a stop during the last user of a class ends the run: the
// next class is not started.
void TestTransferts::arretEntreDeuxClasses()
{
    TEcoleTest ecole;
    auto college = ecole.Primaire("COLLEGE");
    ecole.Eleve(ecole.Classe(college, "6A"), "jdupont");
    ecole.Eleve(ecole.Classe(college, "6B"), "lmartin", "MARTIN", "L\xE9" "a");
    THoteTest fenetres;
    fenetres.ArretALAvance = 1;

    Executer(fenetres, TCommandeTransfert::DonneesGroupePrimaire, ecole.Utilisateurs(college));

    QStringList attendu{Bloc(), Element(), InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A"), Absent()};
    attendu << QStringLiteral("[WARNING] Copie arrêtée à la demande : 1 utilisateur(s) sur 2 traité(s)") << Bloc()
            << Rapport(QStringLiteral("Bilan global"), 0, 0, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s)terminée !"), 2, 0);
    ComparerLignes(fenetres.Lignes, attendu);
}

// A stop asked for during the last item leaves nothing undone: no stop warning.
void TestTransferts::arretPendantLeDernier()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "jdupont");
    ecole.Eleve(classe, "lmartin", "MARTIN", "L\xE9" "a");
    THoteTest fenetres;
    fenetres.ArretALAvance = 2; // as lmartin's turn comes

    Executer(fenetres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    // Nothing was left to skip, but the stop asked for still says the run was stopped.
    QStringList attendu{Bloc(),  Element(), InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A"), Absent(),
                        Element(), InfoUtilisateur("M.", "MARTIN", "Léa", "lmartin", "6A"), Absent(),
                        QStringLiteral("[WARNING] Copie arrêtée à la demande : 2 utilisateur(s) sur 2 traité(s)"),
                        Bloc()};
    attendu << Rapport(QStringLiteral("Bilan global"), 0, 0, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 3, 0);
    ComparerLignes(fenetres.Lignes, attendu);
}

void TestTransferts::partageUneClasse()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/CLASSES/E6A/sujet.pdf"), QByteArray(3000, 'x')));
    THoteTest fenetres;

    Executer(fenetres, TCommandeTransfert::PartageGroupeSecondaire, ElementsGroupes({classe}));

    const QString dest = Vemra(QStringLiteral("CLASSES/6A/Espace d'échange/"));
    // No opening "#" line and no totals for one class.
    QStringList attendu{Element(), InfoGroupe("6A"), CopieDe(Iaca(QStringLiteral("CLASSES/E6A/")), dest)};
    attendu << Rapport(dest, 0, 1, 3) << Bloc()
            << Conclusion(QStringLiteral("Copie des données du groupe secondaire terminée !"), 0, 0);
    ComparerLignes(fenetres.Lignes, attendu);
    QCOMPARE(QFileInfo(dest + QStringLiteral("sujet.pdf")).size(), 3000);
    // The wait window, and the progress bar left alone.
    QCOMPARE(fenetres.Appels(), (QStringList{"@MontrerPatientez", "@FermerPatientez"}));
}

void TestTransferts::partagesGroupePrimaire()
{
    TEcoleTest ecole;
    auto college = ecole.Primaire("COLLEGE");
    ecole.Classe(college, "6A");
    ecole.Classe(college, "6B");
    ecole.Classe(college, "6/C");
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/CLASSES/E6A/sujet.pdf"), QByteArray(3000, 'x')));
    THoteTest fenetres;

    Executer(fenetres, TCommandeTransfert::PartagesGroupePrimaire, ecole.Classes(college));

    const QString destA = Vemra(QStringLiteral("CLASSES/6A/Espace d'échange/"));
    const QString destB = Vemra(QStringLiteral("CLASSES/6B/Espace d'échange/"));
    QStringList attendu{Bloc(), Element(), InfoGroupe("6A"), CopieDe(Iaca(QStringLiteral("CLASSES/E6A/")), destA)};
    attendu << Rapport(destA, 0, 1, 3);
    attendu << Element() << InfoGroupe("6B") << SourceIntrouvable(Iaca(QStringLiteral("CLASSES/E6B/")));
    attendu << Element() << InfoGroupe("6/C") << NomRefuse("6/C");
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 0, 1, 3) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 3 groupe(s)terminée !"), 0, 2);
    ComparerLignes(fenetres.Lignes, attendu);
    // The missing class still got its destination; the refused one got nothing.
    QVERIFY(QFileInfo(destB).isDir());
    QCOMPARE(QDir(Vemra(QStringLiteral("CLASSES"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("6A"), QStringLiteral("6B")}));
    QCOMPARE(fenetres.Maximum, 3);
    QCOMPARE(fenetres.Positions, (QList<int>{0, 1, 2, 3, 0}));
}

void TestTransferts::partagesTousManquants()
{
    TEcoleTest ecole;
    auto college = ecole.Primaire("COLLEGE");
    ecole.Classe(college, "6A");
    ecole.Classe(college, "6B");
    THoteTest fenetres;

    Executer(fenetres, TCommandeTransfert::PartagesGroupePrimaire, ecole.Classes(college));

    QStringList attendu{Bloc(),
                        Element(),
                        InfoGroupe("6A"),
                        SourceIntrouvable(Iaca(QStringLiteral("CLASSES/E6A/"))),
                        Element(),
                        InfoGroupe("6B"),
                        SourceIntrouvable(Iaca(QStringLiteral("CLASSES/E6B/"))),
                        Bloc()};
    attendu << Rapport(QStringLiteral("Bilan global"), 0, 0, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 groupe(s)terminée !"), 0, 2);
    ComparerLignes(fenetres.Lignes, attendu);
}

// A stop during the first of five classes: that class is finished, the run says
// where it stopped, and the summary still reports 5 classes.
void TestTransferts::partagesArret()
{
    TEcoleTest ecole;
    auto college = ecole.Primaire("COLLEGE");
    for (const char *nom : {"6A", "6B", "6C", "6D", "6E"})
        ecole.Classe(college, nom);
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/CLASSES/E6A/sujet.pdf"), QByteArray(3000, 'x')));
    // The stop comes with the first advance of the progress bar, as the first class begins.
    THoteTest arret;
    arret.ArretALAvance = 1;

    Executer(arret, TCommandeTransfert::PartagesGroupePrimaire, ecole.Classes(college));

    const QString destA = Vemra(QStringLiteral("CLASSES/6A/Espace d'échange/"));
    QStringList attendu{Bloc(), Element(), InfoGroupe("6A"), CopieDe(Iaca(QStringLiteral("CLASSES/E6A/")), destA)};
    attendu << Rapport(destA, 0, 1, 3)
            << QStringLiteral("[WARNING] Copie arrêtée à la demande : 1 groupe(s) sur 5 traité(s)") << Bloc()
            << Rapport(QStringLiteral("Bilan global"), 0, 1, 3) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 5 groupe(s)terminée !"), 1, 0);
    ComparerLignes(arret.Lignes, attendu);
    QCOMPARE(arret.Positions, (QList<int>{0, 1, 0}));
}

// Lines of the export that give a user different identifiers: a warning of its
// own, and the user is skipped like one not in the export.
void TestTransferts::utilisateurAmbigu()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "mmartin1", "MARTIN", "Marie", "Mme");
    ecole.Eleve(classe, "jdupont");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("2001"));
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4567"));
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("mmartin1"), QStringLiteral("2001")); // not asked: ambiguous first
    fenetres.IACAAmbigus.insert(QStringLiteral("mmartin1"));
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));

    Executer(fenetres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    const QString dest = Vemra(QStringLiteral("COLLEGE/6A/jdupont/Documents/"));
    QStringList attendu{Bloc(), Element(), InfoUtilisateur("Mme", "MARTIN", "Marie", "mmartin1", "6A"), Ambigu()};
    attendu << Element() << InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A")
            << CopieDe(Iaca(QStringLiteral("PERSO/E6A/4567/")), dest) << Rapport(dest, 1, 2, 2);
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 1, 2, 2) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 1, 0);
    ComparerLignes(fenetres.Lignes, attendu);
    QVERIFY(!QFileInfo::exists(Vemra(QStringLiteral("COLLEGE/6A/mmartin1"))));
}

// Templates that are not absolute paths here, looked at once when the command
// starts: one error line per such template, not one per item; no item runs, no
// window shows, nothing is made anywhere, the working folder included. Templates
// the command does not use are not looked at.
void TestTransferts::cheminsNonAbsolus_data()
{
    QTest::addColumn<TCommandeTransfert>("commande");
    QTest::addColumn<QStringList>("gabarits"); // users' source and destination, classes' likewise; empty: kept
    QTest::addColumn<QStringList>("lignes");   // the lines between the blocks
    QTest::addColumn<int>("erreurs");
    QTest::addColumn<QString>("fin");
    using C = TCommandeTransfert;
    const QString erreur = QStringLiteral("[ERROR] Le modèle de chemin \"%1\" ne donne pas un chemin absolu !");

#ifndef Q_OS_WIN
    const QString destDefaut = QStringLiteral(
        "E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_ID%\\Documents");
    QTest::newRow("default destination on Linux")
        << C::DonneesUtilisateur << QStringList{"", destDefaut, "", ""} << QStringList{erreur.arg(destDefaut)} << 1
        << "Copie des données de l'utilisateur terminée !";
    const QString partage = QStringLiteral("\\\\serveur\\vemra\\%USER_ID%");
    QTest::newRow("Windows share on Linux, a class of two")
        << C::DonneesGroupeSecondaire << QStringList{"", partage, "", ""} << QStringList{erreur.arg(partage)} << 1
        << "Copie des données de 2 utilisateurs(s) terminée !";
#endif
    QTest::newRow("relative source, a primary group")
        << C::DonneesGroupePrimaire << QStringList{"iaca\\%IACA_USER_ID%", "", "", ""}
        << QStringList{erreur.arg("iaca\\%IACA_USER_ID%")} << 1 << "Copie des données de 2 utilisateurs(s)terminée !";
    QTest::newRow("both users' templates")
        << C::DonneesGroupeSecondaire << QStringList{"%SECONDARY_GROUP%/x", "vemra/%USER_ID%", "", ""}
        << QStringList{erreur.arg("%SECONDARY_GROUP%/x"), erreur.arg("vemra/%USER_ID%")} << 2
        << "Copie des données de 2 utilisateurs(s) terminée !";
    // One class's shared folder: no opening block.
    QTest::newRow("relative class destination")
        << C::PartageGroupeSecondaire << QStringList{"", "", "", "CLASSES/%SECONDARY_GROUP%"}
        << QStringList{erreur.arg("CLASSES/%SECONDARY_GROUP%")} << 1
        << "Copie des données du groupe secondaire terminée !";
    // A check uses all four, and refuses what the copy would refuse.
    const QString inconnue = QStringLiteral("[ERROR] Le modèle de chemin \"%1\" contient une variable inconnue : %2");
    QTest::newRow("check, with an unknown placeholder")
        << C::Verification << QStringList{"", "vemra/%USER_ID%", "", "CLASSES/%SECONDARY_GRUOP%"}
        << QStringList{erreur.arg("vemra/%USER_ID%"), erreur.arg("CLASSES/%SECONDARY_GRUOP%"),
                       inconnue.arg("CLASSES/%SECONDARY_GRUOP%", "%SECONDARY_GRUOP%")}
        << 3 << "Vérification de 3 élément(s) terminée : 0 prêt(s), 0 Ko à copier";
    // "@" stands for the test's folder. A name the template cannot fill would put
    // every item under one folder of that name: nothing is copied.
    const QString fautePlacee = QStringLiteral("@/vemra/%PRIMARY_GROUP%/%SECONDARY_GRUOP%/%USER_ID%/Documents");
    QTest::newRow("mistyped placeholder, a class's users")
        << C::DonneesGroupeSecondaire << QStringList{"", fautePlacee, "", ""}
        << QStringList{inconnue.arg(fautePlacee, "%SECONDARY_GRUOP%")} << 1
        << "Copie des données de 2 utilisateurs(s) terminée !";
    const QString autreSorte = QStringLiteral("@/vemra/CLASSES/%SECONDARY_GROUP%/%user_id%");
    QTest::newRow("a user's placeholder in a class's template")
        << C::PartageGroupeSecondaire << QStringList{"", "", "", autreSorte}
        << QStringList{inconnue.arg(autreSorte, "%user_id%")} << 1 << "Copie des données du groupe secondaire terminée !";
    const QString deuxFautes = QStringLiteral("@/iaca/%USER_ID%/%IACA_USERID%/%IACA_USER_ID%");
    QTest::newRow("several unknown names in one template")
        << C::DonneesUtilisateur << QStringList{deuxFautes, "", "", ""}
        << QStringList{inconnue.arg(deuxFautes, "%USER_ID%"), inconnue.arg(deuxFautes, "%IACA_USERID%")} << 2
        << "Copie des données de l'utilisateur terminée !";
    // Percent signs that form no name are text of the folder's name.
    QTest::newRow("percent signs as text")
        << C::DonneesGroupeSecondaire
        << QStringList{"", "@/vemra/100% réussite/50 % réussite/%USER_ID%", "", ""} << QStringList() << 0
        << "Copie des données de 2 utilisateurs(s) terminée !";
    // The users' commands do not use the classes' templates, and the reverse.
    QTest::newRow("classes' templates, users copied")
        << C::DonneesGroupeSecondaire << QStringList{"", "", "CLASSES/%SECONDARY_GROUP%", "x"} << QStringList() << 0
        << "Copie des données de 2 utilisateurs(s) terminée !";
    QTest::newRow("users' templates, shared folder copied")
        << C::PartageGroupeSecondaire << QStringList{"x", "y", "", ""} << QStringList() << 0
        << "Copie des données du groupe secondaire terminée !";
}

void TestTransferts::cheminsNonAbsolus()
{
    QFETCH(TCommandeTransfert, commande);
    QFETCH(QStringList, gabarits);
    QFETCH(QStringList, lignes);
    QFETCH(int, erreurs);
    QFETCH(QString, fin);

    TEcoleTest ecole;
    auto college = ecole.Primaire("COLLEGE");
    auto classe = ecole.Classe(college, "6A");
    ecole.Eleve(classe, "jdupont");
    ecole.Eleve(classe, "lmartin", "MARTIN",
                "L\xE9"
                "a");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4567"));
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/CLASSES/E6A/sujet.txt"), "x"));
    QString *reglages[] = {&m_parametres.CheminSourceUtilisateurs, &m_parametres.CheminDestUtilisateurs,
                           &m_parametres.CheminSourceGroupes, &m_parametres.CheminDestGroupes};
    for (int i = 0; i < 4; ++i)
        if (!gabarits[i].isEmpty())
            *reglages[i] = QString(gabarits[i]).replace(u'@', m_dossier->path());
    TElementsTransfert elements;
    switch (commande) {
    case TCommandeTransfert::DonneesUtilisateur:
        elements = ElementsUtilisateurs({ecole.Membres(classe).front()});
        break;
    case TCommandeTransfert::DonneesGroupePrimaire:
        elements = ecole.Utilisateurs(college);
        break;
    case TCommandeTransfert::PartageGroupeSecondaire:
        elements = ElementsGroupes({classe});
        break;
    case TCommandeTransfert::Verification:
        elements = ecole.Utilisateurs(classe);
        elements.push_back({nullptr, classe});
        break;
    default:
        elements = ecole.Utilisateurs(classe);
        break;
    }
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));
    fenetres.IACA.insert(QStringLiteral("lmartin"), QStringLiteral("4568"));
    QTemporaryDir travail;
    const QString avant = QDir::currentPath();
    QVERIFY(QDir::setCurrent(travail.path()));

    QVERIFY(Executer(fenetres, commande, elements));
    QDir::setCurrent(avant);

    if (lignes.isEmpty()) {
        // The command ran its items.
        QCOMPARE(fenetres.Lignes.filter(QStringLiteral("modèle de chemin")), QStringList());
        QCOMPARE(fenetres.Lignes.count(Element()), int(elements.size()));
        QCOMPARE(fenetres.Lignes.at(fenetres.Lignes.size() - 3), fin);
        // Percent signs that form no name stay in the folders' names.
        if (gabarits[1].contains(QStringLiteral("réussite")))
            QVERIFY(QFileInfo::exists(Vemra(QStringLiteral("100% réussite/50 % réussite/jdupont/cours.odt"))));
        return;
    }
    QStringList attendu;
    if (commande != TCommandeTransfert::PartageGroupeSecondaire)
        attendu << Bloc();
    for (const QString &ligne : lignes)
        attendu << QString(ligne).replace(u'@', m_dossier->path());
    attendu << Bloc() << Conclusion(fin, 0, erreurs);
    ComparerLignes(fenetres.Lignes, attendu);
    QCOMPARE(fenetres.Appels(), QStringList());
    QVERIFY(QDir(travail.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    QVERIFY(!QFileInfo::exists(Vemra(QString())));
}

// An empty last name would put the pupil's data in the class folder, beside the
// classmates' folders: refused, nothing made.
void TestTransferts::composantVideRefuse()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "anonyme", "", "Jean");
    ecole.Eleve(classe, "jdupont");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4566"));
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4567"));
    m_parametres.CheminDestUtilisateurs = m_dossier->path() + QStringLiteral("/vemra/%SECONDARY_GROUP%/%USER_LAST_NAME%");
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("anonyme"), QStringLiteral("4566"));
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));

    Executer(fenetres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    const QString dest = Vemra(QStringLiteral("6A/DUPONT/"));
    QStringList attendu{Bloc(), Element(), InfoUtilisateur("M.", "", "Jean", "anonyme", "6A"), NomRefuse("")};
    attendu << Element() << InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A")
            << CopieDe(Iaca(QStringLiteral("PERSO/E6A/4567/")), dest) << Rapport(dest, 1, 2, 2);
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 1, 2, 2) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 0, 1);
    ComparerLignes(fenetres.Lignes, attendu);
    QCOMPARE(QDir(Vemra(QStringLiteral("6A"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("DUPONT")});
}

// Two accounts with the identifier jdupont (Jean, IACA 1001, and Julie, IACA 1002)
// lead to one destination: Julie's data are refused, in the same command and in a
// later one; Jean copied again is fine.
void TestTransferts::casseIgnoreeALaDestination_data()
{
    QTest::addColumn<QString>("systeme"); // "exfat": a real image; otherwise a stand-in
    QTest::addColumn<bool>("casseIgnoree");
    QTest::newRow("stand-in that ignores letter case") << QString() << true;
    QTest::newRow("stand-in that keeps letter case") << QString() << false;
    QTest::newRow("exFAT image (exfat-fuse)") << QStringLiteral("exfat") << true;
}

// Pupils jdupont and JDUPONT: on a destination that takes names in any case (FAT,
// exFAT, a Windows share) their folders are one, and the second is refused as a
// folder already used for someone else. Where case is kept, both are copied, each
// to a folder of its own.
void TestTransferts::casseIgnoreeALaDestination()
{
    QFETCH(QString, systeme);
    QFETCH(bool, casseIgnoree);
    std::unique_ptr<TMontageFuse> montage;
    std::unique_ptr<TRemplacement<std::function<bool(const TDossierNatif &)>>> substitut;
    QString vemra = Vemra(QString());
    int questions = 0; // how often the stand-in is asked
    if (systeme.isEmpty()) {
        substitut = std::make_unique<TRemplacement<std::function<bool(const TDossierNatif &)>>>(
            CasseIgnoreeImposee, [casseIgnoree, &questions](const TDossierNatif &) {
                ++questions;
                return casseIgnoree;
            });
    } else {
#ifdef Q_OS_UNIX
        montage = std::make_unique<TMontageFuse>(systeme, m_dossier->path());
        if (!montage->Monte())
            QSKIP("No exFAT image can be mounted here");
        vemra = Natif(montage->Point() + u'/');
        m_parametres.CheminDestUtilisateurs = montage->Point() + "/%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents";
#else
        QSKIP("Images are mounted here with Linux tools");
#endif
    }
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "jdupont");
    ecole.Eleve(classe, "JDUPONT", "DUPONT", "Julie", "Mme");
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/PERSO/E6A/1001/devoir.txt"), "Jean"));
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/PERSO/E6A/1002/devoir.txt"), "Julie"));
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("1001"));
    fenetres.IACA.insert(QStringLiteral("JDUPONT"), QStringLiteral("1002"));

    Executer(fenetres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    const QString autre = vemra + Natif(QStringLiteral("COLLEGE/6A/JDUPONT/Documents/"));
    QCOMPARE(fenetres.Lignes.filter(QStringLiteral("[ERROR]")),
             casseIgnoree ? QStringList{DestinationDUnAutre(autre)} : QStringList());
    QCOMPARE(Lire(vemra + Natif(QStringLiteral("COLLEGE/6A/jdupont/Documents/devoir.txt"))), QByteArray("Jean"));
    if (systeme.isEmpty()) {
        QCOMPARE(QFileInfo::exists(autre + QStringLiteral("devoir.txt")), !casseIgnoree);
        // Asked once for the command's one destination file system.
        QCOMPARE(questions, 1);
    }
}

void TestTransferts::destinationMontee_data()
{
    QTest::addColumn<bool>("exigee");  // the setting
    QTest::addColumn<bool>("montee");  // the destination on a file system mounted for the test
    QTest::addColumn<bool>("copiee");
    QTest::newRow("required, on the root file system: refused") << true << false << false;
    QTest::newRow("required, on a mounted file system") << true << true << true;
    QTest::newRow("not required, on the root file system") << false << false << true;
}

// A share not mounted leaves its empty mount point on the system disk: with the
// setting on, a destination there refuses the whole command before any item, copy
// and check alike; on a mounted file system the copy runs.
void TestTransferts::destinationMontee()
{
#ifndef Q_OS_LINUX
    QSKIP("Mounts are made here with Linux calls");
#else
    QFETCH(bool, exigee);
    QFETCH(bool, montee);
    QFETCH(bool, copiee);
    struct stat racine, ici;
    QCOMPARE(::stat("/", &racine), 0);
    QCOMPARE(::stat(QFile::encodeName(m_dossier->path()).constData(), &ici), 0);
    if (!montee && ici.st_dev != racine.st_dev)
        QSKIP("The test's folder is not on the root file system here");
    std::unique_ptr<TMontageTmpfs> montage;
    if (montee) {
        montage = std::make_unique<TMontageTmpfs>(QFile::encodeName(Vemra(QString())), "size=4m");
        if (!montage->Monte)
            QSKIP(montage->Erreur.constData());
    }
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "jdupont");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("1001"));
    m_parametres.DestinationMontee = exigee;
    const QString ligne = QStringLiteral("[ERROR] Le dossier \"%1\" du modèle de chemin \"%2\" n'est pas sur un partage "
                                         "monté : rien n'est copié")
                              .arg(Vemra(QString()), m_parametres.CheminDestUtilisateurs);
    for (const TCommandeTransfert commande : {TCommandeTransfert::Verification, TCommandeTransfert::DonneesGroupeSecondaire}) {
        THoteTest fenetres;
        fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("1001"));
        Executer(fenetres, commande, ecole.Utilisateurs(classe));
        QCOMPARE(fenetres.Lignes.contains(ligne), !copiee);
        QCOMPARE(fenetres.Lignes.count(Element()), copiee ? 1 : 0);
        if (!copiee)
            QCOMPARE(fenetres.Lignes.last(), QStringLiteral("Il y a eu 1 erreur(s)"));
    }
    QCOMPARE(QFileInfo::exists(Vemra(QStringLiteral("COLLEGE/6A/jdupont/Documents/cours.odt"))), copiee);
#endif
}

// Another copy (the nightly batch program, another window) holds the destination:
// this one does nothing at all, and says which folder; a check still runs.
void TestTransferts::copieDejaEnCours()
{
#ifndef Q_OS_UNIX
    QSKIP("The other copy's lock is taken here with flock");
#else
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "jdupont");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("1001"));
    QVERIFY(QDir().mkpath(Vemra(QString())));
    const int autre = ::open(QFile::encodeName(Vemra(QString())).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(autre >= 0);
    QCOMPARE(::flock(autre, LOCK_EX | LOCK_NB), 0);

    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("1001"));
    const TResultatTransfert occupe =
        ExecuterTransfert(fenetres, m_parametres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));
    QVERIFY(!occupe);
    QCOMPARE(QDir::cleanPath(occupe.DestinationOccupee), QDir::cleanPath(Vemra(QString())));
    QCOMPARE(fenetres.Lignes, QStringList());
    QVERIFY(QDir(Vemra(QString())).isEmpty());
    QVERIFY(ExecuterTransfert(fenetres, m_parametres, TCommandeTransfert::Verification, ecole.Utilisateurs(classe)));

    // Once the other copy ends, this one runs, and holds the lock while it runs only.
    ::close(autre);
    fenetres.Lignes.clear();
    QVERIFY(ExecuterTransfert(fenetres, m_parametres, TCommandeTransfert::DonneesGroupeSecondaire,
                              ecole.Utilisateurs(classe)));
    QVERIFY(QFileInfo::exists(Vemra(QStringLiteral("COLLEGE/6A/jdupont/Documents/cours.odt"))));
    const int apres = ::open(QFile::encodeName(Vemra(QString())).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QCOMPARE(::flock(apres, LOCK_EX | LOCK_NB), 0);
    ::close(apres);
#endif
}

void TestTransferts::identifiantEnDouble()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    PUtilisateur jean = ecole.Eleve(classe, "jdupont");
    PUtilisateur julie = ecole.Eleve(classe, "jdupont", "DUPONT", "Julie", "Mme");
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/PERSO/E6A/1001/devoir.txt"), "Jean"));
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/PERSO/E6A/1002/devoir.txt"), "Julie"));
    // The export's lookup by account identifier cannot tell them apart: each comes by her record.
    THoteTest fenetres;
    fenetres.IACAParFiche.insert(jean, QStringLiteral("1001"));
    fenetres.IACAParFiche.insert(julie, QStringLiteral("1002"));

    Executer(fenetres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    const QString dest = Vemra(QStringLiteral("COLLEGE/6A/jdupont/Documents/"));
    QStringList attendu{Bloc(), Element(), InfoUtilisateur("M.", "DUPONT", "Jean", "jdupont", "6A"),
                        CopieDe(Iaca(QStringLiteral("PERSO/E6A/1001/")), dest)};
    attendu << Rapport(dest, 0, 1, 0);
    attendu << Element() << InfoUtilisateur("Mme", "DUPONT", "Julie", "jdupont", "6A") << DestinationDUnAutre(dest);
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 0, 1, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 0, 1);
    ComparerLignes(fenetres.Lignes, attendu);
    QCOMPARE(Lire(dest + QStringLiteral("devoir.txt")), QByteArray("Jean"));

    // A later command of the same run remembers; Jean again is copied again.
    fenetres.Lignes.clear();
    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({julie}));
    QCOMPARE(fenetres.Lignes.mid(2, 2), (QStringList{InfoUtilisateur("Mme", "DUPONT", "Julie", "jdupont", "6A"),
                                                     DestinationDUnAutre(dest)}));
    QCOMPARE(fenetres.Lignes.last(), QStringLiteral("Il y a eu 1 erreur(s)"));
    fenetres.Lignes.clear();
    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({jean}));
    QCOMPARE(fenetres.Lignes.at(3), CopieDe(Iaca(QStringLiteral("PERSO/E6A/1001/")), dest));
    QCOMPARE(fenetres.Lignes.last(), QStringLiteral("Il y a eu 0 erreur(s)"));
    QCOMPARE(Lire(dest + QStringLiteral("devoir.txt")), QByteArray("Jean"));

    // Another run of the program (another memory) would take Julie.
    fenetres.Dossiers = std::make_shared<TAttributionsDossiers>();
    fenetres.Lignes.clear();
    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({julie}));
    QCOMPARE(fenetres.Lignes.at(3), CopieDe(Iaca(QStringLiteral("PERSO/E6A/1002/")), dest));
}

// Twins given the same IACA folder: the second one is refused, nothing made for her.
void TestTransferts::memeSourcePourDeuxUtilisateurs()
{
    TEcoleTest ecole;
    auto classe = ecole.Classe(ecole.Primaire("COLLEGE"), "6A");
    ecole.Eleve(classe, "mclaire", "MARTIN", "Marie", "Mme");
    ecole.Eleve(classe, "manne", "MARTIN", "Marie", "Mme");
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/PERSO/E6A/2001/journal.txt"), "Claire"));
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("mclaire"), QStringLiteral("2001"));
    fenetres.IACA.insert(QStringLiteral("manne"), QStringLiteral("2001"));

    Executer(fenetres, TCommandeTransfert::DonneesGroupeSecondaire, ecole.Utilisateurs(classe));

    const QString source = Iaca(QStringLiteral("PERSO/E6A/2001/"));
    const QString dest = Vemra(QStringLiteral("COLLEGE/6A/mclaire/Documents/"));
    QStringList attendu{Bloc(), Element(), InfoUtilisateur("Mme", "MARTIN", "Marie", "mclaire", "6A"),
                        CopieDe(source, dest)};
    attendu << Rapport(dest, 0, 1, 0);
    attendu << Element() << InfoUtilisateur("Mme", "MARTIN", "Marie", "manne", "6A")
            << QStringLiteral("[ERROR] Le dossier source \"%1\" a déjà servi à un autre utilisateur !").arg(source);
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 0, 1, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 0, 1);
    ComparerLignes(fenetres.Lignes, attendu);
    QVERIFY(!QFileInfo::exists(Vemra(QStringLiteral("COLLEGE/6A/manne"))));
}

// The same destination reached through a link: the folder is recognised on disk.
void TestTransferts::memeDestinationParUnLien()
{
    TEcoleTest ecole;
    THoteTest fenetres;
    PUtilisateur jean, luc;
    JeanEtLuc(ecole, fenetres, jean, luc);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QDir().mkpath(m_dossier->path() + QStringLiteral("/vemra")));
    if (!QFile::link(m_dossier->path() + QStringLiteral("/vemra"), m_dossier->path() + QStringLiteral("/lien")))
        QSKIP("no symbolic link here");
    m_parametres.CheminDestUtilisateurs = m_dossier->path() + QStringLiteral("/vemra/commun");
    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({jean}));
    QCOMPARE(fenetres.Lignes.last(), QStringLiteral("Il y a eu 0 erreur(s)"));

    m_parametres.CheminDestUtilisateurs = m_dossier->path() + QStringLiteral("/lien/commun");
    fenetres.Lignes.clear();
    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({luc}));

    QCOMPARE(fenetres.Lignes.at(3), DestinationDUnAutre(Natif(m_dossier->path() + QStringLiteral("/lien/commun/"))));
    QCOMPARE(fenetres.Lignes.last(), QStringLiteral("Il y a eu 1 erreur(s)"));
    QCOMPARE(Lire(m_dossier->path() + QStringLiteral("/vemra/commun/devoir.txt")), QByteArray("Jean"));
}

// A destination removed after its copy, and a new folder that the file system gives
// the removed folder's number: the new folder is not the one that received the first
// user's data, and takes another's.
void TestTransferts::dossierRefaitAvecLeMemeNumero()
{
    TEcoleTest ecole;
    THoteTest fenetres;
    PUtilisateur jean, luc;
    JeanEtLuc(ecole, fenetres, jean, luc);
    if (QTest::currentTestFailed())
        return;
    const QString vemra = m_dossier->path() + QStringLiteral("/vemra/");
    m_parametres.CheminDestUtilisateurs = vemra + QStringLiteral("jean");
    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({jean}));
    QCOMPARE(fenetres.Lignes.last(), QStringLiteral("Il y a eu 0 erreur(s)"));
    struct stat etat;
    QCOMPARE(::stat(QFile::encodeName(vemra + QStringLiteral("jean")).constData(), &etat), 0);
    const ino_t numero = etat.st_ino;
    QVERIFY(QDir(vemra + QStringLiteral("jean")).removeRecursively());
    // Folders made until one gets the removed folder's number; it becomes Luc's.
    bool repris = false;
    for (int i = 0; i < 200 && !repris; ++i) {
        const QString essai = vemra + QStringLiteral("essai%1").arg(i);
        QVERIFY(QDir().mkdir(essai));
        QCOMPARE(::stat(QFile::encodeName(essai).constData(), &etat), 0);
        repris = etat.st_ino == numero && QFile::rename(essai, vemra + QStringLiteral("luc"));
    }
    struct statx naissance;
    if (!repris || ::statx(AT_FDCWD, QFile::encodeName(vemra + QStringLiteral("luc")).constData(), 0, STATX_BTIME,
                           &naissance) != 0 || !(naissance.stx_mask & STATX_BTIME))
        QSKIP("this file system reuses no folder number, or keeps no birth time");

    m_parametres.CheminDestUtilisateurs = vemra + QStringLiteral("luc");
    fenetres.Lignes.clear();
    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({luc}));

    QCOMPARE(fenetres.Lignes.last(), QStringLiteral("Il y a eu 0 erreur(s)"));
    QCOMPARE(Lire(vemra + QStringLiteral("luc/devoir.txt")), QByteArray("Luc"));
}

// Classes whose shared folders lead to one destination: the second class is refused.
void TestTransferts::memePartagePourDeuxClasses()
{
    TEcoleTest ecole;
    auto college = ecole.Primaire("COLLEGE");
    auto sixA = ecole.Classe(college, "6A");
    ecole.Classe(college, "6B");
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/CLASSES/E6A/sujet.txt"), "6A"));
    QVERIFY(Ecrire(m_dossier->path() + QStringLiteral("/iaca/CLASSES/E6B/sujet.txt"), "6B"));
    m_parametres.CheminDestGroupes = m_dossier->path() + QStringLiteral("/vemra/CLASSES/%PRIMARY_GROUP%");
    THoteTest fenetres;

    Executer(fenetres, TCommandeTransfert::PartagesGroupePrimaire, ecole.Classes(college));

    const QString dest = Vemra(QStringLiteral("CLASSES/COLLEGE/"));
    QStringList attendu{Bloc(), Element(), InfoGroupe("6A"), CopieDe(Iaca(QStringLiteral("CLASSES/E6A/")), dest)};
    attendu << Rapport(dest, 0, 1, 0);
    attendu << Element() << InfoGroupe("6B")
            << QStringLiteral("[ERROR] Le dossier destination \"%1\" a déjà reçu les données d'un autre groupe !").arg(dest);
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 0, 1, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 groupe(s)terminée !"), 0, 1);
    ComparerLignes(fenetres.Lignes, attendu);
    QCOMPARE(Lire(dest + QStringLiteral("sujet.txt")), QByteArray("6A"));

    // The same class again is fine.
    fenetres.Lignes.clear();
    Executer(fenetres, TCommandeTransfert::PartageGroupeSecondaire, ElementsGroupes({sixA}));
    QCOMPARE(fenetres.Lignes.at(2), CopieDe(Iaca(QStringLiteral("CLASSES/E6A/")), dest));
}

// Run as root, the folders a copy makes for a user (its class's, its own, its
// Documents) and what it copies into them belong to whoever owns the folder they
// are made in, not to root.
void TestTransferts::dossiersCreesAuProprietaireDuParent()
{
    if (::geteuid() != 0)
        QSKIP("giving files away needs root");
    TEcoleTest ecole;
    PUtilisateur jean = ecole.Eleve(ecole.Classe(ecole.Primaire("COLLEGE"), "6A"), "jdupont");
    DossierPersonnel(QStringLiteral("6A"), QStringLiteral("4567"));
    QVERIFY(QDir().mkpath(Vemra(QStringLiteral("COLLEGE"))));
    QCOMPARE(::chown(QFile::encodeName(Vemra(QStringLiteral("COLLEGE"))).constData(), 4321, 8765), 0);
    THoteTest fenetres;
    fenetres.IACA.insert(QStringLiteral("jdupont"), QStringLiteral("4567"));

    Executer(fenetres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({jean}));

    for (const QString &relatif : {QStringLiteral("COLLEGE/6A"), QStringLiteral("COLLEGE/6A/jdupont"),
                                   QStringLiteral("COLLEGE/6A/jdupont/Documents"),
                                   QStringLiteral("COLLEGE/6A/jdupont/Documents/cours.odt"),
                                   QStringLiteral("COLLEGE/6A/jdupont/Documents/Images/photo.png")}) {
        struct stat etat;
        QCOMPARE(::lstat(QFile::encodeName(Vemra(relatif)).constData(), &etat), 0);
        QVERIFY2(etat.st_uid == 4321 && etat.st_gid == 8765, qPrintable(relatif));
    }
    struct stat racine;
    QCOMPARE(::stat(QFile::encodeName(Vemra(QString())).constData(), &racine), 0);
    QCOMPARE(racine.st_uid, 0u);
}

QTEST_MAIN(TestTransferts)
#include "test_transferts.moc"
