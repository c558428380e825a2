// Hostile input to the readers: a huge user base, one line of tens of megabytes,
// very deep nesting, a huge export line, binary files, a configuration file whose
// every value is empty or absurd. Each ends in bounded time (the test's timeout)
// and bounded memory with what a well-formed part allows, and never crashes.

#include "accounts/CleUtilisateurIACA.h"
#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "fondations/Erreurs.h"
#include "shell/ArbreBaseUtilisateurs.h"
#include "shell/NoeudsArbre.h"
#include "shell/UnitFichePrincipale.h"
#include "source/ExportIACA.h"
#include "source/Utils.h"
#include "support/Controles.h"
#include "support/EcoleTest.h"
#include "support/ProgrammeTest.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// The sizes the tests are about. Builds with AddressSanitizer run slower by a
// large factor: there the big inputs are a tenth of their size, which still goes
// through the same code; the ordinary builds take them whole.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 Echelle = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr qint64 Echelle = 10;
#else
constexpr qint64 Echelle = 1;
#endif
#else
constexpr qint64 Echelle = 1;
#endif
constexpr qint64 Mo = 1024 * 1024;

// Resident memory of the process, in bytes: "VmRSS" now or "VmHWM" at its peak.
qint64 MemoireProcessus(const char *cle)
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (statut.open(QIODevice::ReadOnly)) {
        for (const QByteArray &ligne : statut.readAll().split('\n')) {
            if (ligne.startsWith(cle))
                return ligne.mid(qsizetype(qstrlen(cle)) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
#ifdef Q_OS_UNIX
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        return qint64(usage.ru_maxrss) * 1024;
#endif
    return 0;
}

// Growth of the peak resident memory over a stretch of a test. On Linux the peak
// is reset at the start; elsewhere the process's peak since it began is used,
// which can only overstate the growth.
class TMesureMemoire
{
public:
    TMesureMemoire()
    {
        QFile remise(QStringLiteral("/proc/self/clear_refs"));
        if (remise.open(QIODevice::WriteOnly))
            remise.write("5");
        m_depart = MemoireProcessus("VmRSS:");
    }
    qint64 Croissance() const { return MemoireProcessus("VmHWM:") - m_depart; }

private:
    qint64 m_depart = 0;
};

#define VERIFIER_MEMOIRE(mesure, limite)                                                                           \
    QVERIFY2((mesure).Croissance() < (limite),                                                                     \
             qPrintable(QStringLiteral("peak memory grew by %1 MiB, limit %2 MiB")                                 \
                            .arg((mesure).Croissance() / Mo)                                                       \
                            .arg((limite) / Mo)))

// Writes a file from pieces, a megabyte at a time.
class TEcrivain
{
public:
    explicit TEcrivain(const QString &chemin) : m_fichier(chemin) { m_ouvert = m_fichier.open(QIODevice::WriteOnly); }
    ~TEcrivain() { Fermer(); }
    TEcrivain &operator<<(const QByteArray &morceau)
    {
        m_tampon += morceau;
        if (m_tampon.size() >= Mo)
            Vider();
        return *this;
    }
    // Writes n copies of motif.
    void Repeter(const QByteArray &motif, qint64 n)
    {
        const qint64 parBloc = qMax<qint64>(1, Mo / qMax<qsizetype>(1, motif.size()));
        const QByteArray bloc = motif.repeated(qsizetype(qMin(n, parBloc)));
        for (; n >= parBloc; n -= parBloc)
            *this << bloc;
        *this << motif.repeated(qsizetype(n));
    }
    bool Fermer()
    {
        Vider();
        m_fichier.close();
        return m_ouvert && m_ecrit;
    }

private:
    void Vider()
    {
        if (!m_tampon.isEmpty())
            m_ecrit = m_ecrit && m_fichier.write(m_tampon) == m_tampon.size();
        m_tampon.clear();
    }
    QFile m_fichier;
    QByteArray m_tampon;
    bool m_ouvert = false;
    bool m_ecrit = true;
};

// One user of a generated base; padding adds an element the reader passes over.
QByteArray Utilisateur(const QByteArray &identifiant, qsizetype remplissage, const QByteArray &fin)
{
    return "<User><Title>M.</Title><Name>NOM" + identifiant + "</Name><FirstName>Prenom</FirstName>"
           "<Birthdate>01/02/2005</Birthdate><UserId>" + identifiant + "</UserId><Notes>"
           + QByteArray(remplissage, 'n') + "</Notes></User>" + fin;
}

struct TFormeBase
{
    int groupes = 1;
    int classes = 1;
    int utilisateurs = 1;  // per class
    qsizetype remplissage = 0;
    QByteArray fin = "\r\n";  // after every element; empty for a base on one line
};

// Writes a well-formed user base of the given shape; returns the number of users.
qint64 EcrireBase(const QString &chemin, const TFormeBase &forme)
{
    TEcrivain sortie(chemin);
    const QByteArray &fin = forme.fin;
    sortie << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + fin + "<VemraAdministrator><PrimaryGroups>" + fin;
    qint64 nombre = 0;
    for (int g = 0; g < forme.groupes; ++g) {
        sortie << "<PrimaryGroup><Name>G" + QByteArray::number(g) + "</Name><SecondaryGroups>" + fin;
        for (int c = 0; c < forme.classes; ++c) {
            const QByteArray classe = QByteArray::number(g) + '_' + QByteArray::number(c);
            sortie << "<SecondaryGroup><Name>C" + classe + "</Name><Users>" + fin;
            for (int u = 0; u < forme.utilisateurs; ++u, ++nombre)
                sortie << Utilisateur("u" + classe + '_' + QByteArray::number(u), forme.remplissage, fin);
            sortie << "</Users></SecondaryGroup>" + fin;
        }
        sortie << "</SecondaryGroups></PrimaryGroup>" + fin;
    }
    sortie << "</PrimaryGroups></VemraAdministrator>" + fin;
    return sortie.Fermer() ? nombre : -1;
}

// Reads a base into a root of its own the way the main window does.
class TArbreLu
{
public:
    explicit TArbreLu(const QString &chemin) : Racine(new QTreeWidgetItem)
    {
        Lus = LireBaseUtilisateurs(chemin, nullptr, Racine.get());
    }
    ~TArbreLu() { LibererArbre(Racine.get()); }
    // Users of the tree: grandchildren of the primary groups.
    int Utilisateurs() const
    {
        int nombre = 0;
        for (int i = 0; i < NbEnfants(Racine.get()); ++i)
            nombre += NbPetitsEnfants(Racine->child(i));
        return nombre;
    }
    QStringList Textes(int niveau) const
    {
        QStringList textes;
        Parcourir(Racine.get(), 0, niveau, textes);
        return textes;
    }

    std::unique_ptr<QTreeWidgetItem> Racine;
    int Lus = -1;

private:
    static void Parcourir(const QTreeWidgetItem *noeud, int profondeur, int niveau, QStringList &textes)
    {
        if (profondeur == niveau) {
            textes << noeud->text(0);
            return;
        }
        for (int i = 0; i < noeud->childCount(); ++i)
            Parcourir(noeud->child(i), profondeur + 1, niveau, textes);
    }
};

QByteArray OctetsAleatoires(qsizetype taille, quint32 graine)
{
    QRandomGenerator generateur(graine);
    QByteArray octets(taille, Qt::Uninitialized);
    for (char &c : octets)
        c = char(generateur.bounded(256));
    return octets;
}

} // namespace

class TestEntreesHostiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void baseDeDeuxCentsMo();
    void ligneDeCinquanteMo_data();
    void ligneDeCinquanteMo();
    void imbricationProfonde_data();
    void imbricationProfonde();
    void exportLigneDeDixMo_data();
    void exportLigneDeDixMo();
    void fichierBinaire_data();
    void fichierBinaire();
    void configurationVideOuAbsurde_data();
    void configurationVideOuAbsurde();
    void identifiantInterrompu();
    void baseCoupeeDansLaFenetre();

private:
    QString Chemin(const QString &nom) const { return m_programme->Chemin(nom); }

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<Support::TProgrammeTest> m_programme;
};

