// The transfer commands on the real main window, offscreen, over a small school
// made in a temporary folder: configuration file, user base, IACA export, IACA
// storage tree. The journal is compared line by line.

#include "config/Variables.h"
#include "shell/BarreProgression.h"
#include "source/Utils.h"
#include "support/FenetreTest.h"
#include "support/Fichiers.h"
#include "support/Journaux.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QSpinBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolTip>
#include <QTreeWidget>
#include <QStorageInfo>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using namespace Support;

namespace {

QByteArray Utilisateur(const QByteArray &id, const QByteArray &nom, const QByteArray &prenom,
                       const QByteArray &naissance)
{
    return QByteArray("<User><UserId>") + id + "</UserId><Title>M.</Title><Name>" + nom + "</Name><FirstName>" +
           prenom + "</FirstName><Birthdate>" + naissance + "</Birthdate></User>\n";
}

QByteArray Classe(const char *nom, const QByteArray &utilisateurs)
{
    return QByteArray("<SecondaryGroup><Name>") + nom + "</Name><Users>\n" + utilisateurs +
           "</Users></SecondaryGroup>\n";
}

QByteArray Primaire(const char *nom, const QByteArray &classes)
{
    return QByteArray("<PrimaryGroup><Name>") + nom + "</Name><SecondaryGroups>\n" + classes +
           "</SecondaryGroups></PrimaryGroup>\n";
}

// Every pupil of this school is titled M.
QString Info(const QString &nom, const QString &prenom, const QString &id, const QString &classe)
{
    return InfoUtilisateur(QStringLiteral("M."), nom, prenom, id, classe);
}

bool Vide(const QString &dossier)
{
    return QDir(dossier).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

class TestTransfertsFenetre : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unUtilisateur();
    void gabaritMalTape();
    void copieDejaEnCours();
    void classeDeTroisDontUnAbsent();
    void sourceManquante();
    void sourceEtLecteurManquants();
    void groupePrimaireDontPremiereClasseVide();
    void rienATraiter_data();
    void rienATraiter();
    void partageUneClasse();
    void partagesGroupePrimaire();
    void partagesTousManquants();
    void arretPendantLeQuatriemeDeDix();
    void barreDeProgression();
    void dessinsRegroupesPendantUnTransfert();
    void commandesDesactiveesPendantUnTransfert();
    void fermeturePendantUnTransfert();
    void clicDroitSurUnNoeud();
    void destinationParUnLien();
    void dossiersEchangesPendantLaCopie();
    void journalEnregistreApresTransfert();
    void texteCoupeEnInfobulle();

    void identifiantEnDouble();
    void jumelles();
    void nomVide();
    void gabaritsParDefaut();
    void configurationNonAppliquee_data();
    void copiesSimultaneesNonAppliquees();
    void configurationNonAppliquee();
    void destinationMonteeDepuisLaPage();

private:
    // The program started again from a folder of the test's own, with the
    // school's settings, where applying the settings page writes them.
    void DemarrerDansSonDossier(const QTemporaryDir &programme)
    {
        QVERIFY(QFile::copy(m_dossier.path() + QStringLiteral("/Tramelo.XML"), programme.filePath("Tramelo.XML")));
        m_fenetre.reset();
        m_fenetre = std::make_unique<TFenetreTest>(programme.path());
        m_fenetre->DemarrerPourTransferts();
    }
    QString Racine(const QString &relatif) const
    {
        return QDir::toNativeSeparators(m_dossier.path() + u'/' + relatif);
    }
    QString Iaca(const QString &relatif) const { return Racine(QStringLiteral("iaca/") + relatif); }
    QString Vemra(const QString &relatif) const { return Racine(QStringLiteral("vemra/") + relatif); }
    TFichePrincipale &Fiche() const { return m_fenetre->Fiche(); }
    QStringList Journal() const { return m_fenetre->Journal(); }
    // Selects the node reached by the texts, from the root's children down.
    void Selectionner(const QStringList &chemin)
    {
        QTreeWidgetItem *noeud = NoeudRacine;
        for (const QString &texte : chemin) {
            QTreeWidgetItem *suivant = nullptr;
            for (int i = 0; noeud && i < noeud->childCount() && !suivant; ++i)
                if (noeud->child(i)->text(0) == texte)
                    suivant = noeud->child(i);
            noeud = suivant;
        }
        QVERIFY2(noeud, qPrintable(chemin.join(u'/')));
        Controle<QTreeWidget>(Fiche(), "Arbre")->setCurrentItem(noeud);
    }
    void CopierUtilisateurs(const QStringList &chemin)
    {
        Selectionner(chemin);
        Fiche().PopupArbrePopup();
        QVERIFY(Controle<QAction>(Fiche(), "PopupCopier")->isVisible());
        Controle<QAction>(Fiche(), "PopupCopier")->trigger();
    }
    void CopierPartages(const QStringList &chemin)
    {
        Selectionner(chemin);
        Fiche().PopupArbrePopup();
        QVERIFY(Controle<QAction>(Fiche(), "Copierlesdonnesdesgroupessecondaires1")->isVisible());
        Controle<QAction>(Fiche(), "Copierlesdonnesdesgroupessecondaires1")->trigger();
    }
    // A right-click on the tree's viewport, as the mouse delivers it.
    void ClicDroit(const QPoint &position)
    {
        QWidget *vue = Controle<QTreeWidget>(Fiche(), "Arbre")->viewport();
        QContextMenuEvent evenement(QContextMenuEvent::Mouse, position, vue->mapToGlobal(position));
        QApplication::sendEvent(vue, &evenement);
        Controle<QMenu>(Fiche(), "PopupArbre")->hide();
    }
    // Templates changed in memory as if applied: the page shows them too, so that no
    // change waits to be applied.
    void GabaritsAppliques()
    {
        Controle<QLineEdit>(Fiche(), "ESourceIACA")->setText(CheminSourceUtilisateurs);
        Controle<QComboBox>(Fiche(), "CBCheminDest")->setEditText(CheminDestUtilisateurs);
        Controle<QLineEdit>(Fiche(), "ECheminSourceGroupes")->setText(CheminSourceGroupes);
        Controle<QComboBox>(Fiche(), "CBCheminDestGroupes")->setEditText(CheminDestGroupes);
    }
    QTreeWidgetItem *Noeud(const QStringList &chemin)
    {
        Selectionner(chemin);
        return Controle<QTreeWidget>(Fiche(), "Arbre")->currentItem();
    }
    QList<QObject *> CommandesHorsTransfert() const
    {
        return {Controle<QAction>(Fiche(), "RechargerlabasedeVemraAdministrator1"),
                Controle<QAction>(Fiche(), "PopupCopier"),
                Controle<QAction>(Fiche(), "Copierlesdonnesdesgroupessecondaires1"),
                Controle<QPushButton>(Fiche(), "BtnFichier"),
                Controle<QPushButton>(Fiche(), "BtnBaseVemra"),
                Controle<QPushButton>(Fiche(), "BtnAppliquer")};
    }
    static bool Active(QObject *commande)
    {
        if (auto *action = qobject_cast<QAction *>(commande))
            return action->isEnabled();
        return qobject_cast<QWidget *>(commande)->isEnabled();
    }

    QTemporaryDir m_dossier;
    std::unique_ptr<TFenetreTest> m_fenetre;
};

// The school:
//   COLLEGE  5A: ten pupils ELEVE01..ELEVE10, all in the export, all with a folder
//            6A: ALPHA (folder), BRAVO (not in the export), CHARLIE (folder)
//            6B: no pupil
//   ECOLE    CM1: no pupil
//            CM2: DELTA (folder), ECHO (in the export, no folder)
//   LYCEE    no class
// Shared folders exist for 5A and 6A only.
//   MELANGE  DOUBLON: Jean and Julie DUPONT, both jdupont (IACA 1001 and 1002)
//            JUMELLES: Marie MARTIN manne and mclaire, same birth date; the export
//                      has Marie Anne (2002) and Marie Claire (2001)
//            SANSNOM: Paul (anonyme) without last name, Luc PETIT
void TestTransfertsFenetre::initTestCase()
{
    QVERIFY(m_dossier.isValid());
    const QString racine = m_dossier.path();

    QByteArray cinqA;
    QByteArray export_;
    for (int i = 1; i <= 10; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(2, '0');
        cinqA += Utilisateur("e" + n, "ELEVE" + n, "Eve", "01/01/2010");
        export_ += "5" + n + ";Eve;ELEVE" + n + ";F;5A;x;01/01/2010\r\n";
        QVERIFY(Ecrire(racine + "/iaca/PERSO/E5A/5" + n + "/devoir.txt", QByteArray(1024, 'e')));
    }
    const QByteArray base = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Base><PrimaryGroups>\n" +
                            Primaire("COLLEGE", Classe("5A", cinqA) +
                                                    Classe("6A", Utilisateur("a1", "ALPHA", "Anne", "02/02/2009") +
                                                                     Utilisateur("b2", "BRAVO", "Bob", "03/03/2009") +
                                                                     Utilisateur("c3", "CHARLIE", "Chlo\xC3\xA9", "04/04/2009")) +
                                                    Classe("6B", "")) +
                            Primaire("ECOLE", Classe("CM1", "") +
                                                  Classe("CM2", Utilisateur("d4", "DELTA", "Denis", "05/05/2013") +
                                                                    Utilisateur("e5", "ECHO", "Emma", "06/06/2013"))) +
                            Primaire("LYCEE", "") +
                            Primaire("MELANGE",
                                     Classe("DOUBLON", Utilisateur("jdupont", "DUPONT", "Jean", "01/01/2010") +
                                                           Utilisateur("jdupont", "DUPONT", "Julie", "02/02/2010")) +
                                         Classe("JUMELLES", Utilisateur("mclaire", "MARTIN", "Marie", "07/07/2010") +
                                                                Utilisateur("manne", "MARTIN", "Marie", "07/07/2010")) +
                                         Classe("SANSNOM", Utilisateur("anonyme", "", "Paul", "08/08/2010") +
                                                               Utilisateur("lpetit", "PETIT", "Luc", "08/08/2010"))) +
                            "</PrimaryGroups></Base>\n";
    QVERIFY(Ecrire(racine + "/base.xml", base));
    export_ += "ID;Prenom;Nom;Sexe;Classe;x;Naissance\r\n"
               "601;Anne;ALPHA;F;6A;x;02/02/2009\r\n"
               "603;Chlo\xE9;CHARLIE;F;6A;x;04/04/2009\r\n"
               "701;Denis;DELTA;M;CM2;x;05/05/2013\r\n"
               "705;Emma;ECHO;F;CM2;x;06/06/2013\r\n"
               "1001;Jean;DUPONT;M;DOUBLON;x;01/01/2010\r\n"
               "1002;Julie;DUPONT;F;DOUBLON;x;02/02/2010\r\n"
               "2001;Marie Claire;MARTIN;F;JUMELLES;x;07/07/2010\r\n"
               "2002;Marie Anne;MARTIN;F;JUMELLES;x;07/07/2010\r\n"
               "3001;Paul;;M;SANSNOM;x;08/08/2010\r\n"
               "3002;Luc;PETIT;M;SANSNOM;x;08/08/2010\r\n";
    QVERIFY(Ecrire(racine + "/export.csv", export_));

    QVERIFY(Ecrire(racine + "/iaca/PERSO/E6A/601/cours/maths.txt", QByteArray(2048, 'a')));
    QVERIFY(Ecrire(racine + "/iaca/PERSO/E6A/601/.cache", QByteArray()));
    QVERIFY(Ecrire(racine + "/iaca/PERSO/E6A/603/histoire.txt", QByteArray(512, 'c')));
    QVERIFY(Ecrire(racine + "/iaca/PERSO/ECM2/701/lettre.txt", QByteArray(3072, 'd')));
    QVERIFY(Ecrire(racine + "/iaca/CLASSES/E5A/sujet.pdf", QByteArray(5120, 's')));
    QVERIFY(Ecrire(racine + "/iaca/PERSO/EDOUBLON/1001/devoir.txt", "Jean"));
    QVERIFY(Ecrire(racine + "/iaca/PERSO/EDOUBLON/1002/devoir.txt", "Julie"));
    QVERIFY(Ecrire(racine + "/iaca/PERSO/EJUMELLES/2001/journal.txt", "Claire"));
    QVERIFY(Ecrire(racine + "/iaca/PERSO/EJUMELLES/2002/journal.txt", "Anne"));
    QVERIFY(Ecrire(racine + "/iaca/PERSO/ESANSNOM/3001/devoir.txt", "Paul"));
    QVERIFY(Ecrire(racine + "/iaca/PERSO/ESANSNOM/3002/devoir.txt", "Luc"));
    QVERIFY(Ecrire(racine + "/iaca/CLASSES/E6A/docs/plan.txt", QByteArray(1024, 'p')));

    const QByteArray conf =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<CONFIGURATION_Drumelin>\r\n"
        "<VemraAdministratorUsersDataBase>" + racine.toLatin1() + "/base.xml</VemraAdministratorUsersDataBase>\r\n"
        "<IACATextFileDataBase>" + racine.toLatin1() + "/export.csv</IACATextFileDataBase>\r\n"
        "<VemraAdministratorUsersDestinationPath>" + racine.toLatin1() +
        "/vemra/%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents</VemraAdministratorUsersDestinationPath>\r\n"
        "<IACAUsersSourcePath>" + racine.toLatin1() +
        "/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%</IACAUsersSourcePath>\r\n"
        "<IACAGroupsSourcePath>" + racine.toLatin1() + "/iaca/CLASSES/E%SECONDARY_GROUP%</IACAGroupsSourcePath>\r\n"
        "<VemraAdministratorGroupsDestinationPath>" + racine.toLatin1() +
        "/vemra/CLASSES/%SECONDARY_GROUP%/Espace d'\xE9" "change</VemraAdministratorGroupsDestinationPath>\r\n"
        "<TextDataBaseParams>\r\n<Separator>0</Separator>\r\n<FieldsOrder>5;3;2;1;7</FieldsOrder>\r\n"
        "</TextDataBaseParams>\r\n</CONFIGURATION_Drumelin>\r\n";
    QVERIFY(Ecrire(racine + "/Tramelo.XML", conf));
}

void TestTransfertsFenetre::init()
{
    QVERIFY(QDir(m_dossier.path() + QStringLiteral("/vemra")).removeRecursively());
    m_fenetre = std::make_unique<TFenetreTest>(m_dossier.path());
    m_fenetre->DemarrerPourTransferts();
    QCOMPARE(NbUtilisateurs, 21);
}

void TestTransfertsFenetre::cleanup()
{
    m_fenetre.reset();
}

void TestTransfertsFenetre::unUtilisateur()
{
    CopierUtilisateurs({"COLLEGE", "6A", "M. ALPHA Anne (a1)"});

    const QString dest = Vemra("COLLEGE/6A/a1/Documents/");
    QStringList attendu{Bloc(), Element(), Info("ALPHA", "Anne", "a1", "6A"), CopieDe(Iaca("PERSO/E6A/601/"), dest)};
    attendu << Rapport(dest, 1, 2, 2) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de l'utilisateur terminée !"), 0, 0);
    ComparerLignes(Journal(), attendu);
    QCOMPARE(QFileInfo(dest + QStringLiteral("cours/maths.txt")).size(), 2048);
    QVERIFY(QFileInfo::exists(dest + QStringLiteral(".cache")));
    QVERIFY(!FichePatientez->isVisible());
    QCOMPARE(Controle<TBarreProgression>(Fiche(), "ProgressBar")->value(), 0);
    QVERIFY(m_fenetre->Messages().isEmpty());
}

// A placeholder mistyped in the settings: the window's copy refuses the whole
// command, as the engine does, and makes no folder of that name.
void TestTransfertsFenetre::gabaritMalTape()
{
    const QString avant = CheminDestUtilisateurs;
    CheminDestUtilisateurs = QString(avant).replace(QStringLiteral("%SECONDARY_GROUP%"), QStringLiteral("%SECONDARY_GRUOP%"));
    QVERIFY(CheminDestUtilisateurs != avant);
    GabaritsAppliques();
    CopierUtilisateurs({"COLLEGE", "6A"});
    const QString erreur = QStringLiteral("[ERROR] Le modèle de chemin \"%1\" contient une variable inconnue : "
                                          "%SECONDARY_GRUOP%")
                               .arg(CheminDestUtilisateurs);
    CheminDestUtilisateurs = avant;
    GabaritsAppliques();
    QStringList attendu{Bloc(), erreur, Bloc()};
    attendu << Conclusion(QStringLiteral("Copie des données de 3 utilisateurs(s) terminée !"), 0, 1);
    ComparerLignes(Journal(), attendu);
    QVERIFY(!QFileInfo::exists(Vemra(QStringLiteral("COLLEGE"))));
}

// Another copy into the destination runs (its lock held here): the window says so
// in an error box, and copies nothing.
void TestTransfertsFenetre::copieDejaEnCours()
{
#ifndef Q_OS_UNIX
    QSKIP("The other copy's lock is taken here with flock");
#else
    QVERIFY(QDir().mkpath(Vemra(QString())));
    const int autre = ::open(QFile::encodeName(Vemra(QString())).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(autre >= 0);
    QCOMPARE(::flock(autre, LOCK_EX | LOCK_NB), 0);
    CopierUtilisateurs({"COLLEGE", "6A", "M. ALPHA Anne (a1)"});
    ::close(autre);
    QCOMPARE(m_fenetre->Messages().size(), 1);
    QVERIFY2(m_fenetre->Messages().first().startsWith(QStringLiteral("Erreur|Une autre copie vers \"")),
             qPrintable(m_fenetre->Messages().first()));
    QCOMPARE(Journal(), QStringList());
    QVERIFY(!QFileInfo::exists(Vemra(QStringLiteral("COLLEGE"))));
    // Once it is done, the copy runs.
    CopierUtilisateurs({"COLLEGE", "6A", "M. ALPHA Anne (a1)"});
    QVERIFY(QFileInfo::exists(Vemra(QStringLiteral("COLLEGE/6A/a1/Documents/cours/maths.txt"))));
#endif
}

void TestTransfertsFenetre::classeDeTroisDontUnAbsent()
{
    CopierUtilisateurs({"COLLEGE", "6A"});

    const QString destA = Vemra("COLLEGE/6A/a1/Documents/");
    const QString destC = Vemra("COLLEGE/6A/c3/Documents/");
    QStringList attendu{Bloc(), Element(), Info("ALPHA", "Anne", "a1", "6A"), CopieDe(Iaca("PERSO/E6A/601/"), destA)};
    attendu << Rapport(destA, 1, 2, 2);
    attendu << Element() << Info("BRAVO", "Bob", "b2", "6A") << Absent();
    attendu << Element() << Info("CHARLIE", "Chloé", "c3", "6A") << CopieDe(Iaca("PERSO/E6A/603/"), destC);
    attendu << Rapport(destC, 0, 1, 0);
    // 2048 + 512 bytes: 2.5 Ko, rounded to the even 2.
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 1, 3, 2) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 3 utilisateurs(s) terminée !"), 1, 0);
    ComparerLignes(Journal(), attendu);
    QVERIFY(!QFileInfo::exists(Vemra("COLLEGE/6A/b2")));
    QVERIFY(!FicheEnCours->isVisible());
}

void TestTransfertsFenetre::sourceManquante()
{
    CopierUtilisateurs({"ECOLE", "CM2", "M. ECHO Emma (e5)"});

    const QString dest = Vemra("ECOLE/CM2/e5/Documents/");
    QStringList attendu{Bloc(), Element(), Info("ECHO", "Emma", "e5", "CM2"), SourceIntrouvable(Iaca("PERSO/ECM2/705/")),
                        Bloc()};
    attendu << Conclusion(QStringLiteral("Copie des données de l'utilisateur terminée !"), 0, 1);
    ComparerLignes(Journal(), attendu);
    QVERIFY(QFileInfo(dest).isDir());
    QVERIFY(QDir(dest).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

void TestTransfertsFenetre::sourceEtLecteurManquants()
{
    // A file where the destination's root should be: nothing can be made below it.
    QVERIFY(Ecrire(m_dossier.path() + QStringLiteral("/vemra/lecteur"), "x"));
    CheminDestUtilisateurs = m_dossier.path() + QStringLiteral("/vemra/lecteur/%USER_ID%");
    GabaritsAppliques();

    CopierUtilisateurs({"ECOLE", "CM2", "M. ECHO Emma (e5)"});

    QStringList attendu{Bloc(), Element(), Info("ECHO", "Emma", "e5", "CM2"), SourceIntrouvable(Iaca("PERSO/ECM2/705/")),
                        DestinationIntrouvable(Vemra("lecteur/e5/")), Bloc()};
    attendu << Conclusion(QStringLiteral("Copie des données de l'utilisateur terminée !"), 0, 1);
    ComparerLignes(Journal(), attendu);
}

void TestTransfertsFenetre::groupePrimaireDontPremiereClasseVide()
{
    CopierUtilisateurs({"ECOLE"});

    const QString destD = Vemra("ECOLE/CM2/d4/Documents/");
    QStringList attendu{Bloc(), Element(), Info("DELTA", "Denis", "d4", "CM2"), CopieDe(Iaca("PERSO/ECM2/701/"), destD)};
    attendu << Rapport(destD, 0, 1, 3);
    attendu << Element() << Info("ECHO", "Emma", "e5", "CM2") << SourceIntrouvable(Iaca("PERSO/ECM2/705/"));
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 0, 1, 3) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s)terminée !"), 0, 1);
    ComparerLignes(Journal(), attendu);
}

void TestTransfertsFenetre::rienATraiter_data()
{
    QTest::addColumn<QStringList>("noeud");
    QTest::addColumn<bool>("partages");
    QTest::addColumn<QString>("message");
    const QString utilisateurs = QStringLiteral("Erreur|Il n'y a pas d'utilisateur à traiter !");
    QTest::newRow("users of an empty class") << QStringList{"COLLEGE", "6B"} << false << utilisateurs;
    QTest::newRow("users of a primary group without classes") << QStringList{"LYCEE"} << false << utilisateurs;
    QTest::newRow("shared folders of a primary group without classes")
        << QStringList{"LYCEE"} << true << QStringLiteral("Erreur|Il n'y a pas de groupes secondaires à traiter !");
}

void TestTransfertsFenetre::rienATraiter()
{
    QFETCH(QStringList, noeud);
    QFETCH(bool, partages);
    QFETCH(QString, message);

    if (partages)
        CopierPartages(noeud);
    else
        CopierUtilisateurs(noeud);

    QCOMPARE(m_fenetre->Messages(), QStringList{message});
    QCOMPARE(Journal(), QStringList());
    QVERIFY(!FicheEnCours->isVisible());
    QCOMPARE(Controle<TBarreProgression>(Fiche(), "ProgressBar")->value(), 0);
}

void TestTransfertsFenetre::partageUneClasse()
{
    CopierPartages({"COLLEGE", "6A"});

    const QString dest = Vemra("CLASSES/6A/Espace d'échange/");
    QStringList attendu{Element(), InfoGroupe("6A"), CopieDe(Iaca("CLASSES/E6A/"), dest)};
    attendu << Rapport(dest, 1, 1, 1) << Bloc()
            << Conclusion(QStringLiteral("Copie des données du groupe secondaire terminée !"), 0, 0);
    ComparerLignes(Journal(), attendu);
    QCOMPARE(QFileInfo(dest + QStringLiteral("docs/plan.txt")).size(), 1024);
    QVERIFY(!FichePatientez->isVisible());
}

void TestTransfertsFenetre::partagesGroupePrimaire()
{
    CopierPartages({"COLLEGE"});

    const QString dest5A = Vemra("CLASSES/5A/Espace d'échange/");
    const QString dest6A = Vemra("CLASSES/6A/Espace d'échange/");
    QStringList attendu{Bloc(), Element(), InfoGroupe("5A"), CopieDe(Iaca("CLASSES/E5A/"), dest5A)};
    attendu << Rapport(dest5A, 0, 1, 5);
    attendu << Element() << InfoGroupe("6A") << CopieDe(Iaca("CLASSES/E6A/"), dest6A) << Rapport(dest6A, 1, 1, 1);
    attendu << Element() << InfoGroupe("6B") << SourceIntrouvable(Iaca("CLASSES/E6B/"));
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 1, 2, 6) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 3 groupe(s)terminée !"), 0, 1);
    ComparerLignes(Journal(), attendu);
    QVERIFY(QFileInfo(Vemra("CLASSES/6B/Espace d'échange/")).isDir());
}

