// The journal saved to a file: its text and web forms, and the register of what
// was not copied.

#include "journal/JournalEnregistre.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fixed header shared by every test; the text form prints its version, save time and computer name
// as the three lines after the title, so the expected strings below depend on these values.
TEnTeteJournal EnTete()
{
    return {QStringLiteral("1.3.0.0"), QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)), QStringLiteral("serveur")};
}

} // namespace

class TestJournalEnregistre : public QObject
{
    Q_OBJECT

private slots:
    void texte();
    void pageWeb();
    void resumePageWeb();
    void registrePlafonne();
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
    // This item gets no entries and is left out of the section: the expected text goes from
    // DUPONT's entries straight to "groupe secondaire 6A".
    registre.DebuterElement(QStringLiteral("groupe secondaire 6A"));
    registre.Ajouter({QStringLiteral("/iaca/E6A/sujet.pdf"), QStringLiteral("fichier"), QStringLiteral("Permission denied")});
    // A line break left in a text shows escaped: each entry stays one line.
    registre.Ajouter({QStringLiteral("/iaca/E6A/a\nb"), QStringLiteral("fichier"), QStringLiteral("refusé.\r\n")});

    // The journal lines follow the header after one blank line; one more blank line separates them
    // from the "Éléments non copiés" heading.
    const QString texte = JournalEnTexte(EnTete(), {QStringLiteral("[INFO] un"), QStringLiteral("deux")}, registre);

    // Splitting on '\n' leaves a final empty string, which shows the text ends with a line break.
    QCOMPARE(
        texte.split(u'\n'),
        (QStringList{"Journal de Tramelo", "Version : 1.3.0.0", "Enregistré le : 13/12/2026 14:05:09",
                     "Ordinateur : serveur", "", "[INFO] un", "deux", "", "Éléments non copiés",
                     "M. DUPONT Jean (jdupont)", "    /iaca/1001/lien | lien symbolique | lien symbolique non suivi",
                     "    /iaca/1001/tube | fichier spécial | fichier spécial non copié", "groupe secondaire 6A",
                     "    /iaca/E6A/sujet.pdf | fichier | Permission denied",
                     "    /iaca/E6A/a\\nb | fichier | refusé.\\r\\n", ""}));
}

// The web form: text escaped, the styler's formats as styles, the section as tables.
void TestJournalEnregistre::pageWeb()
{
    // Start 0 and length 7 cover exactly "[ERROR]"; 0xFFFFFF and 0xFF0000 come out as
    // color:#ffffff and background:#ff0000, the first true flag as font-weight:bold, and the two
    // false flags add nothing to the style.
    const TPlageFormat plage{0, 7, TFormatJournal{0xFFFFFF, 0xFF0000, true, false, false}};
    TRegistreNonCopies registre;
    registre.DebuterElement(QStringLiteral("M. <DUPONT> Jean"));
    registre.Ajouter({QStringLiteral("/a&b"), QStringLiteral("fichier"), QStringLiteral("modifié pendant la copie")});

    const QString html = JournalEnHtml(EnTete(), {{QStringLiteral("[ERROR] <\"x\">"), {plage}}}, registre);

    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(
        QStringLiteral("<span style=\"color:#ffffff;background:#ff0000;font-weight:bold\">[ERROR]</span> &lt;&quot;x&quot;&gt;")));
    QVERIFY(html.contains(QStringLiteral("<h3>M. &lt;DUPONT&gt; Jean</h3>")));
    QVERIFY(html.contains(QStringLiteral("<tr><td>/a&amp;b</td><td>fichier</td><td>modifié pendant la copie</td></tr>")));
    // The raw "<DUPONT>" must appear nowhere, so every place the item's title is written is
    // escaped.
    QVERIFY(!html.contains(QStringLiteral("<DUPONT>")));
}