void TestEntreesHostiles::init()
{
    // The big inputs go to a file system in memory where the system has one: on a
    // busy disk, writing hundreds of megabytes would be most of the test's time.
    const QFileInfo memoire(QStringLiteral("/dev/shm"));
    const QString parent = memoire.isDir() && memoire.isWritable() ? memoire.filePath() : QDir::tempPath();
    m_dossier = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/tramelo-hostiles-XXXXXX"));
    QVERIFY(m_dossier->isValid());
    m_programme = std::make_unique<Support::TProgrammeTest>(m_dossier->path());
}

void TestEntreesHostiles::cleanup()
{
    m_programme.reset();
    m_dossier.reset();
}

void TestEntreesHostiles::baseDeDeuxCentsMo()
{
    // 10 groups of 20 classes of 1,000 users of about 1 KB each: 200 MB, 200,000 users.
    TFormeBase forme;
    forme.groupes = 10;
    forme.classes = 20;
    forme.utilisateurs = 1000 / int(Echelle);
    forme.remplissage = 1024 - 100;
    const QString chemin = Chemin("base.xml");
    const qint64 attendus = EcrireBase(chemin, forme);
    QVERIFY(attendus > 0);
    QVERIFY(QFileInfo(chemin).size() >= 200 * Mo / Echelle);

    const TMesureMemoire mesure;
    {
        const TArbreLu arbre(chemin);
        QCOMPARE(qint64(arbre.Lus), attendus);
        QCOMPARE(qint64(NbUtilisateurs), attendus);
        QCOMPARE(qint64(arbre.Utilisateurs()), attendus);
        QCOMPARE(NbEnfants(arbre.Racine.get()), forme.groupes);
        QCOMPARE(NbPetitsEnfants(arbre.Racine.get()), forme.groupes * forme.classes);
    }
    // The file once in memory, with room to spare; never a copy per user.
    VERIFIER_MEMOIRE(mesure, 3 * QFileInfo(chemin).size() + 256 * Mo);
}

