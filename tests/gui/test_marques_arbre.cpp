// The tree of the main window on a small school: the users the IACA export does not
// find, or finds twice, marked before any copy (duplicate identifiers too); the
// classes and primary groups counting them; the search box over the users.

#include "shell/ArbreBaseUtilisateurs.h"
#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "shell/MarquesArbre.h"
#include "support/Controles.h"
#include "support/FenetreTest.h"
#include "support/Fichiers.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace Support;

namespace {

const QByteArray Base = R"(<?xml version="1.0" encoding="UTF-8"?>
<VemraAdministrator><PrimaryGroups>
<PrimaryGroup><Name>COLLEGE</Name><SecondaryGroups>
  <SecondaryGroup><Name>6A</Name><Users>
    <User><UserId>lmartin</UserId><Title>M.</Title><Name>MARTIN</Name><FirstName>Léo</FirstName><Birthdate>01/02/2012</Birthdate></User>
    <User><UserId>zdurand</UserId><Title>Mme</Title><Name>DURAND</Name><FirstName>Zoé</FirstName><Birthdate>03/04/2012</Birthdate></User>
    <User><UserId>hpetit</UserId><Title>M.</Title><Name>PETIT</Name><FirstName>Hugo</FirstName><Birthdate>05/06/2012</Birthdate></User>
    <User><UserId>jdoublon</UserId><Title>M.</Title><Name>BERNARD</Name><FirstName>Jean</FirstName><Birthdate>07/08/2012</Birthdate></User>
    <User><UserId>jdoublon</UserId><Title>M.</Title><Name>BERNARD</Name><FirstName>Paul</FirstName><Birthdate>09/10/2012</Birthdate></User>
  </Users></SecondaryGroup>
  <SecondaryGroup><Name>6B</Name><Users>
    <User><UserId>ethomas</UserId><Title>Mme</Title><Name>THOMAS</Name><FirstName>Élodie</FirstName><Birthdate>11/12/2012</Birthdate></User>
  </Users></SecondaryGroup>
</SecondaryGroups></PrimaryGroup>
<PrimaryGroup><Name>LYCEE</Name><SecondaryGroups>
  <SecondaryGroup><Name>2A</Name><Users>
    <User><UserId>arobert</UserId><Title>M.</Title><Name>ROBERT</Name><FirstName>Alain</FirstName><Birthdate>01/01/2009</Birthdate></User>
  </Users></SecondaryGroup>
</SecondaryGroups></PrimaryGroup>
</PrimaryGroups></VemraAdministrator>
)";

// Hugo twice with two identifiers; Zoé and Paul missing; Alain on a line of his own.
const QByteArray Export = "\xEF\xBB\xBF"
                          "1001;Léo;MARTIN;x;6A;x;01/02/2012\n"
                          "1003;Hugo;PETIT;x;6A;x;05/06/2012\n"
                          "1004;Hugo;PETIT;x;6A;x;05/06/2012\n"
                          "1005;Jean;BERNARD;x;6A;x;07/08/2012\n"
                          "1006;Élodie Marie;THOMAS;x;6B;x;11/12/2012\n"
                          "1007;Alain;ROBERT;x;2A;x;01/01/2009\n";

const QString LigneZoe = QStringLiteral("1002;Zoé;DURAND;x;6A;x;03/04/2012");

} // namespace

class TestMarquesArbre : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void marques_data();
    void marques();
    void groupesEtExportModifie();
    void recherche_data();
    void recherche();
    void rechercheEntreeEchap();

private:
    TFichePrincipale &Fiche() const { return m_fenetre->Fiche(); }
    QTreeWidget *Arbre() const { return Controle<QTreeWidget>(Fiche(), "Arbre"); }
    QTreeWidgetItem *Noeud(const QString &texte) const
    {
        const QList<QTreeWidgetItem *> trouves = Arbre()->findItems(texte, Qt::MatchExactly | Qt::MatchRecursive);
        return trouves.size() == 1 ? trouves.front() : nullptr;
    }
    // The users shown, in tree order.
    QStringList UtilisateursMontres() const;

    std::unique_ptr<TFenetreTest> m_fenetre;
};

void TestMarquesArbre::init()
{
    m_fenetre = std::make_unique<TFenetreTest>();
    QVERIFY(m_fenetre->Valide());
    QVERIFY(Ecrire(m_fenetre->Chemin("base.xml"), Base));
    QVERIFY(Ecrire(m_fenetre->Chemin("export.csv"), Export));
    FichierBaseUtilisateurs = m_fenetre->Chemin("base.xml");
    FichierSourceCSV = m_fenetre->Chemin("export.csv");
    EcrireConfiguration();
    m_fenetre->Demarrer();
}