void TestTransfertsFenetre::partagesTousManquants()
{
    CopierPartages({"ECOLE"});

    QStringList attendu{Bloc(), Element(), InfoGroupe("CM1"), SourceIntrouvable(Iaca("CLASSES/ECM1/")),
                        Element(), InfoGroupe("CM2"), SourceIntrouvable(Iaca("CLASSES/ECM2/")), Bloc()};
    attendu << Rapport(QStringLiteral("Bilan global"), 0, 0, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 groupe(s)terminée !"), 0, 2);
    ComparerLignes(Journal(), attendu);
}

// The stop button is clicked while the fourth of ten users is handled, from a timer
// that fires inside the transfer's message handling.
void TestTransfertsFenetre::arretPendantLeQuatriemeDeDix()
{
    auto *arret = FicheEnCours->findChild<QPushButton *>(QStringLiteral("BtnArret"));
    QVERIFY(arret);
    int clics = 0;
    {
        TPendantTransfert pendant([&] {
            if (Controle<TBarreProgression>(Fiche(), "ProgressBar")->value() == 4 && FicheEnCours->isVisible()) {
                ++clics;
                arret->click();
            }
        });
        CopierUtilisateurs({"COLLEGE", "5A"});
    }
    QCOMPARE(clics, 1);

    QStringList attendu{Bloc()};
    for (int i = 1; i <= 4; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString dest = Vemra(QStringLiteral("COLLEGE/5A/e%1/Documents/").arg(n));
        attendu << Element() << Info("ELEVE" + n, "Eve", "e" + n, "5A")
                << CopieDe(Iaca(QStringLiteral("PERSO/E5A/5%1/").arg(n)), dest) << Rapport(dest, 0, 1, 1);
    }
    attendu << QStringLiteral("[WARNING] Copie arrêtée à la demande : 4 utilisateur(s) sur 10 traité(s)");
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 0, 4, 4) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 10 utilisateurs(s) terminée !"), 1, 0);
    ComparerLignes(Journal(), attendu);
    QVERIFY(QFileInfo::exists(Vemra("COLLEGE/5A/e04/Documents/devoir.txt")));
    QVERIFY(!QFileInfo::exists(Vemra("COLLEGE/5A/e05")));
    QCOMPARE(Controle<TBarreProgression>(Fiche(), "ProgressBar")->value(), 0);
    QVERIFY(!FicheEnCours->isVisible());

    // The next transfer shows the progress window again, which forgets the stop.
    Controle<QPlainTextEdit>(Fiche(), "MJournal")->clear();
    CopierUtilisateurs({"COLLEGE", "5A"});
    const QStringList journal = Journal();
    QCOMPARE(journal.count(Element()), 10);
    QCOMPARE(journal.at(journal.size() - 3), QStringLiteral("Copie des données de 10 utilisateurs(s) terminée !"));
    QVERIFY(QFileInfo::exists(Vemra("COLLEGE/5A/e10/Documents/devoir.txt")));
}