void TestEntreesHostiles::ligneDeCinquanteMo_data()
{
    QTest::addColumn<QString>("forme");
    QTest::addColumn<bool>("luJusquAuBout");
    QTest::newRow("la base entière sur une ligne") << "base" << true;
    QTest::newRow("un prénom de 50 Mo") << "prenom" << true;
    QTest::newRow("un nom de classe de 50 Mo") << "classe" << true;
    QTest::newRow("un commentaire de 50 Mo") << "commentaire" << true;
    QTest::newRow("un attribut de 50 Mo") << "attribut" << true;
    // Qt's XML reader stops at element names of a few thousand characters and
    // more: the reading ends there, and what came before stays.
    QTest::newRow("un nom de balise de 50 Mo") << "balise" << false;
}

void TestEntreesHostiles::ligneDeCinquanteMo()
{
    // One line of 50 MB and no line break, between two ordinary users.
    QFETCH(QString, forme);
    QFETCH(bool, luJusquAuBout);
    const qint64 taille = 50 * Mo / Echelle;
    const QString chemin = Chemin("base.xml");
    qint64 attendus = 2;
    QString classeAttendue = "C";
    QString prenomAttendu = "Prenom";
    {
        TEcrivain sortie(chemin);
        sortie << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VemraAdministrator><PrimaryGroups>"
                  "<PrimaryGroup><Name>G</Name><SecondaryGroups><SecondaryGroup><Name>";
        if (forme == "classe") {
            sortie.Repeter("C", taille);
            classeAttendue = QString(taille, QLatin1Char('C'));
        } else {
            sortie << "C";
        }
        sortie << "</Name><Users>" + Utilisateur("u1", 0, "");
        if (forme == "base") {
            // 50 MB of users of 1 KB each, on the same line.
            const QByteArray un = Utilisateur("x", 1024 - 124, "");
            const qint64 nombre = taille / un.size();
            for (qint64 i = 0; i < nombre; ++i)
                sortie << Utilisateur("x" + QByteArray::number(i), 1024 - 124, "");
            attendus += nombre;
        } else if (forme == "prenom") {
            sortie << "<User><UserId>long</UserId><FirstName>";
            sortie.Repeter("p", taille);
            sortie << "</FirstName></User>";
            attendus += 1;
        } else if (forme == "commentaire") {
            sortie << "<!--";
            sortie.Repeter("c", taille);
            sortie << "-->";
        } else if (forme == "balise") {
            sortie << "<b";
            sortie.Repeter("b", taille);
            sortie << "/>";
        } else if (forme == "attribut") {
            sortie << "<User a=\"";
            sortie.Repeter("a", taille);
            sortie << "\"><UserId>attribut</UserId></User>";
            attendus += 1;
        }
        sortie << Utilisateur("u2", 0, "") + "</Users></SecondaryGroup></SecondaryGroups></PrimaryGroup>"
                  "</PrimaryGroups></VemraAdministrator>";
        QVERIFY(sortie.Fermer());
    }

    const TMesureMemoire mesure;
    {
        const TArbreLu arbre(chemin);
        const QStringList utilisateurs = arbre.Textes(3);
        QCOMPARE(arbre.Textes(2), QStringList{classeAttendue});
        QVERIFY(utilisateurs.contains("M. NOMu1 Prenom (u1)"));
        QCOMPARE(qint64(arbre.Utilisateurs()), qint64(arbre.Lus));
        if (luJusquAuBout) {
            QCOMPARE(qint64(arbre.Lus), attendus);
            QVERIFY(utilisateurs.contains("M. NOMu2 Prenom (u2)"));
        } else {
            QVERIFY(arbre.Lus >= 1 && arbre.Lus <= attendus);
        }
        if (forme == "prenom") {
            // The record keeps the first 50 bytes of the first name.
            QVERIFY(utilisateurs.contains(QStringLiteral("%1 (long)").arg(QString(50, QLatin1Char('p')))));
        }
    }
    VERIFIER_MEMOIRE(mesure, 12 * taille + 256 * Mo);
}