void TestMarquesArbre::cleanup()
{
    m_fenetre.reset();
}

QStringList TestMarquesArbre::UtilisateursMontres() const
{
    QStringList montres;
    for (QTreeWidgetItemIterator it(Arbre()); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->parent() && (*it)->parent()->parent() && !(*it)->isHidden() &&
            !(*it)->parent()->isHidden())
            montres << (*it)->text(0);
    return montres;
}

void TestMarquesArbre::marques_data()
{
    QTest::addColumn<QString>("noeud");
    QTest::addColumn<QColor>("couleur"); // invalid: the tree's own
    QTest::addColumn<QString>("infobulle");
    QTest::newRow("found") << "M. MARTIN Léo (lmartin)" << QColor() << QString();
    QTest::newRow("found by the first word of the first name")
        << "Mme THOMAS Élodie (ethomas)" << QColor() << QString();
    QTest::newRow("absent") << "Mme DURAND Zoé (zdurand)" << CouleurAbsentExport << "Absent de l'export IACA";
    QTest::newRow("ambiguous") << "M. PETIT Hugo (hpetit)" << CouleurAmbiguExport
                               << "Plusieurs lignes de l'export IACA";
    QTest::newRow("duplicate, found") << "M. BERNARD Jean (jdoublon)" << CouleurIdentifiantEnDouble
                                      << "Identifiant en double";
    QTest::newRow("duplicate, absent") << "M. BERNARD Paul (jdoublon)" << CouleurIdentifiantEnDouble
                                       << "Identifiant en double\nAbsent de l'export IACA";
}

// Each user node as the window shows it right after start-up; its text is its own.
void TestMarquesArbre::marques()
{
    QFETCH(QString, noeud);
    QFETCH(QColor, couleur);
    QFETCH(QString, infobulle);
    QTreeWidgetItem *utilisateur = Noeud(noeud);
    QVERIFY(utilisateur);
    const QVariant avant = utilisateur->data(0, Qt::ForegroundRole);
    QCOMPARE(avant.isValid() ? avant.value<QBrush>().color() : QColor(), couleur);
    QCOMPARE(utilisateur->toolTip(0), infobulle);
}

// The counts of classes and primary groups; an edit of the export's pane moves the
// marks and counts once it rests, and so does a field list.
void TestMarquesArbre::groupesEtExportModifie()
{
    const auto infobulle = [this](const QString &texte) { return Noeud(texte)->toolTip(0); };
    QCOMPARE(infobulle("6A"), QStringLiteral("5 utilisateur(s), dont 2 absent(s) de l'export IACA"));
    QCOMPARE(infobulle("6B"), QStringLiteral("1 utilisateur(s), dont 0 absent(s) de l'export IACA"));
    QCOMPARE(infobulle("COLLEGE"), QStringLiteral("6 utilisateur(s), dont 2 absent(s) de l'export IACA"));
    QCOMPARE(infobulle("LYCEE"), QStringLiteral("1 utilisateur(s), dont 0 absent(s) de l'export IACA"));
    QCOMPARE(NoeudRacine->toolTip(0), QString());
    QCOMPARE(Noeud("6A")->childCount(), 5);

    // Searched before the edit: her IACA identifier is not known yet.
    auto *recherche = Controle<QLineEdit>(Fiche(), "ERecherche");
    recherche->setText("1002");
    QCOMPARE(UtilisateursMontres(), QStringList());
    recherche->clear();
    Controle<QPlainTextEdit>(Fiche(), "MCSV")->appendPlainText(LigneZoe);
    QTRY_COMPARE(infobulle("Mme DURAND Zoé (zdurand)"), QString());
    QVERIFY(!Noeud("Mme DURAND Zoé (zdurand)")->data(0, Qt::ForegroundRole).isValid());
    // Searched again, by the identifier the export now gives her.
    recherche->setText("1002");
    QCOMPARE(UtilisateursMontres(), QStringList{"Mme DURAND Zoé (zdurand)"});
    recherche->clear();
    QCOMPARE(infobulle("6A"), QStringLiteral("5 utilisateur(s), dont 1 absent(s) de l'export IACA"));

    // The birth date read from field 6 ("x"): nobody is found any more.
    Controle<QComboBox>(Fiche(), "CBDateDeNaissance")->setCurrentIndex(5);
    QTRY_COMPARE(infobulle("COLLEGE"), QStringLiteral("6 utilisateur(s), dont 6 absent(s) de l'export IACA"));
    QCOMPARE(infobulle("M. BERNARD Jean (jdoublon)"), QStringLiteral("Identifiant en double\nAbsent de l'export IACA"));
}

