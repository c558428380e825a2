// The main window's journal pane: its look, lines added as they come, scrolling,
// the undo stack, and the menu command that saves it to a file (the dialog
// answered by the test).

#include "journal/MiseEnFormeJournal.h"
#include "journal/advVemraLog.h"
#include "shell/PanneauJournal.h"
#include "support/ApparenceJournal.h"
#include "support/FenetreTest.h"
#include "support/Fichiers.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

using namespace Support;

class TestPanneauJournal : public QObject
{
    Q_OBJECT
private slots:
    void panneauDuJournal();
    void journalDansLaFenetre();
    void defilementSuitLaFin();
    void defilementRemonteAvantLaMiseAJour();
    void defilementPendantUneExecution();
    void nouvelleLigneDessinee();
    void lignesHorsDeLaPileAnnulation();
    void commandeDuMenu();
    void pageDesLignesCommeDuPanneau();
    void dossierNonInscriptible();
};

void TestPanneauJournal::panneauDuJournal()
{
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    const QPlainTextEdit *journal = Controle<QPlainTextEdit>(fiche, "MJournal");
    QCOMPARE(journal->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(journal->font().pixelSize(), 13);
    QCOMPARE(journal->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(!journal->isReadOnly());
    QCOMPARE(journal->palette().color(QPalette::Highlight), QColor(0x00, 0x00, 0x80));
    QCOMPARE(journal->palette().color(QPalette::HighlightedText), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(journal->palette().color(QPalette::Text), QColor(0x00, 0x00, 0x00));

    // One styler, on the journal's document, kept when the creation step runs again.
    TAdvVemraLogMemoStyler *styler = fiche.StylerJournal();
    QVERIFY(styler);
    QCOMPARE(styler->parent(), nullptr);
    QCOMPARE(styler->document(), journal->document());
    fiche.FormCreate();
    QCOMPARE(fiche.StylerJournal(), styler);
    QCOMPARE(styler->document(), journal->document());
    QVERIFY(journal->document()->isEmpty());
}

// Lines written through the window's journal are appended whole, in order, and
// coloured as they arrive.
void TestPanneauJournal::journalDansLaFenetre()
{
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    const QStringList lignes{Repete('#', 100), Repete('-', 100),
                             "[INFO] Copie des données du groupe secondaire 3A",
                             "Copie de \"/iaca/3A/*.*\" vers \"/vemra/3A/\"",
                             "[STORAGE_COPY] /vemra/3A/ || Nombre de dossiers copiés : 12"};
    for (const QString &ligne : lignes)
        fiche.LignesJournal().Add(ligne);

    QTextDocument &document = *Controle<QPlainTextEdit>(fiche, "MJournal")->document();
    QCOMPARE(document.toPlainText(), lignes.join(QLatin1Char('\n')));
    VerifierApparences(document,
                       {Repete('#', 100), Repete('.', 100), "IIIIII..........................................",
                        ".........QQQQQQQQQQQQQQ......QQQQQQQQQQQQ",
                        "SSSSSSSSSSSSSS...........................................NN"});
}

namespace {

// The window shown with 300 lines in its journal, the pane brought up to date;
// the journal's vertical scroll bar.
QScrollBar *MontrerJournalDeTroisCentsLignes(TFichePrincipale &fiche)
{
    fiche.show();
    for (int n = 0; n < 300; ++n)
        fiche.AjouterJournal(QStringLiteral("[INFO] ligne %1").arg(n));
    QCoreApplication::processEvents();
    return Controle<QPlainTextEdit>(fiche, "MJournal")->verticalScrollBar();
}

} // namespace

// A pane that shows the end of the journal keeps showing it as lines arrive;
// one that the user has scrolled up stays where it is.
void TestPanneauJournal::defilementSuitLaFin()
{
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    QScrollBar *barre = MontrerJournalDeTroisCentsLignes(fiche);
    QVERIFY(barre->maximum() > 0);
    QCOMPARE(barre->value(), barre->maximum());
    QCOMPARE(Controle<QPlainTextEdit>(fiche, "MJournal")->document()->lastBlock().text(),
             QStringLiteral("[INFO] ligne 299"));

    // The last line is in view, not merely the scroll bar at its end.
    QPlainTextEdit *journal = Controle<QPlainTextEdit>(fiche, "MJournal");
    QTextCursor fin(journal->document());
    fin.movePosition(QTextCursor::End);
    QVERIFY(journal->viewport()->rect().contains(journal->cursorRect(fin)));

    barre->setValue(10);
    const int maximum = barre->maximum();
    for (int n = 0; n < 50; ++n)
        fiche.AjouterJournal(QStringLiteral("[INFO] suite %1").arg(n));
    QCoreApplication::processEvents();
    QCOMPARE(barre->value(), 10);
    // The scroll bar reaches the new lines all the same.
    QCOMPARE(barre->maximum(), maximum + 50);
}

// A pane at the end when lines start to arrive, then scrolled up by the user
// before the pane is brought up to date, stays where the user put it.
void TestPanneauJournal::defilementRemonteAvantLaMiseAJour()
{
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    QScrollBar *barre = MontrerJournalDeTroisCentsLignes(fiche);
    QCOMPARE(barre->value(), barre->maximum());

    fiche.AjouterJournal(QStringLiteral("[INFO] suite"));
    barre->setValue(10);
    fiche.AjouterJournal(QStringLiteral("[INFO] suite encore"));
    QCoreApplication::processEvents();
    QCOMPARE(barre->value(), 10);
    QVERIFY(barre->maximum() > 10);
}

// During a run the pane follows its last line, even when it did not show the end
// before the run, until the user scrolls up; the run's last line shows at its end.
void TestPanneauJournal::defilementPendantUneExecution()
{
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    QScrollBar *barre = MontrerJournalDeTroisCentsLignes(fiche);
    auto *panneau = Controle<TPanneauJournal>(fiche, "OngletJournal");
    const auto ajouter = [&](int nombre) {
        for (int n = 0; n < nombre; ++n)
            fiche.AjouterJournal(QStringLiteral("[INFO] suite %1").arg(n));
        QCoreApplication::processEvents();
    };
    barre->setValue(10);
    panneau->DebuterExecution();
    ajouter(50);
    QCOMPARE(barre->value(), barre->maximum());

    barre->triggerAction(QAbstractSlider::SliderPageStepSub);
    const int lue = barre->value();
    QVERIFY(lue < barre->maximum());
    ajouter(50);
    QCOMPARE(barre->value(), lue);

    panneau->FinirExecution();
    QCoreApplication::processEvents();
    QCOMPARE(barre->value(), barre->maximum());
    QPlainTextEdit *journal = Controle<QPlainTextEdit>(fiche, "MJournal");
    QTextCursor fin(journal->document());
    fin.movePosition(QTextCursor::End);
    QVERIFY(journal->viewport()->rect().contains(journal->cursorRect(fin)));

    // Outside a run, a pane scrolled up stays where it is.
    barre->setValue(10);
    ajouter(5);
    QCOMPARE(barre->value(), 10);
}

// A line appended to a shown pane is drawn, without anything else happening.
void TestPanneauJournal::nouvelleLigneDessinee()
{
    class TCompteurDessins : public QObject
    {
    public:
        int Dessins = 0;
        bool eventFilter(QObject *, QEvent *evenement) override
        {
            if (evenement->type() == QEvent::Paint)
                ++Dessins;
            return false;
        }
    };
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    fiche.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fiche));
    QCoreApplication::processEvents();
    TCompteurDessins compteur;
    Controle<QPlainTextEdit>(fiche, "MJournal")->viewport()->installEventFilter(&compteur);
    fiche.AjouterJournal(QStringLiteral("[INFO] ligne"));
    QTRY_VERIFY(compteur.Dessins > 0);
}

// Journal lines never go on the undo stack: Undo removes none of them, and the
// stack does not grow with the journal. The user's own edit stays undoable
// until the next journal line.
void TestPanneauJournal::lignesHorsDeLaPileAnnulation()
{
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    QPlainTextEdit *journal = Controle<QPlainTextEdit>(fiche, "MJournal");
    QTextDocument *document = journal->document();
    for (int n = 0; n < 3; ++n)
        fiche.AjouterJournal(QStringLiteral("[INFO] ligne %1").arg(n));
    const QString lignes = document->toPlainText();
    QVERIFY(!document->isUndoAvailable());
    QCOMPARE(document->availableUndoSteps(), 0);
    journal->undo();
    QCOMPARE(document->toPlainText(), lignes);

    // The user types a note; it can be undone.
    QVERIFY(document->isUndoRedoEnabled());
    journal->moveCursor(QTextCursor::End);
    QTest::keyClicks(journal, QStringLiteral(" vu"));
    QCOMPARE(document->toPlainText(), lignes + QStringLiteral(" vu"));
    QVERIFY(document->isUndoAvailable());
    journal->undo();
    QCOMPARE(document->toPlainText(), lignes);

    // Once a journal line follows the note, Undo takes away neither.
    QTest::keyClicks(journal, QStringLiteral(" vu"));
    fiche.AjouterJournal(QStringLiteral("[INFO] suite"));
    const QString tout = lignes + QStringLiteral(" vu\n[INFO] suite");
    QCOMPARE(document->toPlainText(), tout);
    journal->undo();
    QCOMPARE(document->toPlainText(), tout);
    QVERIFY(document->isUndoRedoEnabled());
}

// The menu item is in "Général" after the reload, with Ctrl+S; the file proposed
// is in the program's folder; the saved file holds the pane's lines.
void TestPanneauJournal::commandeDuMenu()
{
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    fiche.FormCreate();
    TReponsesDialogue &dialogue = TDialogueEnregistrement::ReponsesPrevues();
    auto *action = Controle<QAction>(fiche, "EnregistrerJournal1");
    QVERIFY(action);
    const QList<QAction *> menu = Controle<QMenu>(fiche, "Gnral1")->actions();
    QCOMPARE(menu.indexOf(action), menu.indexOf(Controle<QAction>(fiche, "RechargerlabasedeVemraAdministrator1")) + 1);
    QCOMPARE(action->text(), QStringLiteral("Enregistrer le journal..."));
    QCOMPARE(action->shortcut(), QKeySequence(QKeySequence::Save));

    fiche.AjouterJournal(QStringLiteral("[INFO] première ligne"));
    fiche.AjouterJournal(QStringLiteral("[ERROR] Le dossier \"x\" est introuvable !"));
    // A line that still holds breaks stays one line, its breaks shown escaped.
    fiche.AjouterJournal(QStringLiteral("[WARNING] a\u2028[ERROR] b\rc\u2029d\ne"));
    const QString texte = fenetre.Chemin(QStringLiteral("journal.txt"));
    dialogue.Prevoir(texte);
    action->trigger();

    // Asked once, with {title, filter, proposed file}.
    QCOMPARE(dialogue.Demandes().size(), 1);
    const QString filtre = dialogue.Demandes()[0][1];
    const QString propose = dialogue.Demandes()[0][2];
    QVERIFY(propose.startsWith(QDir::toNativeSeparators(fenetre.Dossier()) + QDir::separator() +
                               QStringLiteral("Journal Tramelo ")));
    QVERIFY(propose.endsWith(QStringLiteral(".txt")));
    QCOMPARE(filtre, QStringLiteral("Fichier texte (*.txt)|*.txt|Page web (*.html)|*.html"));
    const QStringList lignes = QString::fromUtf8(Lire(texte)).split(u'\n');
    QCOMPARE(lignes.first(), QStringLiteral("Journal de Tramelo"));
    QCOMPARE(lignes.mid(5, 4), (QStringList{QStringLiteral("[INFO] première ligne"),
                                            QStringLiteral("[ERROR] Le dossier \"x\" est introuvable !"),
                                            QStringLiteral("[WARNING] a\\u2028[ERROR] b\\rc\\u2029d\\ne"), QString()}));

    // The web form keeps the styler's colours.
    const QString page = fenetre.Chemin(QStringLiteral("journal.html"));
    dialogue.Prevoir(page);
    action->trigger();
    const QString html = QString::fromUtf8(Lire(page));
    QVERIFY(html.contains(QStringLiteral("<span style=\"color:#ffffff;background:#0000ff;font-weight:bold\">[INFO]</span>")));

    // Cancelled: nothing written.
    dialogue.Prevoir(QString());
    action->trigger();
    QCOMPARE(dialogue.Demandes().size(), 3);
    QCOMPARE(QDir(fenetre.Dossier()).entryList(QDir::Files).size(), 2);
}

// A journal kept as plain lines (the batch program's) gives the web page of the
// same lines in the pane, colour for colour.
void TestPanneauJournal::pageDesLignesCommeDuPanneau()
{
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    fiche.FormCreate();
    const QStringList lignes{QString(100, u'#'),
                             QString(100, u'-'),
                             QStringLiteral("[INFO] Copie des données de M. DUPONT Jean (jdupont) du groupe secondaire 6A"),
                             QStringLiteral("Copie de \"/iaca/PERSO/E6A/4567/*.*\" vers \"/vemra/6A/jdupont\""),
                             QStringLiteral("[STORAGE_COPY] /vemra/6A/jdupont || Nombre de fichiers copiés : 12"),
                             QStringLiteral("[WARNING] l'utilisateur ne figure pas dans la base IACA"),
                             QStringLiteral("[ERROR] Le dossier source \"/iaca/x\" est introuvable !"),
                             QString(100, u'#'),
                             QStringLiteral("Copie des données de 2 utilisateurs(s) terminée !"),
                             QStringLiteral("Il y a eu 1 avertissement(s)"),
                             QStringLiteral("Il y a eu 1 erreur(s)")};
    for (const QString &ligne : lignes)
        fiche.AjouterJournal(ligne);
    QCoreApplication::processEvents();
    const auto *panneau = Controle<QPlainTextEdit>(fiche, "MJournal");
    QVERIFY(panneau);
    const TEnTeteJournal entete{QStringLiteral("1.0"), QDateTime(QDate(2026, 12, 14), QTime(20, 0)),
                                QStringLiteral("poste")};
    const TRegistreNonCopies registre;
    const QString duPanneau = ContenuJournal(QStringLiteral("j.html"), entete, *panneau->document(), registre);
    QVERIFY(duPanneau.contains(QStringLiteral("[STORAGE_COPY]")));
    QCOMPARE(ContenuJournal(QStringLiteral("j.html"), entete, lignes, registre), duPanneau);
    QCOMPARE(ContenuJournal(QStringLiteral("j.txt"), entete, lignes, registre),
             ContenuJournal(QStringLiteral("j.txt"), entete, *panneau->document(), registre));
}

// A folder that cannot be written: the box with the path, no file, nothing
// temporary left.
void TestPanneauJournal::dossierNonInscriptible()
{
    QTemporaryDir dossier;
    const QString protege = dossier.filePath(QStringLiteral("protege"));
    QVERIFY(QDir().mkpath(protege));
    // Read-only for root too: a read-only bind mount of the folder over itself.
    if (::mount(protege.toLocal8Bit().constData(), protege.toLocal8Bit().constData(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, protege.toLocal8Bit().constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        QSKIP("a read-only bind mount needs root");
    TFenetreTest fenetre;
    TFichePrincipale &fiche = fenetre.Demarrer();
    const QString fichier = protege + QStringLiteral("/journal.txt");

    const bool ecrit = fiche.EcrireJournal(fichier);

    const QStringList messages = fenetre.Messages();
    const QStringList contenu = QDir(protege).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ::umount(protege.toLocal8Bit().constData());
    QVERIFY(!ecrit);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("Erreur|Impossible d'écrire le fichier : \n") + fichier +
                                         QStringLiteral("\nRead-only file system (Code : 0x0000001E)")),
             qPrintable(messages.first()));
    QVERIFY(contenu.isEmpty());
}

QTEST_MAIN(TestPanneauJournal)
#include "test_panneau_journal.moc"