void TestEntreesHostiles::imbricationProfonde_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("attendus");
    QTest::newRow("dans un utilisateur") << "utilisateur" << 3;
    QTest::newRow("entre deux classes") << "classes" << 3;
    QTest::newRow("autour de la base") << "autour" << 3;
    QTest::newRow("jamais refermée") << "ouverte" << 2;
}

void TestEntreesHostiles::imbricationProfonde()
{
    // 100,000 nested elements in a base of three users.
    QFETCH(QString, place);
    QFETCH(int, attendus);
    constexpr int niveaux = 100000;
    const QString chemin = Chemin("base.xml");
    {
        TEcrivain sortie(chemin);
        sortie << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        if (place == "autour")
            sortie.Repeter("<a>", niveaux);
        sortie << "<VemraAdministrator><PrimaryGroups><PrimaryGroup><Name>G</Name><SecondaryGroups>"
                  "<SecondaryGroup><Name>C1</Name><Users>" + Utilisateur("u1", 0, "");
        if (place == "utilisateur") {
            sortie << "<User><UserId>profond</UserId>";
            sortie.Repeter("<a>", niveaux);
            sortie.Repeter("</a>", niveaux);
            sortie << "</User>";
        } else {
            sortie << Utilisateur("u2", 0, "");
        }
        sortie << "</Users></SecondaryGroup>";
        if (place == "classes") {
            sortie.Repeter("<a>", niveaux);
            sortie.Repeter("</a>", niveaux);
        }
        if (place == "ouverte") {
            sortie.Repeter("<a>", niveaux);
        } else {
            sortie << "<SecondaryGroup><Name>C2</Name><Users>" + Utilisateur("u3", 0, "")
                          + "</Users></SecondaryGroup></SecondaryGroups></PrimaryGroup></PrimaryGroups>"
                            "</VemraAdministrator>";
        }
        if (place == "autour")
            sortie.Repeter("</a>", niveaux);
        QVERIFY(sortie.Fermer());
    }
    const TMesureMemoire mesure;
    {
        const TArbreLu arbre(chemin);
        QCOMPARE(qint64(arbre.Lus), attendus);
        QCOMPARE(qint64(arbre.Utilisateurs()), attendus);
    }
    VERIFIER_MEMOIRE(mesure, 512 * Mo);
}

