// Path templates: placeholders per template and their order, letter case,
// separators, and the values refused inside a path.

#include "accounts/TypesAppli.h"
#include "config/Variables.h"
#include "source/Utils.h"
#include "transfer/Gabarits.h"

#include <QtTest>

Q_DECLARE_METATYPE(TGabarit)
Q_DECLARE_METATYPE(TValeursGabarit)

namespace {

// Expected paths are written with "\"; the system builds them with its own separator.
QString Natif(QString chemin)
{
    chemin.replace(u'\\', SeparateurChemin());
    return chemin;
}

// The user of the worked example: jdupont, IACA 4567, class 6A of COLLEGE.
TValeursGabarit Exemple()
{
    TValeursGabarit v;
    v.IdentifiantIACA = QStringLiteral("4567");
    v.Identifiant = QStringLiteral("jdupont");
    v.Nom = QStringLiteral("DUPONT");
    v.Prenom = QStringLiteral("Jean");
    v.GroupeSecondaire = QStringLiteral("6A");
    v.GroupePrimaire = QStringLiteral("COLLEGE");
    return v;
}

} // namespace

class TestGabarits : public QObject
{
    Q_OBJECT

private slots:
    void developpement_data();
    void developpement();
    void refus_data();
    void refus();
    void valeursDesEnregistrements();
};

void TestGabarits::developpement_data()
{
    QTest::addColumn<QString>("gabarit");
    QTest::addColumn<TGabarit>("sorte");
    QTest::addColumn<TValeursGabarit>("valeurs");
    QTest::addColumn<QString>("attendu");

    const TValeursGabarit ex = Exemple();
    using G = TGabarit;

    QTest::newRow("default user source") << Defauts::CheminSourceUtilisateurs << G::SourceUtilisateurs << ex
                                         << "E:\\IACA\\PERSO\\E6A\\4567\\";
    QTest::newRow("default user destination") << Defauts::CheminDestUtilisateurs << G::DestUtilisateurs << ex
                                              << "E:\\VemraData\\COLLEGE\\6A\\jdupont\\Documents\\";
    QTest::newRow("default group source") << Defauts::CheminSourceGroupes << G::SourceGroupes << ex
                                          << "E:\\CLASSES\\E6A\\";
    QTest::newRow("default group destination") << Defauts::CheminDestGroupes << G::DestGroupes << ex
                                               << "E:\\VemraData\\CLASSES\\6A\\Espace d'échange\\";

    QTest::newRow("ends with separator already") << "E:\\X\\%USER_ID%\\" << G::DestUtilisateurs << ex
                                                 << "E:\\X\\jdupont\\";
    QTest::newRow("ends with slash already") << "E:/X/" << G::DestGroupes << ex << "E:\\X\\";
    QTest::newRow("slashes") << "/mnt/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%" << G::SourceUtilisateurs << ex
                             << "\\mnt\\iaca\\PERSO\\E6A\\4567\\";
    QTest::newRow("mixed separators") << "E:\\VemraData/%PRIMARY_GROUP%\\%SECONDARY_GROUP%/x" << G::DestGroupes << ex
                                      << "E:\\VemraData\\COLLEGE\\6A\\x\\";
    QTest::newRow("empty template") << "" << G::SourceGroupes << ex << "\\";

    QTest::newRow("small letters") << "E:\\%secondary_group%\\%Iaca_User_Id%\\%primary_GROUP%" << G::SourceUtilisateurs
                                   << ex << "E:\\6A\\4567\\COLLEGE\\";
    QTest::newRow("placeholder twice") << "E:\\%SECONDARY_GROUP%\\%secondary_group%x" << G::SourceGroupes << ex
                                       << "E:\\6A\\6Ax\\";
    QTest::newRow("placeholders side by side") << "E:\\%%SECONDARY_GROUP%%%PRIMARY_GROUP%%" << G::SourceGroupes << ex
                                               << "E:\\%6A%COLLEGE%\\";

    TValeursGabarit sansClasse = ex;
    sansClasse.GroupeSecondaire.clear();
    QTest::newRow("empty class name") << Defauts::CheminSourceUtilisateurs << G::SourceUtilisateurs << sansClasse
                                      << "E:\\IACA\\PERSO\\E\\4567\\";

    QTest::newRow("IACA id in user destination stays")
        << "E:\\%IACA_USER_ID%\\%USER_ID%" << G::DestUtilisateurs << ex << "E:\\%IACA_USER_ID%\\jdupont\\";
    QTest::newRow("user id in user source stays")
        << "E:\\%USER_ID%\\%IACA_USER_ID%" << G::SourceUtilisateurs << ex << "E:\\%USER_ID%\\4567\\";
    QTest::newRow("user placeholders in group template stay")
        << "E:\\%USER_ID%\\%USER_NAME%\\%IACA_USER_ID%\\%SECONDARY_GROUP%" << G::DestGroupes << ex
        << "E:\\%USER_ID%\\%USER_NAME%\\%IACA_USER_ID%\\6A\\";

    QTest::newRow("last name, name and first name")
        << "E:\\%USER_FIRST_NAME% %USER_NAME%\\%USER_LAST_NAME%.%user_name%" << G::DestUtilisateurs << ex
        << "E:\\Jean DUPONT\\DUPONT.DUPONT\\";

    TValeursGabarit deuxPoints = ex;
    deuxPoints.Nom = QStringLiteral("D'UN:E ?");
    QTest::newRow("characters a folder cannot hold are kept")
        << "E:\\%USER_NAME%" << G::DestUtilisateurs << deuxPoints << "E:\\D'UN:E ?\\";

    // A value holding a placeholder replaced later in the same template is
    // replaced in turn; one replaced earlier stays as it is.
    TValeursGabarit enChaine = ex;
    enChaine.Nom = QStringLiteral("%Secondary_Group%");
    enChaine.GroupeSecondaire = QStringLiteral("%USER_ID%");
    QTest::newRow("value holding a later placeholder")
        << "E:\\%USER_NAME%" << G::DestUtilisateurs << enChaine << "E:\\%USER_ID%\\";

    // The inserted value is not searched again by the same placeholder.
    TValeursGabarit recursif = ex;
    recursif.GroupeSecondaire = QStringLiteral("x%SECONDARY_GROUP%");
    QTest::newRow("value holding its own placeholder")
        << "E:\\%SECONDARY_GROUP%" << G::SourceGroupes << recursif << "E:\\x%SECONDARY_GROUP%\\";

    TValeursGabarit points = ex;
    points.GroupeSecondaire = QStringLiteral("...");
    points.GroupePrimaire = QStringLiteral(".x");
    QTest::newRow("dots that name no folder level")
        << "E:\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%" << G::DestGroupes << points << "E:\\.x\\...\\";
}