void TestTransfertsFenetre::barreDeProgression()
{
    QList<int> valeurs;
    QStringList textes; // the text shown at each value, empty when none
    int maximum = -1;
    auto *barre = Controle<TBarreProgression>(Fiche(), "ProgressBar");
    connect(barre, &QProgressBar::valueChanged, this, [&](int valeur) {
        valeurs << valeur;
        textes << (barre->isTextVisible() ? barre->text() : QString());
        maximum = barre->maximum();
    });

    CopierUtilisateurs({"COLLEGE", "6A"});
    QCOMPARE(valeurs, (QList<int>{1, 2, 3, 0}));
    QCOMPARE(maximum, 3);
    // Told during the run (the last item at once), gone with the reset.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d / 3 — \\d+ s écoulé — reste")).match(textes[i]).hasMatch(),
                 qPrintable(textes[i]));
    QVERIFY2(textes[2].startsWith(QStringLiteral("3 / 3 — ")), qPrintable(textes[2]));
    QCOMPARE(textes[3], QString());
    QVERIFY(!barre->isTextVisible());

    valeurs.clear();
    CopierPartages({"COLLEGE"});
    QCOMPARE(valeurs, (QList<int>{1, 2, 3, 0}));

    // For one user or one class the bar does not move.
    valeurs.clear();
    CopierUtilisateurs({"COLLEGE", "6A", "M. ALPHA Anne (a1)"});
    CopierPartages({"COLLEGE", "6A"});
    QCOMPARE(valeurs, QList<int>());
    QCOMPARE(Controle<TBarreProgression>(Fiche(), "ProgressBar")->value(), 0);
    QVERIFY(!barre->isTextVisible());
}