void TestEntreesHostiles::exportLigneDeDixMo_data()
{
    QTest::addColumn<QByteArray>("motif");  // repeated to make the long line
    QTest::newRow("sans séparateur") << QByteArray("x");
    QTest::newRow("que des séparateurs") << QByteArray(";");
    QTest::newRow("champs courts") << QByteArray("6A;");
    QTest::newRow("guillemets") << QByteArray("\"");
}

void TestEntreesHostiles::exportLigneDeDixMo()
{
    // A line of 10 MB between ordinary lines: the users of the lines around it are
    // found, the line itself matches nobody.
    QFETCH(QByteArray, motif);
    const qint64 taille = 10 * Mo / Echelle;
    const QString chemin = Chemin("export.csv");
    {
        TEcrivain sortie(chemin);
        sortie << "Identifiant;Prenom;Nom;Sexe;Classe;Divers;Ne le\r\n"
                  "4567;Jean;DUPONT;M;6A;x;01/02/2005\r\n";
        sortie.Repeter(motif, taille / motif.size());
        sortie << "\r\n4568;Marie;MARTIN;F;5B;x;03/04/2006\r\n";
        QVERIFY(sortie.Fermer());
    }
    const TMesureMemoire mesure;
    const QStringList lignes = LireLignesExport(chemin);
    QCOMPARE(lignes.size(), 4);
    QCOMPARE(lignes[2].size(), taille / motif.size() * motif.size());
    const TNumerosChamps numeros;
    const Support::TUtilisateurSeul dupont("6A", "DUPONT", "Jean", "01/02/2005");
    Support::TUtilisateurSeul martin("5B", "MARTIN", "Marie", "03/04/2006");
    const Support::TUtilisateurSeul personne("", "", "", "");
    const Support::TUtilisateurSeul sixA("6A", "6A", "6A", "6A");
    const TIdentifiantIACA id4567{QStringLiteral("4567"), false};
    const TIdentifiantIACA id4568{QStringLiteral("4568"), false};
    QCOMPARE(ChercherIdentifiantIACA(lignes, ';', numeros, CleUtilisateur(dupont.Utilisateur)), id4567);
    QCOMPARE(ChercherIdentifiantIACA(lignes, ';', numeros, CleUtilisateur(martin.Utilisateur)), id4568);
    const TIndexExportIACA index(lignes, ';', numeros);
    QCOMPARE(index.Chercher(CleUtilisateur(dupont.Utilisateur)), id4567);
    QCOMPARE(index.Chercher(CleUtilisateur(martin.Utilisateur)), id4568);
    // With a user whose four texts are what the long line yields at those fields,
    // its identifier field (field 1) is the only answer: it is whatever the line
    // holds there, and no other line matches.
    for (const Support::TUtilisateurSeul *utilisateur : {&personne, &sixA}) {
        const TIdentifiantIACA trouve = ChercherIdentifiantIACA(lignes, ';', numeros,
                                                                CleUtilisateur(utilisateur->Utilisateur));
        QCOMPARE(index.Chercher(CleUtilisateur(utilisateur->Utilisateur)), trouve);
        QVERIFY(!trouve.Ambigu);
        QVERIFY(trouve.Identifiant.size() <= 3);
    }
    VERIFIER_MEMOIRE(mesure, 20 * taille + 128 * Mo);

    // The same file in the main window's pane, and the lookup over the pane.
    FichierSourceCSV = chemin;
    TFichePrincipale fiche;
    QCOMPARE(Controle<QPlainTextEdit>(fiche, "MCSV")->document()->blockCount(), 4);
    QCOMPARE(fiche.GetIACA_ID(&martin.Utilisateur), "4568");
    QVERIFY(m_programme->Textes().isEmpty());
}