// The web page begins with the counts and a link to each item with a warning or an
// error; a warning outside any item counts but links nowhere.
void TestJournalEnregistre::resumePageWeb()
{
    // A line of 100 '#' marks a block and a line of 100 '-' starts an item; the summary counts one
    // item per '-' line.
    const QString bloc(100, u'#'), element(100, u'-');
    const QStringList lignes{bloc,
                             element,
                             "[INFO] Copie des données de M. <A>",
                             "[WARNING] absent",
                             element,
                             "[INFO] Copie des données de B",
                             "Copie de \"/x/*.*\" vers \"/y\"",
                             element,
                             "[INFO] Copie des données de C",
                             "[ERROR] un",
                             "[ERROR] deux",
                             bloc,
                             "[WARNING] Copie arrêtée à la demande",
                             "Il y a eu 2 erreur(s)"};
    // Worked counts: three '-' lines give 3 items; "[WARNING] absent" plus the stop warning after
    // the closing block give 2 warnings; C's two "[ERROR]" lines give 2 errors.
    const TResumeJournal resume = ResumerJournal(lignes);
    QCOMPARE(resume.Elements, 3);
    QCOMPARE(resume.Avertissements, 2);
    QCOMPARE(resume.Erreurs, 2);
    QCOMPARE(int(resume.AvecProblemes.size()), 2);
    // Ligne is the index of the item's '-' line in lignes: A's is at 1 and C's at 7. B has no
    // warning or error, so it is not listed.
    QCOMPARE(resume.AvecProblemes[0].Ligne, 1);
    // The title is the item's "[INFO] " line without that prefix, kept raw here and escaped only
    // in the page.
    QCOMPARE(resume.AvecProblemes[0].Titre, QStringLiteral("Copie des données de M. <A>"));
    QCOMPARE(resume.AvecProblemes[1].Ligne, 7);
    QCOMPARE(resume.AvecProblemes[1].Erreurs, 2);

    QList<TLigneMiseEnForme> misesEnForme;
    for (const QString &ligne : lignes)
        misesEnForme.append({ligne, {}});
    const QString html = JournalEnHtml(EnTete(), misesEnForme, TRegistreNonCopies());
    // The counts paragraph must come before the <pre> that holds the journal lines.
    const qsizetype resumeHtml = html.indexOf(QStringLiteral("<p>3 élément(s), 2 avertissement(s), 2 erreur(s)</p>"));
    QVERIFY(resumeHtml > 0);
    QVERIFY(resumeHtml < html.indexOf(QStringLiteral("<pre>")));
    QVERIFY(html.contains(QStringLiteral(
        "<li><a href=\"#ligne-1\">Copie des données de M. &lt;A&gt;</a> : 1 avertissement(s), 0 erreur(s)</li>")));
    QVERIFY(html.contains(
        QStringLiteral("<li><a href=\"#ligne-7\">Copie des données de C</a> : 0 avertissement(s), 2 erreur(s)</li>")));
    // Each anchor span sits right before its item's '-' line, so a link lands on the separator
    // that opens the item.
    QVERIFY(html.contains(QStringLiteral("\n<span id=\"ligne-1\"></span>") + element + u'\n'));
    QVERIFY(html.contains(QStringLiteral("\n<span id=\"ligne-7\"></span>") + element + u'\n'));
    // Exactly two anchors: B has no problem, and the stop warning lies outside any item, so
    // neither gets one.
    QCOMPARE(html.count(QStringLiteral("<span id=")), 2);
}

// Past the maximum, entries are counted, not kept.
void TestJournalEnregistre::registrePlafonne()
{
    TRegistreNonCopies registre;
    registre.DebuterElement(QStringLiteral("u"));
    // Three entries past the cap, all under the same item.
    for (qint64 i = 0; i < TRegistreNonCopies::Maximum + 3; ++i)
        registre.Ajouter({QStringLiteral("/f"), QStringLiteral("fichier"), QStringLiteral("r")});
    QCOMPARE(registre.NombreGardes(), TRegistreNonCopies::Maximum);
    QCOMPARE(registre.NombreOmis(), qint64(3));
    // The kept entries all stay in the single group that DebuterElement opened.
    QCOMPARE(qint64(registre.Groupes().front().Entrees.size()), TRegistreNonCopies::Maximum);
    // The omitted count appears only as a closing line of the text form; the entries themselves
    // are not written.
    QVERIFY(JournalEnTexte(EnTete(), {}, registre)
                .endsWith(QStringLiteral("... et 3 autre(s) élément(s) non copié(s), non détaillés\n")));
}

QTEST_MAIN(TestJournalEnregistre)
#include "test_journal_enregistre.moc"