// While a transfer runs, the journal pane and the progress bar are drawn a few
// times a second, not once per item (each item lets window messages through twice)
// nor per line; once it ends they show its last state.
void TestTransfertsFenetre::dessinsRegroupesPendantUnTransfert()
{
    class TCompteurDessins : public QObject
    {
    public:
        explicit TCompteurDessins(const TFichePrincipale &fiche) : m_fiche(fiche) {}
        int Dessins = 0;
        bool eventFilter(QObject *, QEvent *evenement) override
        {
            if (evenement->type() == QEvent::Paint && m_fiche.TransfertEnCours())
                ++Dessins;
            return false;
        }

    private:
        const TFichePrincipale &m_fiche;
    };
    QVERIFY(QTest::qWaitForWindowExposed(&Fiche()));
    auto *journal = Controle<QPlainTextEdit>(Fiche(), "MJournal");
    auto *barre = Controle<TBarreProgression>(Fiche(), "ProgressBar");
    TCompteurDessins dessinsJournal(Fiche()), dessinsBarre(Fiche());
    journal->viewport()->installEventFilter(&dessinsJournal);
    barre->installEventFilter(&dessinsBarre);

    CopierUtilisateurs({"COLLEGE", "5A"});
    QCOMPARE(Journal().count(Element()), 10);
    QVERIFY2(dessinsJournal.Dessins < 10, qPrintable(QString::number(dessinsJournal.Dessins)));
    QVERIFY2(dessinsBarre.Dessins < 10, qPrintable(QString::number(dessinsBarre.Dessins)));
    QVERIFY(barre->updatesEnabled());
    QCOMPARE(journal->document()->lastBlock().text(), Journal().last());
}

