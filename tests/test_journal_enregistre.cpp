// The journal saved to a file: its text and web forms, the register of what was
// not copied, and the menu command of the main window (dialog answered by the test).

#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "journal/JournalEnregistre.h"
#include "shell/UnitFichePrincipale.h"
#include "shell/DialogueEnregistrement.h"
#include "support/Controles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

namespace {

TEnTeteJournal EnTete()
{
    return {QStringLiteral("1.3.0.0"), QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)), QStringLiteral("serveur")};
}

QString Lire(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : QString();
}

} // namespace

class TestJournalEnregistre : public QObject
{
    Q_OBJECT

private slots:
    void texte();
    void pageWeb();
    void registrePlafonne();
    void commandeDuMenu();
    void dossierNonInscriptible();
};

// Header, every line in order, then the entries under their item.
void TestJournalEnregistre::texte()
{
    TRegistreNonCopies registre;
    registre.DebuterElement(QStringLiteral("M. DUPONT Jean (jdupont)"));
    registre.Ajouter({QStringLiteral("/iaca/1001/lien"), QStringLiteral("lien symbolique"),
                      QStringLiteral("lien symbolique non suivi")});
    registre.Ajouter({QStringLiteral("/iaca/1001/tube"), QStringLiteral("fichier spécial"),
                      QStringLiteral("fichier spécial non copié")});
    registre.DebuterElement(QStringLiteral("Mme MARTIN Léa (lmartin)"));
    registre.DebuterElement(QStringLiteral("groupe secondaire 6A"));
    registre.Ajouter({QStringLiteral("/iaca/E6A/sujet.pdf"), QStringLiteral("fichier"), QStringLiteral("Permission denied")});

    const QString texte = JournalEnTexte(EnTete(), {QStringLiteral("[INFO] un"), QStringLiteral("deux")}, registre);

    QCOMPARE(texte.split(u'\n'),
             (QStringList{"Journal de Tramelo", "Version : 1.3.0.0", "Enregistré le : 13/12/2026 14:05:09",
                          "Ordinateur : serveur", "", "[INFO] un", "deux", "", "Éléments non copiés",
                          "M. DUPONT Jean (jdupont)",
                          "    /iaca/1001/lien | lien symbolique | lien symbolique non suivi",
                          "    /iaca/1001/tube | fichier spécial | fichier spécial non copié",
                          "groupe secondaire 6A", "    /iaca/E6A/sujet.pdf | fichier | Permission denied", ""}));
}

// The web form: text escaped, the styler's formats as styles, the section as tables.
void TestJournalEnregistre::pageWeb()
{
    QTextCharFormat rouge;
    rouge.setForeground(QColor(0xFF, 0xFF, 0xFF));
    rouge.setBackground(QColor(0xFF, 0x00, 0x00));
    rouge.setFontWeight(QFont::Bold);
    QTextLayout::FormatRange plage;
    plage.start = 0;
    plage.length = 7;
    plage.format = rouge;
    TRegistreNonCopies registre;
    registre.DebuterElement(QStringLiteral("M. <DUPONT> Jean"));
    registre.Ajouter({QStringLiteral("/a&b"), QStringLiteral("fichier"), QStringLiteral("modifié pendant la copie")});

    const QString html = JournalEnHtml(EnTete(), {{QStringLiteral("[ERROR] <\"x\">"), {plage}}}, registre);

    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(
        QStringLiteral("<span style=\"color:#ffffff;background:#ff0000;font-weight:bold\">[ERROR]</span> &lt;&quot;x&quot;&gt;")));
    QVERIFY(html.contains(QStringLiteral("<h3>M. &lt;DUPONT&gt; Jean</h3>")));
    QVERIFY(html.contains(QStringLiteral("<tr><td>/a&amp;b</td><td>fichier</td><td>modifié pendant la copie</td></tr>")));
    QVERIFY(!html.contains(QStringLiteral("<DUPONT>")));
}

// Past the maximum, entries are counted, not kept.
void TestJournalEnregistre::registrePlafonne()
{
    TRegistreNonCopies registre;
    registre.DebuterElement(QStringLiteral("u"));
    for (qint64 i = 0; i < TRegistreNonCopies::Maximum + 3; ++i)
        registre.Ajouter({QStringLiteral("/f"), QStringLiteral("fichier"), QStringLiteral("r")});
    QCOMPARE(registre.NombreGardes(), TRegistreNonCopies::Maximum);
    QCOMPARE(registre.NombreOmis(), qint64(3));
    QCOMPARE(qint64(registre.Groupes().front().Entrees.size()), TRegistreNonCopies::Maximum);
    QVERIFY(JournalEnTexte(EnTete(), {}, registre)
                .endsWith(QStringLiteral("... et 3 autre(s) élément(s) non copié(s), non détaillés\n")));
}