void TestEntreesHostiles::fichierBinaire_data()
{
    QTest::addColumn<QString>("genre");
    QTest::addColumn<bool>("refuse"); // as the export: NUL bytes in its first 4 KiB
    QTest::newRow("octets au hasard") << "hasard" << true;
    QTest::newRow("zéros") << "zeros" << true;
    QTest::newRow("marque UTF-16 puis octets au hasard") << "utf16" << false;
    QTest::newRow("marque UTF-8 puis octets au hasard") << "utf8" << true;
    QTest::newRow("programme") << "programme" << true;
}

void TestEntreesHostiles::fichierBinaire()
{
    // A binary file given as the user base and as the export: an empty tree, no
    // identifier found; the export refused with its box when it holds NUL bytes
    // where a text has none, read and matching nobody otherwise.
    QFETCH(QString, genre);
    QFETCH(bool, refuse);
    const qsizetype taille = 4 * Mo / Echelle;
    QByteArray octets;
    if (genre == "hasard")
        octets = OctetsAleatoires(taille, 1);
    else if (genre == "zeros")
        octets = QByteArray(taille, '\0');
    else if (genre == "utf16")
        octets = "\xff\xfe" + OctetsAleatoires(taille + 1, 2);
    else if (genre == "utf8")
        octets = "\xef\xbb\xbf" + OctetsAleatoires(taille, 3);
    QString chemin = Chemin("binaire");
    if (genre == "programme") {
        chemin = QCoreApplication::applicationFilePath();
    } else {
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        QCOMPARE(fichier.write(octets), octets.size());
    }

    const TMesureMemoire mesure;
    {
        const TArbreLu arbre(chemin);
        QCOMPARE(arbre.Lus, 0);
        QCOMPARE(NbEnfants(arbre.Racine.get()), 0);
    }

    // A user whose line no binary holds (this program's own text holds the lines
    // of the other tests).
    Support::TUtilisateurSeul inconnu("3Z", "BINAIRE", "Nul", "31/12/1999");
    if (refuse) {
        QVERIFY_THROWS_EXCEPTION(ErreurTramelo, LireLignesExport(chemin));
    } else {
        const QStringList lignes = LireLignesExport(chemin);
        QCOMPARE(ChercherIdentifiantIACA(lignes, ';', TNumerosChamps(), CleUtilisateur(inconnu.Utilisateur)),
                 TIdentifiantIACA());
    }

    FichierBaseUtilisateurs = chemin;
    FichierSourceCSV = chemin;
    TFichePrincipale fiche;
    QCOMPARE(NbUtilisateurs, 0);
    QCOMPARE(Controle<QTreeWidget>(fiche, "Arbre")->topLevelItem(0)->childCount(), 0);
    QCOMPARE(fiche.GetIACA_ID(&inconnu.Utilisateur), QString());
    QCOMPARE(Controle<QPlainTextEdit>(fiche, "MCSV")->document()->isEmpty(), refuse);
    QCOMPARE(m_programme->Textes(),
             refuse ? QStringList{QStringLiteral("Le fichier \"%1\" n'est pas un export CSV.").arg(chemin)}
                    : QStringList());
    VERIFIER_MEMOIRE(mesure, 40 * QFileInfo(chemin).size() + 256 * Mo);
}