// While a transfer runs, the commands that would reload the base or start another
// transfer are disabled, and a second transfer asked for anyway does not start.
void TestTransfertsFenetre::commandesDesactiveesPendantUnTransfert()
{
    QList<QObject *> commandes = CommandesHorsTransfert();
    for (QObject *commande : commandes)
        QVERIFY2(Active(commande), qPrintable(commande->objectName()));

    QStringList activesPendant;
    bool vu = false;
    {
        TPendantTransfert pendant([&] {
            if (vu || !Fiche().TransfertEnCours())
                return;
            vu = true;
            for (QObject *commande : commandes)
                if (Active(commande))
                    activesPendant << commande->objectName();
            Controle<QAction>(Fiche(), "PopupCopier")->trigger();
            Fiche().CopierGroupeGS();
        });
        CopierUtilisateurs({"COLLEGE", "6A"});
    }
    QVERIFY(vu);
    QCOMPARE(activesPendant, QStringList());
    QCOMPARE(Journal().count(Bloc()), 3); // one run only: opening, before and after the totals

    for (QObject *commande : commandes)
        QVERIFY2(Active(commande), qPrintable(commande->objectName()));
    QVERIFY(!Fiche().TransfertEnCours());
}

// Closing the main window during a transfer stops it after its current item; the
// window closes once the closing lines are written, the last one open, so the
// program's loop ends.
void TestTransfertsFenetre::fermeturePendantUnTransfert()
{
    bool ferme = false;
    bool ouverteApresFermeture = false;
    {
        TPendantTransfert pendant([&] {
            if (!ferme && Controle<TBarreProgression>(Fiche(), "ProgressBar")->value() == 2) {
                ferme = true;
                Fiche().close();
                // Still open: the transfer is finishing its user.
                ouverteApresFermeture = Fiche().isVisible();
            }
        });
        CopierUtilisateurs({"COLLEGE", "5A"});
    }
    QVERIFY(ferme);
    QVERIFY(ouverteApresFermeture);
    const QStringList journal = Journal();
    QCOMPARE(journal.count(Element()), 2);
    // The stop is said right after the last user processed, before the totals.
    const qsizetype arret =
        journal.indexOf(QStringLiteral("[WARNING] Copie arrêtée à la demande : 2 utilisateur(s) sur 10 traité(s)"));
    QVERIFY(arret > 0);
    QCOMPARE(journal.at(arret + 1), Bloc());
    QVERIFY(journal.at(arret - 1).startsWith(QStringLiteral("[STORAGE_COPY] ")));
    QCOMPARE(journal.mid(journal.size() - 3),
             Conclusion(QStringLiteral("Copie des données de 10 utilisateurs(s) terminée !"), 1, 0));
    // The main window is closed and no other window stays open: the program ends.
    for (QWidget *fenetre : QApplication::topLevelWidgets())
        QVERIFY2(!fenetre->isVisible(), qPrintable(fenetre->objectName()));
}

// With a primary group selected, a right-click on a class selects the class, and the
// menu's command copies that class only. A right-click on empty space keeps the selection.
void TestTransfertsFenetre::clicDroitSurUnNoeud()
{
    QTreeWidgetItem *cinqA = Noeud({"COLLEGE", "5A"});
    QTreeWidgetItem *college = Noeud({"COLLEGE"});
    // Only the root and the primary group open: empty space below the last node.
    Controle<QTreeWidget>(Fiche(), "Arbre")->collapseAll();
    Controle<QTreeWidget>(Fiche(), "Arbre")->expandItem(NoeudRacine);
    Controle<QTreeWidget>(Fiche(), "Arbre")->expandItem(college);
    Controle<QTreeWidget>(Fiche(), "Arbre")->scrollToItem(cinqA);
    const QRect rectangle = Controle<QTreeWidget>(Fiche(), "Arbre")->visualItemRect(cinqA);
    QVERIFY(rectangle.isValid());
    QTreeWidgetItem *dernier = NoeudRacine->child(NoeudRacine->childCount() - 1);
    const QPoint vide(rectangle.center().x(),
                      Controle<QTreeWidget>(Fiche(), "Arbre")->visualItemRect(dernier).bottom() + 4);
    QVERIFY(vide.y() < Controle<QTreeWidget>(Fiche(), "Arbre")->viewport()->height());
    QCOMPARE(Controle<QTreeWidget>(Fiche(), "Arbre")->itemAt(vide), nullptr);

    ClicDroit(vide);
    QCOMPARE(Controle<QTreeWidget>(Fiche(), "Arbre")->currentItem(), college);

    ClicDroit(rectangle.center());
    QCOMPARE(Controle<QTreeWidget>(Fiche(), "Arbre")->currentItem(), cinqA);
    Fiche().PopupArbrePopup();
    Controle<QAction>(Fiche(), "PopupCopier")->trigger();

    const QStringList journal = Journal();
    QCOMPARE(journal.count(Element()), 10);
    for (const QString &ligne : journal)
        if (ligne.startsWith(QStringLiteral("[INFO] ")))
            QVERIFY2(ligne.endsWith(QStringLiteral(" du groupe secondaire 5A")), qPrintable(ligne));
    QCOMPARE(journal.at(journal.size() - 3), QStringLiteral("Copie des données de 10 utilisateurs(s) terminée !"));
}