// The menu item is in "Général" after the reload, with Ctrl+S; the file proposed
// is in the program's folder; the saved file holds the pane's lines.
void TestJournalEnregistre::commandeDuMenu()
{
    QTemporaryDir dossier;
    DossierProgrammeImpose = dossier.path();
    TFichePrincipale fiche;
    fiche.FormCreate();
    TReponsesDialogue &dialogue = TDialogueEnregistrement::ReponsesPrevues();
    dialogue.Vider();
    auto *action = Controle<QAction>(fiche, "EnregistrerJournal1");
    QVERIFY(action);
    const QList<QAction *> menu = Controle<QMenu>(fiche, "Gnral1")->actions();
    QCOMPARE(menu.indexOf(action), menu.indexOf(Controle<QAction>(fiche, "RechargerlabasedeVemraAdministrator1")) + 1);
    QCOMPARE(action->text(), QStringLiteral("Enregistrer le journal..."));
    QCOMPARE(action->shortcut(), QKeySequence(QKeySequence::Save));

    fiche.AjouterJournal(QStringLiteral("[INFO] première ligne"));
    fiche.AjouterJournal(QStringLiteral("[ERROR] Le dossier \"x\" est introuvable !"));
    const QString texte = dossier.filePath(QStringLiteral("journal.txt"));
    dialogue.Prevoir(texte);
    action->trigger();

    // Asked once, with {title, filter, proposed file}.
    QCOMPARE(dialogue.Demandes().size(), 1);
    const QString filtre = dialogue.Demandes()[0][1];
    const QString propose = dialogue.Demandes()[0][2];
    QVERIFY(propose.startsWith(QDir::toNativeSeparators(dossier.path()) + QDir::separator() +
                               QStringLiteral("Journal Tramelo ")));
    QVERIFY(propose.endsWith(QStringLiteral(".txt")));
    QCOMPARE(filtre, QStringLiteral("Fichier texte (*.txt)|*.txt|Page web (*.html)|*.html"));
    const QStringList lignes = Lire(texte).split(u'\n');
    QCOMPARE(lignes.first(), QStringLiteral("Journal de Tramelo"));
    QCOMPARE(lignes.mid(5, 2), (QStringList{QStringLiteral("[INFO] première ligne"),
                                            QStringLiteral("[ERROR] Le dossier \"x\" est introuvable !")}));

    // The web form keeps the styler's colours.
    const QString page = dossier.filePath(QStringLiteral("journal.html"));
    dialogue.Prevoir(page);
    action->trigger();
    const QString html = Lire(page);
    QVERIFY(html.contains(QStringLiteral("<span style=\"color:#ffffff;background:#0000ff;font-weight:bold\">[INFO]</span>")));

    // Cancelled: nothing written.
    dialogue.Prevoir(QString());
    action->trigger();
    QCOMPARE(dialogue.Demandes().size(), 3);
    dialogue.Vider();
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files).size(), 2);
    DossierProgrammeImpose.clear();
}

// A folder that cannot be written: the box with the path, no file, nothing
// temporary left.
void TestJournalEnregistre::dossierNonInscriptible()
{
    QTemporaryDir dossier;
    const QString protege = dossier.filePath(QStringLiteral("protege"));
    QVERIFY(QDir().mkpath(protege));
    // Read-only for root too: a read-only bind mount of the folder over itself.
    if (::mount(protege.toLocal8Bit().constData(), protege.toLocal8Bit().constData(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, protege.toLocal8Bit().constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        QSKIP("a read-only bind mount needs root");
    QStringList messages;
    InterceptionMessages([&](const QString &titre, const QString &texte) { messages << titre + u'|' + texte; });
    TFichePrincipale fiche;
    const QString fichier = protege + QStringLiteral("/journal.txt");

    const bool ecrit = fiche.EcrireJournal(fichier);

    InterceptionMessages(nullptr);
    const QStringList contenu = QDir(protege).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ::umount(protege.toLocal8Bit().constData());
    QVERIFY(!ecrit);
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("Erreur|Impossible d'écrire le fichier : \n") + fichier +
                                         QStringLiteral("\nRead-only file system (Code : 0x0000001E)")),
             qPrintable(messages.first()));
    QVERIFY(contenu.isEmpty());
}

QTEST_MAIN(TestJournalEnregistre)
#include "test_journal_enregistre.moc"