void TestEntreesHostiles::configurationVideOuAbsurde_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<int>("separateur");           // IndexSeparateur once read
    QTest::addColumn<int>("entreeSeparateur");     // CBSeparateur's entry, -1 for none
    QTest::addColumn<QList<int>>("entreesChamps"); // the five lists' entries, -1 for none
    QTest::addColumn<QString>("chemin");           // every path setting; null: their defaults

    const QByteArray cles[] = {"VemraAdministratorUsersDataBase",        "IACATextFileDataBase",
                               "VemraAdministratorUsersDestinationPath", "IACAUsersSourcePath",
                               "IACAGroupsSourcePath",                   "VemraAdministratorGroupsDestinationPath"};
    const auto fichier = [&](const QByteArray &chemin, const QByteArray &separateur, const QByteArray &ordre) {
        QByteArray contenu = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<CONFIGURATION_Drumelin>\r\n";
        for (const QByteArray &cle : cles)
            contenu += "<" + cle + ">" + chemin + "</" + cle + ">\r\n";
        contenu += "<TextDataBaseParams>\r\n<Separator>" + separateur + "</Separator>\r\n<FieldsOrder>" + ordre
                   + "</FieldsOrder>\r\n</TextDataBaseParams>\r\n</CONFIGURATION_Drumelin>\r\n";
        return contenu;
    };
    const QList<int> parDefaut = {4, 2, 1, 0, 6};
    const QString defauts;

    QTest::newRow("toutes les valeurs vides") << fichier("", "", "") << 0 << 0 << parDefaut << defauts;
    QTest::newRow("des blancs pour valeurs") << fichier(" \t\r\n ", "  ", " \r\n") << 0 << 0 << parDefaut << defauts;
    QTest::newRow("séparateur au-delà des entiers")
        << fichier("", "99999999999999999999", "") << 0 << 0 << parDefaut << defauts;
    QTest::newRow("séparateur hors de la liste") << fichier("", "7", "") << 7 << -1 << parDefaut << defauts;
    QTest::newRow("séparateur négatif")
        << fichier("", "-2147483648", "") << int(-2147483647 - 1) << -1 << parDefaut << defauts;
    QTest::newRow("numéros de champs absurdes")
        << fichier("", "1", "-1;0;33;99999999999;x") << 1 << 1 << QList<int>{-1, -1, -1, 0, 0} << defauts;
    QTest::newRow("ordre des champs d'un mégaoctet")
        << fichier("", "2", QByteArray(Mo, ';')) << 2 << 2 << QList<int>{0, 0, 0, 0, 0} << defauts;
    QTest::newRow("chemins d'un mégaoctet")
        << fichier(QByteArray(Mo, '%') + "&amp;&lt;|?*:", "0", "5;3;2;1;7") << 0 << 0 << parDefaut
        << QString(Mo, QLatin1Char('%')) + "&<|?*:";
    QTest::newRow("chemins vers la racine") << fichier("/", "0", "5;3;2;1;7") << 0 << 0 << parDefaut << "/";
    // Reading stops at a character XML forbids; the value it broke off is not taken.
    QTest::newRow("caractère interdit en XML")
        << fichier("E:\\IACA\x01PERSO", "1", "1;2;3;4;5") << 0 << 0 << parDefaut << defauts;
    QTest::newRow("pas du XML") << OctetsAleatoires(Mo, 4) << 0 << 0 << parDefaut << defauts;
}

void TestEntreesHostiles::configurationVideOuAbsurde()
{
    // The configuration file beside the program, then the main window as the
    // program starts it: the settings read, the page filled, nothing shown.
    QFETCH(QByteArray, contenu);
    QFETCH(int, separateur);
    QFETCH(int, entreeSeparateur);
    QFETCH(QList<int>, entreesChamps);
    QFETCH(QString, chemin);
    {
        QFile fichier(FichierConf);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        QCOMPARE(fichier.write(contenu), contenu.size());
    }
    const TMesureMemoire mesure;
    TFichePrincipale fiche;
    QCOMPARE(IndexSeparateur, separateur);
    QCOMPARE(Controle<QComboBox>(fiche, "CBSeparateur")->currentIndex(), entreeSeparateur);
    // An index outside the list gives the default separator.
    QCOMPARE(CarSeparateur, entreeSeparateur >= 0 ? CodeSeparateur(separateur) : QChar(';'));
    const QList<int> entrees = {Controle<QComboBox>(fiche, "CBGroupe")->currentIndex(),
                                Controle<QComboBox>(fiche, "CBNom")->currentIndex(),
                                Controle<QComboBox>(fiche, "CBPrenom")->currentIndex(),
                                Controle<QComboBox>(fiche, "CBIdentifiantIACA")->currentIndex(),
                                Controle<QComboBox>(fiche, "CBDateDeNaissance")->currentIndex()};
    QCOMPARE(entrees, entreesChamps);
    const QStringList chemins = {FichierBaseUtilisateurs, FichierSourceCSV,    CheminDestUtilisateurs,
                                 CheminSourceUtilisateurs, CheminSourceGroupes, CheminDestGroupes};
    if (chemin.isNull()) {
        QCOMPARE(chemins, QStringList({QString(), QString(), Defauts::CheminDestUtilisateurs,
                                       Defauts::CheminSourceUtilisateurs, Defauts::CheminSourceGroupes,
                                       Defauts::CheminDestGroupes}));
    } else {
        QCOMPARE(chemins, QStringList(6, chemin));
        // The page shows the path (a line edit holds its first 32,767 characters).
        QVERIFY(!Controle<QLineEdit>(fiche, "EFichierUsersVemraAdm")->text().isEmpty());
        QVERIFY(chemin.startsWith(Controle<QLineEdit>(fiche, "EFichierUsersVemraAdm")->text()));
    }
    // Nothing was loaded from paths that name no file.
    QCOMPARE(NbUtilisateurs, 0);
    QVERIFY(Controle<QPlainTextEdit>(fiche, "MCSV")->document()->isEmpty());
    QVERIFY(m_programme->Textes().isEmpty());
    VERIFIER_MEMOIRE(mesure, 256 * Mo);
}