// A user's node whose text the tree's width cuts shows the whole text as a
// tooltip, above the node's own tooltip when it has one; a class's short name,
// shown whole, shows its own tooltip alone.
void TestTransfertsFenetre::texteCoupeEnInfobulle()
{
    QTreeWidgetItem *eleve = Noeud({"COLLEGE", "6A", "M. ALPHA Anne (a1)"});
    QTreeWidgetItem *absent = Noeud({"COLLEGE", "6A", "M. BRAVO Bob (b2)"});
    QTreeWidgetItem *classe = Noeud({"COLLEGE", "6A"});
    Fiche().show();
    Controle<QTreeWidget>(Fiche(), "Arbre")->expandAll();
    Controle<QTreeWidget>(Fiche(), "Arbre")->header()->setStretchLastSection(true);
    const auto infobulle = [&](QTreeWidgetItem *noeud) -> QString {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000))
            return QStringLiteral("(tooltip still shown)");
        const QPoint position = Controle<QTreeWidget>(Fiche(), "Arbre")->visualItemRect(noeud).center();
        QWidget *vue = Controle<QTreeWidget>(Fiche(), "Arbre")->viewport();
        QHelpEvent evenement(QEvent::ToolTip, position, vue->mapToGlobal(position));
        QApplication::sendEvent(vue, &evenement);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };

    // The lines of the migration's history (the copies of the tests before) end
    // the tooltips; they are looked at elsewhere.
    const auto sansHistorique = [](const QString &bulle) {
        QStringList lignes = bulle.split(u'\n');
        lignes.removeIf([](const QString &ligne) {
            return ligne.startsWith(QStringLiteral("copié le")) || ligne == QStringLiteral("jamais copié") ||
                   ligne.startsWith(QStringLiteral("identique à")) || ligne.startsWith(QStringLiteral("différences à"));
        });
        return lignes.join(u'\n');
    };
    Controle<QTreeWidget>(Fiche(), "Arbre")->setFixedWidth(140);
    QCOMPARE(sansHistorique(infobulle(eleve)), QStringLiteral("M. ALPHA Anne (a1)"));
    QCOMPARE(sansHistorique(infobulle(absent)), QStringLiteral("M. BRAVO Bob (b2)\nAbsent de l'export IACA"));
    QCOMPARE(sansHistorique(infobulle(classe)), QStringLiteral("3 utilisateur(s), dont 1 absent(s) de l'export IACA"));
    Controle<QTreeWidget>(Fiche(), "Arbre")->setMinimumWidth(0);
    Controle<QTreeWidget>(Fiche(), "Arbre")->setMaximumWidth(QWIDGETSIZE_MAX);
    Fiche().hide();
}

// Jean and Julie share the identifier jdupont: the tree shows them, Jean's data
// go to jdupont's folder and Julie's are refused there, for as long as the program
// runs (a reload included); nobody's file is overwritten.
void TestTransfertsFenetre::identifiantEnDouble()
{
    const QStringList classe{"MELANGE", "DOUBLON"};
    Selectionner(classe);
    QTreeWidgetItem *noeudClasse = Controle<QTreeWidget>(Fiche(), "Arbre")->currentItem();
    QCOMPARE(noeudClasse->childCount(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(noeudClasse->child(i)->toolTip(0).section(u'\n', 0, 0), QStringLiteral("Identifiant en double"));
    QVERIFY(Fiche().windowTitle().contains(QLatin1String(" 21 utilisateur(s) ")));

    CopierUtilisateurs(classe);

    const QString dest = Vemra("MELANGE/DOUBLON/jdupont/Documents/");
    const QString refus = DestinationDUnAutre(dest);
    QStringList attendu{Bloc(), Element(), Info("DUPONT", "Jean", "jdupont", "DOUBLON"),
                        CopieDe(Iaca("PERSO/EDOUBLON/1001/"), dest)};
    attendu << Rapport(dest, 0, 1, 0);
    attendu << Element() << Info("DUPONT", "Julie", "jdupont", "DOUBLON") << refus;
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 0, 1, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 0, 1);
    ComparerLignes(Journal(), attendu);
    QCOMPARE(Lire(dest + QStringLiteral("devoir.txt")), QByteArray("Jean"));
    QCOMPARE(QDir(Vemra("MELANGE/DOUBLON")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("jdupont")});

    // Julie alone, after a reload of the bases: still refused.
    Controle<QAction>(Fiche(), "RechargerlabasedeVemraAdministrator1")->trigger();
    Controle<QPlainTextEdit>(Fiche(), "MJournal")->clear();
    CopierUtilisateurs({"MELANGE", "DOUBLON", "M. DUPONT Julie (jdupont)"});
    attendu = QStringList{Bloc(), Element(), Info("DUPONT", "Julie", "jdupont", "DOUBLON"), refus, Bloc()};
    attendu << Conclusion(QStringLiteral("Copie des données de l'utilisateur terminée !"), 0, 1);
    ComparerLignes(Journal(), attendu);
    QCOMPARE(Lire(dest + QStringLiteral("devoir.txt")), QByteArray("Jean"));
}

// Two pupils that the export cannot tell apart: both are skipped with a warning,
// neither receives the other's diary.
void TestTransfertsFenetre::jumelles()
{
    CopierUtilisateurs({"MELANGE", "JUMELLES"});

    QStringList attendu{Bloc(), Element(), Info("MARTIN", "Marie", "manne", "JUMELLES"), Ambigu()};
    attendu << Element() << Info("MARTIN", "Marie", "mclaire", "JUMELLES") << Ambigu();
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 0, 0, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 2, 0);
    ComparerLignes(Journal(), attendu);
    QVERIFY(!QFileInfo::exists(Vemra("MELANGE")));
}

// An empty last name in a destination made of the class and the last name would
// put the pupil's data among the classmates' folders: refused, nothing made.
void TestTransfertsFenetre::nomVide()
{
    CheminDestUtilisateurs = m_dossier.path() + QStringLiteral("/vemra/%SECONDARY_GROUP%/%USER_LAST_NAME%");
    GabaritsAppliques();

    CopierUtilisateurs({"MELANGE", "SANSNOM"});

    const QString dest = Vemra("SANSNOM/PETIT/");
    QStringList attendu{Bloc(), Element(), Info("", "Paul", "anonyme", "SANSNOM"), NomRefuse(QString())};
    attendu << Element() << Info("PETIT", "Luc", "lpetit", "SANSNOM") << CopieDe(Iaca("PERSO/ESANSNOM/3002/"), dest)
            << Rapport(dest, 0, 1, 0);
    attendu << Bloc() << Rapport(QStringLiteral("Bilan global"), 0, 1, 0) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"), 0, 1);
    ComparerLignes(Journal(), attendu);
    QCOMPARE(QDir(Vemra("SANSNOM")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("PETIT")});
    QCOMPARE(Lire(dest + QStringLiteral("devoir.txt")), QByteArray("Luc"));
}

// The default templates name Windows drives: on this system they are refused
// before anything is made, and nothing appears under the working folder.
void TestTransfertsFenetre::gabaritsParDefaut()
{
#ifdef Q_OS_WIN
    QSKIP("the default templates are absolute paths on Windows");
#endif
    CheminSourceUtilisateurs = Defauts::CheminSourceUtilisateurs;
    CheminDestUtilisateurs = Defauts::CheminDestUtilisateurs;
    CheminSourceGroupes = Defauts::CheminSourceGroupes;
    CheminDestGroupes = Defauts::CheminDestGroupes;
    GabaritsAppliques();
    QTemporaryDir travail;
    QVERIFY(travail.isValid());
    const QString avant = QDir::currentPath();
    QStringList utilisateurs, partages;
    {
        const TDossierCourant courant(travail.path());
        QVERIFY(courant.Valide());
        CopierUtilisateurs({"COLLEGE", "6A"});
        utilisateurs = Journal();
        Controle<QPlainTextEdit>(Fiche(), "MJournal")->clear();
        CopierPartages({"COLLEGE", "6A"});
        partages = Journal();
    }
    QCOMPARE(QDir::currentPath(), avant);

    // Each template said once, and no item run.
    const auto refus = [](const QString &gabarit) {
        return QStringLiteral("[ERROR] Le modèle de chemin \"%1\" ne donne pas un chemin absolu !").arg(gabarit);
    };
    QStringList attendu{Bloc(), refus(Defauts::CheminSourceUtilisateurs), refus(Defauts::CheminDestUtilisateurs),
                        Bloc()};
    attendu << Conclusion(QStringLiteral("Copie des données de 3 utilisateurs(s) terminée !"), 0, 2);
    ComparerLignes(utilisateurs, attendu);
    attendu = QStringList{refus(Defauts::CheminSourceGroupes), refus(Defauts::CheminDestGroupes), Bloc()};
    attendu << Conclusion(QStringLiteral("Copie des données du groupe secondaire terminée !"), 0, 2);
    ComparerLignes(partages, attendu);
    QVERIFY(Vide(travail.path()));
    QVERIFY(!QFileInfo::exists(Vemra(QString())));
}

