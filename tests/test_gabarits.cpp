// Path templates: placeholders per template and their order, letter case,
// separators, the values and path components refused inside a path, and the paths
// that are not absolute on this system.

#include "accounts/TypesAppli.h"
#include "config/Variables.h"
#include "source/Utils.h"
#include "transfer/Gabarits.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Q_DECLARE_METATYPE lets the template kind and the values struct be QTest data columns and be
// read back with QFETCH; without it addColumn<TGabarit> and addColumn<TValeursGabarit> would not
// compile.
Q_DECLARE_METATYPE(TGabarit)
Q_DECLARE_METATYPE(TValeursGabarit)

namespace {

// Expected paths are written with "\"; the system builds them with its own separator.
QString Natif(QString chemin)
{
    // Every backslash is replaced, so "E:\\X\\" becomes "E:/X/" wherever SeparateurChemin gives
    // "/"; a row already written with "/" passes through unchanged.
    chemin.replace(u'\\', SeparateurChemin());
    return chemin;
}

// The rows are written as on Windows, from a drive ("E:\..."); on other systems
// the same paths start from the root, the drive dropped.
QString SurCeSysteme(const QString &texte)
{
#ifdef Q_OS_WIN
    return texte;
#else
    // Only a leading "E:" is dropped: "E:\\IACA\\PERSO\\" becomes "\\IACA\\PERSO\\", which Natif
    // then turns into a path from the root; a template starting any other way, such as
    // "%PRIMARY_GROUP%\\...", is returned as it is.
    return texte.startsWith(QLatin1String("E:")) ? texte.mid(2) : texte;
#endif
}

// The user of the worked example: jdupont, IACA 4567, class 6A of COLLEGE.
TValeursGabarit Exemple()
{
    // Each field gets a distinct value, so a placeholder replaced by the wrong field shows in the
    // expected path.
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

// QtTest runs each slot with a _data companion once per row added there, calling the _data slot
// first; the test body reads that row's columns by name with QFETCH.
class TestGabarits : public QObject
{
    Q_OBJECT

private slots:
    void developpement_data();
    void developpement();
    void refus_data();
    void refus();
    void composants_data();
    void composants();
    void cheminsAbsolus_data();
    void cheminsAbsolus();
    void valeursDesEnregistrements();
    void examen_data();
    void examen();
    void controle();
};

// A row pairs a template with its kind because the kind decides which placeholders are replaced;
// "attendu" is written Windows-style and adapted to the running system in developpement.
void TestGabarits::developpement_data()
{
    QTest::addColumn<QString>("gabarit");
    QTest::addColumn<TGabarit>("sorte");
    QTest::addColumn<TValeursGabarit>("valeurs");
    QTest::addColumn<QString>("attendu");

    const TValeursGabarit ex = Exemple();
    using G = TGabarit;

    // With the example values the default user source gives "E" followed by the class "6A", then
    // the IACA id 4567; every expected path in these rows ends with one separator.
    QTest::newRow("default user source") << Defauts::CheminSourceUtilisateurs << G::SourceUtilisateurs << ex
                                         << "E:\\IACA\\PERSO\\E6A\\4567\\";
    QTest::newRow("default user destination") << Defauts::CheminDestUtilisateurs << G::DestUtilisateurs << ex
                                              << "E:\\VemraData\\COLLEGE\\6A\\jdupont\\Documents\\";
    QTest::newRow("default group source") << Defauts::CheminSourceGroupes << G::SourceGroupes << ex
                                          << "E:\\CLASSES\\E6A\\";
    QTest::newRow("default group destination") << Defauts::CheminDestGroupes << G::DestGroupes << ex
                                               << "E:\\VemraData\\CLASSES\\6A\\Espace d'échange\\";

    // A separator already at the end of the template is not doubled: one final separator follows
    // "jdupont".
    QTest::newRow("ends with separator already") << "E:\\X\\%USER_ID%\\" << G::DestUtilisateurs << ex
                                                 << "E:\\X\\jdupont\\";
    // A template with no placeholder at all is still expanded, its trailing "/" turned into a
    // single native separator.
    QTest::newRow("ends with slash already") << "E:/X/" << G::DestGroupes << ex << "E:\\X\\";
    QTest::newRow("slashes") << "E:/mnt/iaca/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%" << G::SourceUtilisateurs << ex
                             << "E:\\mnt\\iaca\\PERSO\\E6A\\4567\\";
    // Both separators are accepted in one template and each comes out as the system's own.
    QTest::newRow("mixed separators") << "E:\\VemraData/%PRIMARY_GROUP%\\%SECONDARY_GROUP%/x" << G::DestGroupes << ex
                                      << "E:\\VemraData\\COLLEGE\\6A\\x\\";

    // Placeholder names match in any letter case, including mixed case such as "%Iaca_User_Id%".
    QTest::newRow("small letters") << "E:\\%secondary_group%\\%Iaca_User_Id%\\%primary_GROUP%" << G::SourceUtilisateurs
                                   << ex << "E:\\6A\\4567\\COLLEGE\\";
    // Every occurrence is replaced, whatever its case and whatever text follows it: the second one
    // gives "6A" directly followed by "x".
    QTest::newRow("placeholder twice") << "E:\\%SECONDARY_GROUP%\\%secondary_group%x" << G::SourceGroupes << ex
                                       << "E:\\6A\\6Ax\\";
    // The surplus percent signs stay as text: the template yields "%", then "6A", then "%", then
    // "COLLEGE", then "%".
    QTest::newRow("placeholders side by side") << "E:\\%%SECONDARY_GROUP%%%PRIMARY_GROUP%%" << G::SourceGroupes << ex
                                               << "E:\\%6A%COLLEGE%\\";

    // An empty class leaves the letter "E" alone as a component, and that component is kept
    // because it still names a folder.
    TValeursGabarit sansClasse = ex;
    sansClasse.GroupeSecondaire.clear();
    QTest::newRow("empty class name") << Defauts::CheminSourceUtilisateurs << G::SourceUtilisateurs << sansClasse
                                      << "E:\\IACA\\PERSO\\E\\4567\\";

    // This row and the next two show that each kind replaces only its own placeholders; the others
    // are left as written text and cause no refusal.
    QTest::newRow("IACA id in user destination stays")
        << "E:\\%IACA_USER_ID%\\%USER_ID%" << G::DestUtilisateurs << ex << "E:\\%IACA_USER_ID%\\jdupont\\";
    QTest::newRow("user id in user source stays")
        << "E:\\%USER_ID%\\%IACA_USER_ID%" << G::SourceUtilisateurs << ex << "E:\\%USER_ID%\\4567\\";
    QTest::newRow("user placeholders in group template stay")
        << "E:\\%USER_ID%\\%USER_NAME%\\%IACA_USER_ID%\\%SECONDARY_GROUP%" << G::DestGroupes << ex
        << "E:\\%USER_ID%\\%USER_NAME%\\%IACA_USER_ID%\\6A\\";

    // %USER_NAME% and %USER_LAST_NAME% both give the last name, so "DUPONT" appears twice in the
    // second component.
    QTest::newRow("last name, name and first name")
        << "E:\\%USER_FIRST_NAME% %USER_NAME%\\%USER_LAST_NAME%.%user_name%" << G::DestUtilisateurs << ex
        << "E:\\Jean DUPONT\\DUPONT.DUPONT\\";

    // Only separators and dot components are checked in inserted values; the colon, apostrophe and
    // question mark pass through.
    TValeursGabarit deuxPoints = ex;
    deuxPoints.Nom = QStringLiteral("D'UN:E ?");
    QTest::newRow("characters a folder cannot hold are kept")
        << "E:\\%USER_NAME%" << G::DestUtilisateurs << deuxPoints << "E:\\D'UN:E ?\\";

    // A value holding a placeholder replaced later in the same template is
    // replaced in turn; one replaced earlier stays as it is.
    TValeursGabarit enChaine = ex;
    // Trace: "E:\\%USER_NAME%" first becomes "E:\\%Secondary_Group%"; the later class pass turns
    // it into "E:\\%USER_ID%", which is not substituted a second time.
    enChaine.Nom = QStringLiteral("%Secondary_Group%");
    enChaine.GroupeSecondaire = QStringLiteral("%USER_ID%");
    QTest::newRow("value holding a later placeholder")
        << "E:\\%USER_NAME%" << G::DestUtilisateurs << enChaine << "E:\\%USER_ID%\\";

    // The inserted value is not searched again by the same placeholder.
    TValeursGabarit recursif = ex;
    // The class value holds its own placeholder; the output would differ if the replacement were
    // repeated on the inserted text.
    recursif.GroupeSecondaire = QStringLiteral("x%SECONDARY_GROUP%");
    QTest::newRow("value holding its own placeholder")
        << "E:\\%SECONDARY_GROUP%" << G::SourceGroupes << recursif << "E:\\x%SECONDARY_GROUP%\\";

    // "..." and ".x" are ordinary names and are kept, unlike the values "." and ".." that
    // refus_data rejects.
    TValeursGabarit points = ex;
    points.GroupeSecondaire = QStringLiteral("...");
    points.GroupePrimaire = QStringLiteral(".x");
    QTest::newRow("dots that name no folder level")
        << "E:\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%" << G::DestGroupes << points << "E:\\.x\\...\\";
}

// SurCeSysteme is applied to both the template and the expected path, so the drive is dropped on
// both sides on systems other than Windows.
void TestGabarits::developpement()
{
    QFETCH(QString, gabarit);
    QFETCH(TGabarit, sorte);
    QFETCH(TValeursGabarit, valeurs);
    QFETCH(QString, attendu);

    const TCheminGabarit chemin = DevelopperGabarit(SurCeSysteme(gabarit), sorte, valeurs);
    // LigneRefus supplies the failure message, so a row refused by mistake says which value or
    // component was rejected.
    QVERIFY2(!chemin.Refuse, qPrintable(LigneRefus(chemin)));
    QCOMPARE(chemin.Chemin, Natif(SurCeSysteme(attendu)));
}

// Each row puts one bad value into a field that the template inserts; "refusee" is the whole value
// reported, not only the offending character.
void TestGabarits::refus_data()
{
    QTest::addColumn<QString>("gabarit");
    QTest::addColumn<TGabarit>("sorte");
    QTest::addColumn<TValeursGabarit>("valeurs");
    QTest::addColumn<QString>("refusee");

    const TValeursGabarit ex = Exemple();
    using G = TGabarit;

    // Copies the example and sets the single field chosen by the member pointer, so each row
    // differs from the example in one field only.
    auto avec = [&ex](QString TValeursGabarit::*champ, const QString &valeur) {
        TValeursGabarit v = ex;
        v.*champ = valeur;
        return v;
    };

    QTest::newRow("class with slash") << Defauts::CheminSourceGroupes << G::SourceGroupes
                                      << avec(&TValeursGabarit::GroupeSecondaire, "6/A") << "6/A";
    QTest::newRow("class with backslash") << Defauts::CheminDestGroupes << G::DestGroupes
                                          << avec(&TValeursGabarit::GroupeSecondaire, "6\\A") << "6\\A";
    // A value that is exactly "." or "..", or that holds either separator anywhere (as the
    // following rows show), is refused.
    QTest::newRow("primary group is dot-dot") << Defauts::CheminDestUtilisateurs << G::DestUtilisateurs
                                              << avec(&TValeursGabarit::GroupePrimaire, "..") << "..";
    QTest::newRow("IACA id is dot") << Defauts::CheminSourceUtilisateurs << G::SourceUtilisateurs
                                    << avec(&TValeursGabarit::IdentifiantIACA, ".") << ".";
    QTest::newRow("IACA id climbing up") << Defauts::CheminSourceUtilisateurs << G::SourceUtilisateurs
                                         << avec(&TValeursGabarit::IdentifiantIACA, "..\\..\\x") << "..\\..\\x";
    QTest::newRow("user id ending with separator") << Defauts::CheminDestUtilisateurs << G::DestUtilisateurs
                                                   << avec(&TValeursGabarit::Identifiant, "jd/") << "jd/";
    // The last name is checked through %USER_NAME% and the first name through a lower-case
    // placeholder, so the check follows the inserted field, not the placeholder's spelling.
    QTest::newRow("last name through USER_NAME") << "E:\\%USER_NAME%" << G::DestUtilisateurs
                                                 << avec(&TValeursGabarit::Nom, "A/B") << "A/B";
    QTest::newRow("first name") << "E:\\%user_first_name%" << G::DestUtilisateurs
                                << avec(&TValeursGabarit::Prenom, "..") << "..";

    // The first value to insert, in the template's order, is the one reported.
    TValeursGabarit deux = ex;
    deux.Identifiant = QStringLiteral("ok");
    deux.Nom = QStringLiteral("x/y");
    deux.GroupeSecondaire = QStringLiteral("..");
    // The expected value is "x/y", the last name, although %SECONDARY_GROUP% comes first in the
    // text; the last name is replaced before the class, as the chained rows of developpement show.
    QTest::newRow("first of two refused values")
        << "E:\\%SECONDARY_GROUP%\\%USER_LAST_NAME%\\%USER_ID%" << G::DestUtilisateurs << deux << "x/y";

    // A value brought in by another value is inserted too, and checked.
    TValeursGabarit enChaine = ex;
    enChaine.Nom = QStringLiteral("%SECONDARY_GROUP%");
    enChaine.GroupeSecondaire = QStringLiteral("../x");
    // Trace: %USER_NAME% gives "%SECONDARY_GROUP%", which then becomes "../x"; that inserted class
    // value holds a separator and is the one reported.
    QTest::newRow("value brought in by another") << "E:\\%USER_NAME%" << G::DestUtilisateurs << enChaine << "../x";
}

void TestGabarits::refus()
{
    QFETCH(QString, gabarit);
    QFETCH(TGabarit, sorte);
    QFETCH(TValeursGabarit, valeurs);
    QFETCH(QString, refusee);

    // The template is passed with its drive, and on other systems that path would not be absolute;
    // the expected ValeurRefusee therefore also requires that a refused value is reported rather
    // than a non-absolute path.
    const TCheminGabarit chemin = DevelopperGabarit(gabarit, sorte, valeurs);
    QVERIFY(chemin.Refuse);
    QCOMPARE(chemin.ValeurRefusee, refusee);
    // A refused expansion leaves Chemin empty, so no partial path is ever returned.
    QVERIFY(chemin.Chemin.isEmpty());
}

// After expansion, a path component holding text from a placeholder, or standing
// where a placeholder was replaced by an empty value, must name a folder of its
// own. "composant" is the component refused, or a null text when the path is kept.
void TestGabarits::composants_data()
{
    QTest::addColumn<QString>("gabarit");
    QTest::addColumn<TGabarit>("sorte");
    QTest::addColumn<TValeursGabarit>("valeurs");
    QTest::addColumn<QString>("composant");
    QTest::addColumn<QString>("attendu"); // the path, when kept

    const TValeursGabarit ex = Exemple();
    using G = TGabarit;
    // Class then last name as the final two components; the rows below empty or alter the last
    // name to make that component invalid.
    const QString classeNom = QStringLiteral("E:\\V\\%SECONDARY_GROUP%\\%USER_LAST_NAME%");

    TValeursGabarit sansNom = ex;
    sansNom.Nom.clear();
    // With the last name empty the last component is empty; "" here is an empty text, distinct
    // from the null QString() that marks a kept path.
    QTest::newRow("empty value alone in a component")
        << classeNom << G::DestUtilisateurs << sansNom << "" << QString();

    TValeursGabarit sansNiPrenom = sansNom;
    sansNiPrenom.Prenom.clear();
    // Both names empty leave only the template's "." in the component, and it is refused because
    // placeholders stood there.
    QTest::newRow("empty values around a dot") << "E:\\V\\%SECONDARY_GROUP%\\%USER_FIRST_NAME%.%USER_LAST_NAME%"
                                               << G::DestUtilisateurs << sansNiPrenom << "." << QString();

    TValeursGabarit pointPoint = ex;
    pointPoint.Nom = QStringLiteral("..%USER_FIRST_NAME%");
    pointPoint.Prenom.clear();
    // Trace: the last name becomes "..%USER_FIRST_NAME%", and the empty first name then leaves
    // exactly "..".
    QTest::newRow("dot-dot from a value and an empty value")
        << classeNom << G::DestUtilisateurs << pointPoint << ".." << QString();

    TValeursGabarit sansIdentifiant = ex;
    sansIdentifiant.Identifiant.clear();
    // The dots are the template's own text, but the empty id after them makes the component "..",
    // so it is refused; compare the kept row "dots of the template's own".
    QTest::newRow("dot-dot from the template's text and an empty value")
        << "E:\\V\\..%USER_ID%" << G::DestUtilisateurs << sansIdentifiant << ".." << QString();

    TValeursGabarit nomMarqueur = ex;
    nomMarqueur.Nom = QStringLiteral("%user_first_name%");
    nomMarqueur.Prenom.clear();
    // The last name brings in %user_first_name%, which the empty first name replaces, leaving the
    // component empty.
    QTest::newRow("value holding an empty placeholder's name")
        << classeNom << G::DestUtilisateurs << nomMarqueur << "" << QString();

    TValeursGabarit sansPrimaire = ex;
    sansPrimaire.GroupePrimaire.clear();
    // The empty primary group leaves an empty first component; the expected reason is Nom, so this
    // check is reported before the path is tested for being absolute.
    QTest::newRow("empty value at the very start")
        << "%PRIMARY_GROUP%\\%SECONDARY_GROUP%" << G::SourceGroupes << sansPrimaire << "" << QString();

    // Components are "." and "" here, and the leftmost one, ".", is the one reported.
    QTest::newRow("first refused component from the left")
        << "E:\\V\\%USER_FIRST_NAME%.\\%USER_LAST_NAME%" << G::DestUtilisateurs << sansNiPrenom << "." << QString();

    // Kept: the component stays a real name, or holds no placeholder.
    TValeursGabarit sansPrenom = ex;
    sansPrenom.Prenom.clear();
    // The empty first name leaves "DUPONT__(jdupont)", still a real name, so the path is kept.
    QTest::newRow("empty value inside a real name")
        << "E:\\V\\%USER_LAST_NAME%_%USER_FIRST_NAME%_(%USER_ID%)" << G::DestUtilisateurs << sansPrenom << QString()
        << "E:\\V\\DUPONT__(jdupont)\\";
    QTest::newRow("empty value beside a letter") << Defauts::CheminSourceGroupes << G::SourceGroupes
                                                 << [&] { TValeursGabarit v = ex; v.GroupeSecondaire.clear(); return v; }()
                                                 << QString() << "E:\\CLASSES\\E\\";
    // "..", and "." written in the template without any placeholder are kept as written, not
    // resolved.
    QTest::newRow("dots of the template's own") << "E:\\V\\..\\.\\%USER_ID%" << G::DestUtilisateurs << ex << QString()
                                                << "E:\\V\\..\\.\\jdupont\\";
    // Once the first name is filled, the placeholder name brought in by the last name gives
    // "Jean", and the path is kept.
    QTest::newRow("value holding a placeholder's name, filled")
        << classeNom << G::DestUtilisateurs << [&] { TValeursGabarit v = nomMarqueur; v.Prenom = "Jean"; return v; }()
        << QString() << "E:\\V\\6A\\Jean\\";
}

void TestGabarits::composants()
{
    QFETCH(QString, gabarit);
    QFETCH(TGabarit, sorte);
    QFETCH(TValeursGabarit, valeurs);
    QFETCH(QString, composant);
    QFETCH(QString, attendu);

    const TCheminGabarit chemin = DevelopperGabarit(SurCeSysteme(gabarit), sorte, valeurs);
    // Only a null "composant" selects the kept branch; an empty one, as in two refusal rows, still
    // expects a refusal.
    if (composant.isNull()) {
        QVERIFY2(!chemin.Refuse, qPrintable(LigneRefus(chemin)));
        QCOMPARE(chemin.Chemin, Natif(SurCeSysteme(attendu)));
        return;
    }
    QVERIFY(chemin.Refuse);
    // Motif separates a bad component from a non-absolute path, which cheminsAbsolus checks with
    // CheminNonAbsolu.
    QCOMPARE(chemin.Motif, TMotifRefus::Nom);
    QCOMPARE(chemin.ValeurRefusee, composant);
    QVERIFY(chemin.Chemin.isEmpty());
    // The message quotes the component exactly, empty quotes included when the component is empty.
    QCOMPARE(LigneRefus(chemin), QStringLiteral("[ERROR] Le nom \"%1\" ne peut pas figurer dans un chemin !").arg(composant));
}

// Paths written for one system and expanded on another. "windows" and "ailleurs":
// whether the expanded path is absolute there.
void TestGabarits::cheminsAbsolus_data()
{
    // Templates here are not passed through SurCeSysteme, so each row states the answer for both
    // systems; "attendu" is written with "\\" and made native in the test.
    QTest::addColumn<QString>("gabarit");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("ailleurs");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("drive") << "E:\\VemraData\\%SECONDARY_GROUP%" << true << false << "E:\\VemraData\\6A\\";
    // The drive letter's case is kept as written.
    QTest::newRow("drive, slashes") << "e:/VemraData/%SECONDARY_GROUP%" << true << false << "e:\\VemraData\\6A\\";
    QTest::newRow("share") << "\\\\serveur\\partage\\%SECONDARY_GROUP%" << true << false
                           << "\\\\serveur\\partage\\6A\\";
    QTest::newRow("from the root") << "/srv/vemra/%SECONDARY_GROUP%" << false << true << "\\srv\\vemra\\6A\\";
    // An empty template still expands to a single separator, which is absolute only outside
    // Windows.
    QTest::newRow("empty template: the root") << "" << false << true << "\\";
    QTest::newRow("relative") << "vemra\\%SECONDARY_GROUP%" << false << false << "vemra\\6A\\";
    // "E:" with no separator after it is not absolute on Windows, and elsewhere it is a plain
    // relative name.
    QTest::newRow("drive without root") << "E:%SECONDARY_GROUP%" << false << false << "E:6A\\";
    QTest::newRow("dot") << ".\\%SECONDARY_GROUP%" << false << false << ".\\6A\\";
    QTest::newRow("starts with the placeholder") << "%SECONDARY_GROUP%\\x" << false << false << "6A\\x\\";
}

void TestGabarits::cheminsAbsolus()
{
    QFETCH(QString, gabarit);
    QFETCH(bool, windows);
    QFETCH(bool, ailleurs);
    QFETCH(QString, attendu);
#ifdef Q_OS_WIN
    // Chooses the column for the system being built; Q_UNUSED keeps the other fetched column from
    // raising a warning.
    const bool absolu = windows;
    Q_UNUSED(ailleurs);
#else
    const bool absolu = ailleurs;
    Q_UNUSED(windows);
#endif

    // Both group kinds replace %SECONDARY_GROUP%, the only placeholder in these rows, so each row
    // must give the same result for both.
    for (const TGabarit sorte : {TGabarit::SourceGroupes, TGabarit::DestGroupes}) {
        const TCheminGabarit chemin = DevelopperGabarit(gabarit, sorte, Exemple());
        // Keeps the row's answer in line with EstCheminAbsolu, the same test that decides the
        // refusal.
        QCOMPARE(EstCheminAbsolu(Natif(attendu)), absolu);
        if (absolu) {
            QVERIFY(!chemin.Refuse);
            QCOMPARE(chemin.Chemin, Natif(attendu));
            continue;
        }
        QVERIFY(chemin.Refuse);
        QCOMPARE(chemin.Motif, TMotifRefus::CheminNonAbsolu);
        // A non-absolute path is reported whole and in native form, trailing separator included.
        QCOMPARE(chemin.ValeurRefusee, Natif(attendu));
        QVERIFY(chemin.Chemin.isEmpty());
        QCOMPARE(LigneRefus(chemin),
                 QStringLiteral("[ERROR] Le chemin \"%1\" n'est pas un chemin absolu !").arg(Natif(attendu)));
    }
}

// Values that a template does not insert are never refused: a first name with a
// slash does not stop the default templates, which do not use it.
// And the records give their texts widened with the ANSI code page.
void TestGabarits::valeursDesEnregistrements()
{
    // The records are linked by pointers, user to class to primary group; each value below is read
    // through these links.
    PGroupePrimaire primaire = NouveauGroupePrimaire();
    // Names are stored as bytes; the comparisons below give the Unicode text they must widen to.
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

    // The IACA id is not taken from the record; it is passed in and must come back unchanged.
    const TValeursGabarit v = ValeursUtilisateur(*eleve, QStringLiteral("4567"));
    QCOMPARE(v.Nom, QStringLiteral("HÉLIN"));
    // The slash survives in the values; refusal happens only when a template inserts the value.
    QCOMPARE(v.Prenom, QStringLiteral("Jean/Pierre"));
    QCOMPARE(v.Identifiant, QStringLiteral("jhelin"));
    QCOMPARE(v.IdentifiantIACA, QStringLiteral("4567"));
    QCOMPARE(v.GroupeSecondaire, QStringLiteral("6A"));
    QCOMPARE(v.GroupePrimaire, QStringLiteral("COLLÈGE"));

    // The default user destination does not insert the first name, so "Jean/Pierre" does not stop
    // it.
    const TCheminGabarit dest =
        DevelopperGabarit(SurCeSysteme(Defauts::CheminDestUtilisateurs), TGabarit::DestUtilisateurs, v);
    QVERIFY(!dest.Refuse);
    QCOMPARE(dest.Chemin, Natif(SurCeSysteme("E:\\VemraData\\COLLÈGE\\6A\\jhelin\\Documents\\")));

    const TValeursGabarit g = ValeursGroupe(*classe);
    QCOMPARE(g.GroupeSecondaire, QStringLiteral("6A"));
    QCOMPARE(g.GroupePrimaire, QStringLiteral("COLLÈGE"));
    // Group values leave the user fields empty.
    QVERIFY(g.Nom.isEmpty() && g.IdentifiantIACA.isEmpty());

    // A class without its primary group (never made by the reader) gives an empty name.
    classe->P_GroupePrimaire = nullptr;
    // The default group destination inserts only the class, so it still expands with the primary
    // group gone.
    QCOMPARE(DevelopperGabarit(SurCeSysteme(Defauts::CheminDestGroupes), TGabarit::DestGroupes, ValeursGroupe(*classe))
                 .Chemin,
             Natif(SurCeSysteme("E:\\VemraData\\CLASSES\\6A\\Espace d'échange\\")));
    eleve->P_GroupeSecondaire = nullptr;
    // Without a class the user's class value is empty, and a null IACA id is accepted.
    QCOMPARE(ValeursUtilisateur(*eleve, QString()).GroupeSecondaire, QString());

    // Each record is freed, the user and the class before the groups they point to.
    LibererMemoire(eleve);
    LibererMemoire(classe);
    LibererMemoire(primaire);
}

// Each template as a command looks at it before any item. "windows" and
// "ailleurs": whether its written part is absolute there; "dossier" its folder
// then, written with "\\".
void TestGabarits::examen_data()
{
    // "dossier" is the written part up to its last separator before the first known placeholder;
    // unknown placeholders count as written text.
    QTest::addColumn<QString>("gabarit");
    QTest::addColumn<TGabarit>("sorte");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("ailleurs");
    QTest::addColumn<QString>("dossier");
    QTest::addColumn<QStringList>("inconnues");
    using G = TGabarit;

    // "E%SECONDARY_GROUP%" is not written text, so the folder stops at "PERSO".
    QTest::newRow("default user source") << Defauts::CheminSourceUtilisateurs << G::SourceUtilisateurs << true << false
                                         << "E:\\IACA\\PERSO\\" << QStringList();
    QTest::newRow("default group destination")
        << Defauts::CheminDestGroupes << G::DestGroupes << true << false << "E:\\VemraData\\CLASSES\\" << QStringList();
    QTest::newRow("from the root") << "/srv/vemra/%PRIMARY_GROUP%/%USER_ID%" << G::DestUtilisateurs << false << true
                                   << "\\srv\\vemra\\" << QStringList();
    QTest::newRow("placeholder inside a name")
        << "/srv/E%SECONDARY_GROUP%" << G::SourceGroupes << false << true << "\\srv\\" << QStringList();
    QTest::newRow("small letters") << "/srv/%secondary_group%" << G::DestGroupes << false << true << "\\srv\\"
                                   << QStringList();
    QTest::newRow("no placeholder: all written")
        << "/srv/vemra" << G::DestGroupes << false << true << "\\srv\\vemra\\" << QStringList();
    QTest::newRow("share") << "\\\\serveur\\partage\\%USER_ID%" << G::DestUtilisateurs << true << false
                           << "\\\\serveur\\partage\\" << QStringList();
    // A template that starts with a placeholder has no written root, so it is not absolute and
    // DossierEcrit is empty.
    QTest::newRow("starts with a placeholder")
        << "%SECONDARY_GROUP%/x" << G::DestGroupes << false << false << "" << QStringList();
    QTest::newRow("relative") << "vemra/%USER_ID%" << G::DestUtilisateurs << false << false << "" << QStringList();
    QTest::newRow("drive without root") << "E:%SECONDARY_GROUP%" << G::SourceGroupes << false << false << ""
                                        << QStringList();
    // The server name would come from a value, so "\\\\" alone is not an absolute folder.
    QTest::newRow("share name from a placeholder")
        << "\\\\%PRIMARY_GROUP%\\x" << G::SourceGroupes << false << false << "" << QStringList();
    // A placeholder the template does not replace would be written text: unknown.
    QTest::newRow("placeholder of another template first")
        << "%USER_ID%/%SECONDARY_GROUP%" << G::SourceGroupes << false << false << "" << QStringList{"%USER_ID%"};
    // The written part runs through the unknown %USER_ID% up to the known %SECONDARY_GROUP%.
    QTest::newRow("placeholder of another template inside")
        << "/srv/%USER_ID%/%SECONDARY_GROUP%" << G::SourceGroupes << false << true << "\\srv\\%USER_ID%\\"
        << QStringList{"%USER_ID%"};
    // %USER_NAME% is not replaced in a class template, so it is unknown here while %PRIMARY_GROUP%
    // ends the written folder.
    QTest::newRow("a user's placeholder in a class's template")
        << "/srv/%PRIMARY_GROUP%/%USER_NAME%" << G::DestGroupes << false << true << "\\srv\\"
        << QStringList{"%USER_NAME%"};
    // A misspelt name is unknown, and it also counts as written text in the folder.
    QTest::newRow("mistyped placeholder") << "/srv/%SECONDARY_GRUOP%/%IACA_USER_ID%" << G::SourceUtilisateurs << false
                                          << true << "\\srv\\%SECONDARY_GRUOP%\\" << QStringList{"%SECONDARY_GRUOP%"};
    // Repeats are listed once, in order of first appearance; "%b%" and "%B%" are separate
    // unknowns, although known names match in any case.
    QTest::newRow("unknown ones once each, in order")
        << "/srv/%b%/%USER_ID%/%a%/%B%/%b%" << G::DestUtilisateurs << false << true << "\\srv\\%b%\\"
        << QStringList{"%b%", "%a%", "%B%"};
    QTest::newRow("known ones in any case") << "/srv/%Primary_Group%/%user_name%%USER_FIRST_NAME%"
                                            << G::DestUtilisateurs << false << true << "\\srv\\" << QStringList();
    // Only letters, digits and "_" make a name: other percent signs are text.
    QTest::newRow("blank inside") << "/srv/%USER ID%/%USER_ID%" << G::DestUtilisateurs << false << true
                                  << "\\srv\\%USER ID%\\" << QStringList();
    // The text between these percent signs holds blanks or a separator, so no name is formed and
    // nothing is unknown.
    QTest::newRow("percent signs in text") << "/srv/100% réussite/50 % réussite/%SECONDARY_GROUP%" << G::DestGroupes
                                           << false << true << "\\srv\\100% réussite\\50 % réussite\\"
                                           << QStringList();
    // "%/50%" holds a separator and "%%" holds no character, so neither is a name; the last "%"
    // after the replaced name is plain text.
    QTest::newRow("percent signs of names") << "/srv/100%/50%/%%/%SECONDARY_GROUP%%" << G::DestGroupes << false << true
                                            << "\\srv\\100%\\50%\\%%\\" << QStringList();
}

void TestGabarits::examen()
{
    QFETCH(QString, gabarit);
    QFETCH(TGabarit, sorte);
    QFETCH(bool, windows);
    QFETCH(bool, ailleurs);
    QFETCH(QString, dossier);
    QFETCH(QStringList, inconnues);
#ifdef Q_OS_WIN
    const bool absolu = windows;
    Q_UNUSED(ailleurs);
#else
    const bool absolu = ailleurs;
    Q_UNUSED(windows);
#endif
    // The examination takes only the template text and kind, with no values.
    const TExamenGabarit examen = ExaminerGabarit(gabarit, sorte);
    QCOMPARE(examen.NonAbsolu, !absolu);
    // DossierEcrit is empty whenever the written part is not absolute.
    QCOMPARE(examen.DossierEcrit, absolu ? Natif(dossier) : QString());
    QCOMPARE(examen.VariablesInconnues, inconnues);
    // A written part that is not absolute never gives an absolute folder, and one
    // that is always does, whatever the values.
    const TCheminGabarit chemin = DevelopperGabarit(gabarit, sorte, Exemple());
    // Checks the examination against a real expansion with the example values.
    QCOMPARE(chemin.Refuse && chemin.Motif == TMotifRefus::CheminNonAbsolu, !absolu);
    if (absolu)
        QVERIFY(chemin.Chemin.startsWith(examen.DossierEcrit));
}

// The lines of a command's templates: an error for each one whose written part is
// not absolute and for each unknown placeholder, a warning for the written
// folder of a destination template that does not exist (not of a source template:
// a copy never creates those).
void TestGabarits::controle()
{
    // A real temporary folder supplies one existing subfolder and several absent ones, so which
    // warnings appear depends on the file system.
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString racine = dossier.path();
    QVERIFY(QDir(racine).mkpath(QStringLiteral("existe")));
    // Expected lines: the absent source gives none; the absent "vemra" destination gives a
    // warning; the relative templates give errors; a misspelt name gives errors and, for the
    // "existe" template, a warning about its absent written folder; the last template gives none.
    const std::vector<TGabaritUtilise> gabarits{
        {racine + "/iaca-absent/%IACA_USER_ID%", TGabarit::SourceUtilisateurs},
        {racine + "/vemra/%PRIMARY_GROUP%/%USER_ID%", TGabarit::DestUtilisateurs},
        {"CLASSES/%SECONDARY_GROUP%", TGabarit::SourceGroupes},
        {"E%SECONDARY_GRUOP%/%USER_ID%", TGabarit::DestGroupes},
        {racine + "/existe/%SECONDARY_GRUOP%/%SECONDARY_GROUP%", TGabarit::DestGroupes},
        {racine + "/existe/%SECONDARY_GROUP%", TGabarit::DestGroupes},
    };
    const TControleGabarits controle = ControlerGabarits(gabarits);
    // Warnings quote the folder with native separators, while errors quote the template as
    // written.
    const QString natif = QDir::toNativeSeparators(racine);
    // Errors follow the templates' order, and within one template the non-absolute error comes
    // before its unknown placeholders, each in order; %USER_ID% is unknown in a class template.
    QCOMPARE(controle.Erreurs,
             (QStringList{"[ERROR] Le modèle de chemin \"CLASSES/%SECONDARY_GROUP%\" ne donne pas un chemin absolu !",
                          "[ERROR] Le modèle de chemin \"E%SECONDARY_GRUOP%/%USER_ID%\" ne donne pas un chemin absolu !",
                          "[ERROR] Le modèle de chemin \"E%SECONDARY_GRUOP%/%USER_ID%\" contient une variable inconnue : "
                          "%SECONDARY_GRUOP%",
                          "[ERROR] Le modèle de chemin \"E%SECONDARY_GRUOP%/%USER_ID%\" contient une variable inconnue : "
                          "%USER_ID%",
                          "[ERROR] Le modèle de chemin \"" + racine +
                              "/existe/%SECONDARY_GRUOP%/%SECONDARY_GROUP%\" contient une variable inconnue : "
                              "%SECONDARY_GRUOP%"}));
    // The warned folder is the written part with its trailing separator, and it includes the
    // misspelt placeholder as text.
    QCOMPARE(
        controle.Avertissements,
        (QStringList{"[WARNING] Le dossier \"" + natif + Natif("\\vemra\\") + "\" du modèle de chemin \"" + racine +
                         "/vemra/%PRIMARY_GROUP%/%USER_ID%\" n'existe pas : la copie le créera (partage non "
                         "monté ?)",
                     "[WARNING] Le dossier \"" + natif + Natif("\\existe\\%SECONDARY_GRUOP%\\") +
                         "\" du modèle de chemin \"" + racine +
                         "/existe/%SECONDARY_GRUOP%/%SECONDARY_GROUP%\" n'existe pas : la copie le créera "
                         "(partage non monté ?)"}));
}

// QTEST_MAIN provides main and runs every slot; the moc include is needed because Q_OBJECT is
// declared in this .cpp.
QTEST_MAIN(TestGabarits)
#include "test_gabarits.moc"