void TestEntreesHostiles::identifiantInterrompu()
{
    // A user's identifier holding a character XML forbids: its first part is
    // another user's identifier, and must not become a second node for that user
    // (a copy would go into the other user's folder). The character is part of the
    // identifier, and the users after it are read.
    const QString chemin = Chemin("base.xml");
    {
        TEcrivain sortie(chemin);
        sortie << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VemraAdministrator><PrimaryGroups>"
                  "<PrimaryGroup><Name>G</Name><SecondaryGroups><SecondaryGroup><Name>C</Name><Users>"
                + Utilisateur("dupont", 0, "\n") + "<User><UserId>dupont\x01" "2</UserId><Name>AUTRE</Name></User>\n"
                + Utilisateur("martin", 0, "\n") + "</Users></SecondaryGroup></SecondaryGroups></PrimaryGroup>"
                  "</PrimaryGroups></VemraAdministrator>";
        QVERIFY(sortie.Fermer());
    }
    const TArbreLu arbre(chemin);
    QCOMPARE(arbre.Lus, 3);
    const QStringList textes = arbre.Textes(3);
    QCOMPARE(textes.filter(QStringLiteral("(dupont)")), QStringList{"M. NOMdupont Prenom (dupont)"});
    QVERIFY(textes.contains(QStringLiteral("AUTRE  (dupont\x01" "2)")));
    QVERIFY(textes.contains(QStringLiteral("M. NOMmartin Prenom (martin)")));
}

// A base cut short: the window shows what it read, and an error box says where the
// reading stopped, never half a school in silence.
void TestEntreesHostiles::baseCoupeeDansLaFenetre()
{
    const QString base = Chemin("base.xml");
    {
        TEcrivain sortie(base);
        sortie << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VemraAdministrator><PrimaryGroups>"
                  "<PrimaryGroup><Name>G</Name><SecondaryGroups><SecondaryGroup><Name>C</Name><Users>\n"
                + Utilisateur("dupont", 0, "\n") + Utilisateur("martin", 0, "\n") + "<User><UserId>mor";
        QVERIFY(sortie.Fermer());
    }
    QFile fichier(FichierConf);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<CONFIGURATION_Drumelin>\r\n"
                  "<VemraAdministratorUsersDataBase>" + QFile::encodeName(base) +
                  "</VemraAdministratorUsersDataBase>\r\n</CONFIGURATION_Drumelin>\r\n");
    fichier.close();

    TFichePrincipale fiche;
    QCOMPARE(NbUtilisateurs, 2);
    const QStringList textes = m_programme->Textes();
    QCOMPARE(textes.size(), 1);
    QVERIFY2(textes.first().startsWith(QStringLiteral("La base Vemra Administrator \"%1\" n'a pas pu être lue jusqu'au "
                                                      "bout (ligne ").arg(base)),
             qPrintable(textes.first()));
}

QTEST_MAIN(TestEntreesHostiles)
#include "test_entrees_hostiles.moc"