void TestGabarits::developpement()
{
    QFETCH(QString, gabarit);
    QFETCH(TGabarit, sorte);
    QFETCH(TValeursGabarit, valeurs);
    QFETCH(QString, attendu);

    const TCheminGabarit chemin = DevelopperGabarit(gabarit, sorte, valeurs);
    QVERIFY(!chemin.Refuse);
    QCOMPARE(chemin.Chemin, Natif(attendu));
}

void TestGabarits::refus_data()
{
    QTest::addColumn<QString>("gabarit");
    QTest::addColumn<TGabarit>("sorte");
    QTest::addColumn<TValeursGabarit>("valeurs");
    QTest::addColumn<QString>("refusee");

    const TValeursGabarit ex = Exemple();
    using G = TGabarit;

    auto avec = [&ex](QString TValeursGabarit::*champ, const QString &valeur) {
        TValeursGabarit v = ex;
        v.*champ = valeur;
        return v;
    };

    QTest::newRow("class with slash") << Defauts::CheminSourceGroupes << G::SourceGroupes
                                      << avec(&TValeursGabarit::GroupeSecondaire, "6/A") << "6/A";
    QTest::newRow("class with backslash") << Defauts::CheminDestGroupes << G::DestGroupes
                                          << avec(&TValeursGabarit::GroupeSecondaire, "6\\A") << "6\\A";
    QTest::newRow("primary group is dot-dot") << Defauts::CheminDestUtilisateurs << G::DestUtilisateurs
                                              << avec(&TValeursGabarit::GroupePrimaire, "..") << "..";
    QTest::newRow("IACA id is dot") << Defauts::CheminSourceUtilisateurs << G::SourceUtilisateurs
                                    << avec(&TValeursGabarit::IdentifiantIACA, ".") << ".";
    QTest::newRow("IACA id climbing up") << Defauts::CheminSourceUtilisateurs << G::SourceUtilisateurs
                                         << avec(&TValeursGabarit::IdentifiantIACA, "..\\..\\x") << "..\\..\\x";
    QTest::newRow("user id ending with separator") << Defauts::CheminDestUtilisateurs << G::DestUtilisateurs
                                                   << avec(&TValeursGabarit::Identifiant, "jd/") << "jd/";
    QTest::newRow("last name through USER_NAME") << "E:\\%USER_NAME%" << G::DestUtilisateurs
                                                 << avec(&TValeursGabarit::Nom, "A/B") << "A/B";
    QTest::newRow("first name") << "E:\\%user_first_name%" << G::DestUtilisateurs
                                << avec(&TValeursGabarit::Prenom, "..") << "..";

    // The first value to insert, in the template's order, is the one reported.
    TValeursGabarit deux = ex;
    deux.Identifiant = QStringLiteral("ok");
    deux.Nom = QStringLiteral("x/y");
    deux.GroupeSecondaire = QStringLiteral("..");
    QTest::newRow("first of two refused values")
        << "E:\\%SECONDARY_GROUP%\\%USER_LAST_NAME%\\%USER_ID%" << G::DestUtilisateurs << deux << "x/y";

    // A value brought in by another value is inserted too, and checked.
    TValeursGabarit enChaine = ex;
    enChaine.Nom = QStringLiteral("%SECONDARY_GROUP%");
    enChaine.GroupeSecondaire = QStringLiteral("../x");
    QTest::newRow("value brought in by another") << "E:\\%USER_NAME%" << G::DestUtilisateurs << enChaine << "../x";
}