// A pupil made the destination's Documents a link to another folder: the item is
// refused before anything is written, and the folder the link leads to is unchanged.
void TestTransfertsFenetre::destinationParUnLien()
{
    const QString victime = Racine(QStringLiteral("victime"));
    QVERIFY(Ecrire(victime + "/secret.txt", "a moi"));
    QVERIFY(QDir().mkpath(Vemra(QStringLiteral("ECOLE/CM2/d4"))));
    QVERIFY(QFile::link(victime, Vemra(QStringLiteral("ECOLE/CM2/d4/Documents"))));

    CopierUtilisateurs({"ECOLE", "CM2", "M. DELTA Denis (d4)"});

    const QStringList journal = Journal();
    QVERIFY(journal.contains(QStringLiteral("[ERROR] Le dossier \"%1\" passe par un lien symbolique !")
                                 .arg(Vemra(QStringLiteral("ECOLE/CM2/d4/Documents/")))));
    QCOMPARE(journal.last(), QStringLiteral("Il y a eu 1 erreur(s)"));
    QVERIFY(!journal.join(u'\n').contains(QStringLiteral("[STORAGE_COPY]")));
    QCOMPARE(QDir(victime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("secret.txt")});
    QFile secret(victime + "/secret.txt");
    QVERIFY(secret.open(QIODevice::ReadOnly));
    QCOMPARE(secret.readAll(), QByteArray("a moi"));
    QFile::remove(Vemra(QStringLiteral("ECOLE/CM2/d4/Documents")));
    QVERIFY(QDir(victime).removeRecursively());
}

// While a class is copied, a pupil swaps her IACA folder for a link to a folder
// she may not read, and every pupil swaps the new Documents folder for a link to a
// folder outside, over and over. Each pupil's copy either refuses the link or
// copies her own folder into her own: nothing outside is written or read.
void TestTransfertsFenetre::dossiersEchangesPendantLaCopie()
{
    const QByteArray dehors = QFile::encodeName(Racine(QStringLiteral("dehors"))),
                     secret = QFile::encodeName(Racine(QStringLiteral("secret")));
    QVERIFY(Ecrire(dehors + "/cron", "* * * * * root true"));
    QVERIFY(Ecrire(secret + "/shadow", "root:$6$hash", 0600));
    const QByteArray classe = QFile::encodeName(Iaca(QStringLiteral("PERSO/E5A")));
    QVERIFY(Lien(secret, classe + "/leurre"));
    QList<QByteArray> nouveaux;
    for (int i = 1; i <= 10; ++i) {
        const QByteArray eleve = QFile::encodeName(Vemra(QStringLiteral("COLLEGE/5A/e%1").arg(i, 2, 10, QChar(u'0'))));
        QVERIFY(QDir().mkpath(QFile::decodeName(eleve + "/Documents")));
        QVERIFY(Lien(dehors, eleve + "/leurre"));
        nouveaux << eleve;
    }
    const QStringList avant = Empreinte(QFile::decodeName(dehors)) + Empreinte(QFile::decodeName(secret));
    {
        const TEchangeur source({classe}, "501", "leurre");
        const TEchangeur destinations(nouveaux, "Documents", "leurre");
        CopierUtilisateurs({"COLLEGE", "5A"});
        QVERIFY(source.Echanges() > 0 && destinations.Echanges() > 0);
    }
    QVERIFY(::unlink((classe + "/leurre").constData()) == 0);

    QCOMPARE(Empreinte(QFile::decodeName(dehors)) + Empreinte(QFile::decodeName(secret)), avant);
    const QStringList journal = Journal();
    const qsizetype refus = journal.filter(QStringLiteral("passe par un lien symbolique !")).size();
    // Each pupil's own report (its prefix is her folder), not the totals' line.
    const QRegularExpression copieDUnFichier(QStringLiteral("/ \\|\\| Nombre de fichiers copiés : 1$"));
    QCOMPARE(journal.filter(copieDUnFichier).size(), 10 - refus);
    QCOMPARE(journal.last(), QStringLiteral("Il y a eu %1 erreur(s)").arg(refus));
    for (const QByteArray &eleve : nouveaux) {
        const QList<QByteArray> noms = Noms(eleve + "/Documents");
        QVERIFY2(noms.isEmpty() || noms == QList<QByteArray>{"devoir.txt"}, eleve.constData());
        if (!noms.isEmpty())
            QCOMPARE(Lire(QFile::decodeName(eleve + "/Documents/devoir.txt")), QByteArray(1024, 'e'));
    }
    QVERIFY(QDir(QFile::decodeName(dehors)).removeRecursively());
    QVERIFY(QDir(QFile::decodeName(secret)).removeRecursively());
}

// After a copy over a link, a pipe, an unreadable file and a read-only file already
// at the destination, the saved journal holds every line of the pane in order and
// the four entries, with their kinds and reasons, under their user.
void TestTransfertsFenetre::journalEnregistreApresTransfert()
{
    if (::geteuid() != 0)
        QSKIP("an unreadable file needs a switch of user, which needs root");
    const QString source = Iaca(QStringLiteral("PERSO/ECM2/705/"));
    const QString dest = Vemra(QStringLiteral("ECOLE/CM2/e5/Documents/"));
    QVERIFY(Ecrire(source + "bon.txt", "ok"));
    QVERIFY(Ecrire(source + "illisible.txt", "secret"));
    QVERIFY(QFile::setPermissions(source + "illisible.txt", QFileDevice::Permissions()));
    QVERIFY(Ecrire(source + "lecture-seule.txt", "nouveau"));
    QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), source + "lien"));
    QCOMPARE(::mkfifo(QFile::encodeName(source + "tube").constData(), 0644), 0);
    QVERIFY(Ecrire(dest + "lecture-seule.txt", "ancien"));
    QVERIFY(QFile::setPermissions(dest + "lecture-seule.txt", QFileDevice::ReadOwner | QFileDevice::ReadOther));
    // The copy runs as an ordinary account, for which the unreadable file is one:
    // every folder it goes through is open to it.
    for (const QString &dossier : {m_dossier.path(), Racine("vemra"), Vemra("ECOLE"), Vemra("ECOLE/CM2"),
                                   Vemra("ECOLE/CM2/e5"), dest})
        QCOMPARE(::chmod(QFile::encodeName(dossier).constData(), 0777), 0);
    {
        const TSansPrivileges personne;
        QVERIFY(personne.Valide());
        CopierUtilisateurs({"ECOLE", "CM2", "M. ECHO Emma (e5)"});
    }
    // Root again: the rest of the test reads and changes what the account could not.
    QCOMPARE(::geteuid(), uid_t(0));
    QCOMPARE(::getegid(), gid_t(0));
    QCOMPARE(::chmod(QFile::encodeName(m_dossier.path()).constData(), 0700), 0);

    const QString enregistre = Racine(QStringLiteral("journal.txt"));
    TReponsesDialogue &dialogue = TDialogueEnregistrement::ReponsesPrevues();
    dialogue.Prevoir(enregistre);
    Controle<QAction>(Fiche(), "EnregistrerJournal1")->trigger();
    QCOMPARE(dialogue.Demandes().size(), 1);

    QFile fichier(enregistre);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(fichier.readAll()).split(u'\n');
    QFile::remove(enregistre);
    const QStringList journal = Journal();
    QCOMPARE(lignes.mid(5, journal.size()), journal);
    QVERIFY(journal.contains(QStringLiteral("[STORAGE_COPY] ") + dest + QStringLiteral(" || Nombre de fichiers non copiés : 4")));
    const qsizetype section = lignes.indexOf(QStringLiteral("Éléments non copiés"));
    QVERIFY(section > 5);
    QCOMPARE(lignes.at(section + 1), QStringLiteral("M. ECHO Emma (e5) du groupe secondaire CM2"));
    QStringList entrees = lignes.mid(section + 2, 4);
    entrees.sort();
    QCOMPARE(entrees,
             (QStringList{"    " + source + "illisible.txt | fichier | " + MessageErreurSysteme(EACCES),
                          "    " + source + "lecture-seule.txt | fichier | fichier en lecture seule à la destination",
                          "    " + source + "lien | lien symbolique | lien symbolique non suivi",
                          "    " + source + "tube | fichier spécial | fichier spécial jamais ouvert"}));
    QFile ancien(dest + "lecture-seule.txt");
    QVERIFY(ancien.open(QIODevice::ReadOnly));
    QCOMPARE(ancien.readAll(), QByteArray("ancien"));
    QVERIFY(QDir(source).removeRecursively());
}