void TestMarquesArbre::recherche_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QStringList>("montres");
    QTest::newRow("last name, any case, blanks around") << " martin " << QStringList{"M. MARTIN Léo (lmartin)"};
    QTest::newRow("first name without its accent") << "zoe" << QStringList{"Mme DURAND Zoé (zdurand)"};
    QTest::newRow("accent and case in the box") << "ÉLO" << QStringList{"Mme THOMAS Élodie (ethomas)"};
    QTest::newRow("identifier shared by two")
        << "jdoub" << QStringList{"M. BERNARD Jean (jdoublon)", "M. BERNARD Paul (jdoublon)"};
    QTest::newRow("IACA identifier") << "1007" << QStringList{"M. ROBERT Alain (arobert)"};
    QTest::newRow("no IACA identifier for an ambiguous user") << "1003" << QStringList();
    QTest::newRow("title not searched") << "mme" << QStringList();
    QTest::newRow("nothing") << "xyz" << QStringList();
}

// Only the users found show, with their class and primary group expanded; the
// others and their groups are hidden.
void TestMarquesArbre::recherche()
{
    QFETCH(QString, texte);
    QFETCH(QStringList, montres);
    Controle<QLineEdit>(Fiche(), "ERecherche")->setText(texte);
    QCOMPARE(UtilisateursMontres(), montres);
    for (const QString &utilisateur : montres) {
        QTreeWidgetItem *classe = Noeud(utilisateur)->parent();
        QVERIFY(!classe->isHidden() && classe->isExpanded());
        QVERIFY(!classe->parent()->isHidden() && classe->parent()->isExpanded());
    }
    QCOMPARE(!Noeud("LYCEE")->isHidden(), montres.contains(QStringLiteral("M. ROBERT Alain (arobert)")));
}

// Ctrl+F reaches the box from another page; Enter selects the next user found, from
// the top again after the last; Escape brings back the whole tree as it was, and
// the context menu works on a node found.
void TestMarquesArbre::rechercheEntreeEchap()
{
    auto *recherche = Controle<QLineEdit>(Fiche(), "ERecherche");
    QCOMPARE(recherche->placeholderText(), QStringLiteral("Rechercher un utilisateur (nom, prénom, identifiant)"));
    Fiche().show();
    Fiche().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Fiche()));
    Controle<QTabWidget>(Fiche(), "OngletsGeneral")->setCurrentIndex(2);
    Noeud("COLLEGE")->setExpanded(true);
    QVERIFY(!Noeud("6A")->isExpanded());

    QTest::keySequence(&Fiche(), QKeySequence::Find);
    QTRY_VERIFY(recherche->hasFocus());
    QCOMPARE(Controle<QTabWidget>(Fiche(), "OngletsGeneral")->currentIndex(), 0);
    QTest::keyClicks(recherche, "BERNARD");
    QCOMPARE(UtilisateursMontres().size(), 2);
    Arbre()->setCurrentItem(Noeud("6A"));
    QTest::keyClick(recherche, Qt::Key_Return);
    QCOMPARE(Arbre()->currentItem(), Noeud("M. BERNARD Jean (jdoublon)"));
    QTest::keyClick(recherche, Qt::Key_Return);
    QCOMPARE(Arbre()->currentItem(), Noeud("M. BERNARD Paul (jdoublon)"));
    QTest::keyClick(recherche, Qt::Key_Return);
    QCOMPARE(Arbre()->currentItem(), Noeud("M. BERNARD Jean (jdoublon)"));
    Fiche().PopupArbrePopup();
    QVERIFY(Controle<QAction>(Fiche(), "PopupCopier")->isVisible());
    QVERIFY(!Controle<QAction>(Fiche(), "Copierlesdonnesdesgroupessecondaires1")->isVisible());

    QTest::keyClick(recherche, Qt::Key_Escape);
    QCOMPARE(recherche->text(), QString());
    QCOMPARE(UtilisateursMontres().size(), 7);
    for (QTreeWidgetItemIterator it(Arbre()); *it; ++it)
        QVERIFY(!(*it)->isHidden());
    // Folded as before the search (the root and COLLEGE open, the classes closed),
    // but for the class of the user selected, kept in view.
    QCOMPARE(Arbre()->currentItem(), Noeud("M. BERNARD Jean (jdoublon)"));
    QVERIFY(NoeudRacine->isExpanded());
    QVERIFY(Noeud("COLLEGE")->isExpanded());
    QVERIFY(!Noeud("LYCEE")->isExpanded());
    QVERIFY(Noeud("6A")->isExpanded());
    QVERIFY(!Noeud("6B")->isExpanded());
    Fiche().hide();
}

QTEST_MAIN(TestMarquesArbre)
#include "test_marques_arbre.moc"