void TestGabarits::refus()
{
    QFETCH(QString, gabarit);
    QFETCH(TGabarit, sorte);
    QFETCH(TValeursGabarit, valeurs);
    QFETCH(QString, refusee);

    const TCheminGabarit chemin = DevelopperGabarit(gabarit, sorte, valeurs);
    QVERIFY(chemin.Refuse);
    QCOMPARE(chemin.ValeurRefusee, refusee);
    QVERIFY(chemin.Chemin.isEmpty());
}

// Values that a template does not insert are never refused: a first name with a
// slash does not stop the default templates, which do not use it.
// And the records give their texts widened with the ANSI code page.
void TestGabarits::valeursDesEnregistrements()
{
    PGroupePrimaire primaire = NouveauGroupePrimaire();
    primaire->Nom = QByteArray("COLL\xC8GE");
    PGroupeSecondaire classe = NouveauGroupeSecondaire();
    classe->Nom = QByteArray("6A");
    classe->P_GroupePrimaire = primaire;
    PUtilisateur eleve = NouvelUtilisateur();
    eleve->Titre = QByteArray("M.");
    eleve->Nom = QByteArray("H\xC9LIN");
    eleve->Prenom = QByteArray("Jean/Pierre");
    eleve->Identifiant = QByteArray("jhelin");
    eleve->P_GroupeSecondaire = classe;

    const TValeursGabarit v = ValeursUtilisateur(*eleve, QStringLiteral("4567"));
    QCOMPARE(v.Nom, QStringLiteral("HÉLIN"));
    QCOMPARE(v.Prenom, QStringLiteral("Jean/Pierre"));
    QCOMPARE(v.Identifiant, QStringLiteral("jhelin"));
    QCOMPARE(v.IdentifiantIACA, QStringLiteral("4567"));
    QCOMPARE(v.GroupeSecondaire, QStringLiteral("6A"));
    QCOMPARE(v.GroupePrimaire, QStringLiteral("COLLÈGE"));

    const TCheminGabarit dest = DevelopperGabarit(Defauts::CheminDestUtilisateurs, TGabarit::DestUtilisateurs, v);
    QVERIFY(!dest.Refuse);
    QCOMPARE(dest.Chemin, Natif("E:\\VemraData\\COLLÈGE\\6A\\jhelin\\Documents\\"));

    const TValeursGabarit g = ValeursGroupe(*classe);
    QCOMPARE(g.GroupeSecondaire, QStringLiteral("6A"));
    QCOMPARE(g.GroupePrimaire, QStringLiteral("COLLÈGE"));
    QVERIFY(g.Nom.isEmpty() && g.IdentifiantIACA.isEmpty());

    // A class without its primary group (never made by the reader) gives an empty name.
    classe->P_GroupePrimaire = nullptr;
    QCOMPARE(DevelopperGabarit(Defauts::CheminDestGroupes, TGabarit::DestGroupes, ValeursGroupe(*classe)).Chemin,
             Natif("E:\\VemraData\\CLASSES\\6A\\Espace d'échange\\"));
    eleve->P_GroupeSecondaire = nullptr;
    QCOMPARE(ValeursUtilisateur(*eleve, QString()).GroupeSecondaire, QString());

    LibererMemoire(eleve);
    LibererMemoire(classe);
    LibererMemoire(primaire);
}

QTEST_MAIN(TestGabarits)
#include "test_gabarits.moc"