// The number of files copied at once changed on the page and not applied: the
// copy asks too, and applied, the setting is in force and in the file.
void TestTransfertsFenetre::copiesSimultaneesNonAppliquees()
{
    QTemporaryDir programme;
    QVERIFY(programme.isValid());
    DemarrerDansSonDossier(programme);
    QCOMPARE(Travailleurs, 8);
    QCOMPARE(Controle<QSpinBox>(Fiche(), "SEWorkers")->value(), 8);

    Controle<QSpinBox>(Fiche(), "SEWorkers")->setValue(2);
    m_fenetre->Repondre(QStringLiteral("Appliquer et continuer"));
    Selectionner({"COLLEGE", "6A", "M. ALPHA Anne (a1)"});
    Controle<QAction>(Fiche(), "PopupCopier")->trigger();

    QCOMPARE(m_fenetre->Boites().size(), 1);
    QCOMPARE(m_fenetre->Boites().first().Titre, QStringLiteral("Configuration non appliquée"));
    QCOMPARE(Travailleurs, 2);
    QVERIFY(Lire(programme.filePath("Tramelo.XML")).contains("<Workers>2</Workers>"));
    QCOMPARE(Journal().last(), QStringLiteral("Il y a eu 0 erreur(s)"));
}

// A copy option ticked and not applied: a copy or a check asks first. The answer
// decides whether the settings are applied and whether the command runs; Escape is
// "Annuler".
void TestTransfertsFenetre::configurationNonAppliquee_data()
{
    QTest::addColumn<bool>("verification");
    QTest::addColumn<QString>("reponse"); // empty: Escape
    QTest::addColumn<bool>("applique");
    QTest::addColumn<bool>("execute");
    QTest::newRow("copy, apply and go on") << false << "Appliquer et continuer" << true << true;
    QTest::newRow("copy, go on without applying") << false << "Continuer sans appliquer" << false << true;
    QTest::newRow("copy, cancel") << false << "Annuler" << false << false;
    QTest::newRow("copy, Escape") << false << "" << false << false;
    QTest::newRow("check, apply and go on") << true << "Appliquer et continuer" << true << true;
    QTest::newRow("check, cancel") << true << "Annuler" << false << false;
}

void TestTransfertsFenetre::configurationNonAppliquee()
{
    QFETCH(bool, verification);
    QFETCH(QString, reponse);
    QFETCH(bool, applique);
    QFETCH(bool, execute);
    QTemporaryDir programme;
    QVERIFY(programme.isValid());
    DemarrerDansSonDossier(programme);
    QVERIFY(!ConserverFichiersPlusRecents);

    Controle<QCheckBox>(Fiche(), "CBFichiersPlusRecents")->setChecked(true);
    if (!reponse.isEmpty())
        m_fenetre->Repondre(reponse);
    Selectionner({"COLLEGE", "6A", "M. ALPHA Anne (a1)"});
    Controle<QAction>(Fiche(), verification ? "PopupVerifier" : "PopupCopier")->trigger();

    QCOMPARE(m_fenetre->Boites().size(), 1);
    const TMessage &question = m_fenetre->Boites().first();
    QCOMPARE(question.Genre, TGenreMessage::Question);
    QCOMPARE(question.Titre, QStringLiteral("Configuration non appliquée"));
    QCOMPARE(question.Texte,
             QStringLiteral("La page Configuration contient des modifications qui ne sont pas appliquées."));
    QCOMPARE(question.Boutons, (QStringList{QStringLiteral("Appliquer et continuer"),
                                            QStringLiteral("Continuer sans appliquer"), QStringLiteral("Annuler")}));
    QCOMPARE(question.BoutonEchap, 2);

    QCOMPARE(ConserverFichiersPlusRecents, applique);
    QCOMPARE(Lire(programme.filePath("Tramelo.XML")).contains("<KeepNewerFiles>1</KeepNewerFiles>"), applique);
    QVERIFY(Controle<QCheckBox>(Fiche(), "CBFichiersPlusRecents")->isChecked());
    const QStringList journal = Journal();
    QCOMPARE(!journal.isEmpty(), execute);
    if (execute && !verification)
        QCOMPARE(journal.filter(QStringLiteral("Nombre de fichiers plus récents conservés")).size(), applique ? 1 : 0);
    if (execute)
        QCOMPARE(journal.last(), QStringLiteral("Il y a eu 0 erreur(s)"));

    // Applied, the page no longer differs: the next command asks nothing. Otherwise
    // it asks again.
    Controle<QPlainTextEdit>(Fiche(), "MJournal")->clear();
    Controle<QAction>(Fiche(), "PopupVerifier")->trigger();
    QCOMPARE(m_fenetre->Boites().size(), applique ? 1 : 2);
    QCOMPARE(Journal().isEmpty(), !applique);
}

// The page's option asks, like the others, to be applied before a copy; applied,
// it is saved, and a destination on the root file system refuses the copy.
void TestTransfertsFenetre::destinationMonteeDepuisLaPage()
{
    QTemporaryDir programme;
    QVERIFY(programme.isValid());
    DemarrerDansSonDossier(programme);
    QVERIFY(!DestinationMontee);
    Controle<QCheckBox>(Fiche(), "CBDestinationMontee")->setChecked(true);
    m_fenetre->Repondre(QStringLiteral("Appliquer et continuer"));
    CopierUtilisateurs({"COLLEGE", "6A", "M. ALPHA Anne (a1)"});

    QCOMPARE(m_fenetre->Boites().size(), 1);
    QCOMPARE(m_fenetre->Boites().first().Titre, QStringLiteral("Configuration non appliquée"));
    QVERIFY(DestinationMontee);
    QVERIFY(Lire(programme.filePath("Tramelo.XML")).contains("<RequireMountedDestination>1</RequireMountedDestination>"));
    if (QStorageInfo(m_dossier.path()) == QStorageInfo::root()) {
        QCOMPARE(Journal().filter(QStringLiteral("n'est pas sur un partage monté : rien n'est copié")).size(), 1);
        QVERIFY(!QFileInfo::exists(Vemra(QStringLiteral("COLLEGE"))));
    }
}

QTEST_MAIN(TestTransfertsFenetre)
#include "test_transferts_fenetre.moc"
