// Values from pupils' folders, the account base and the export in journal lines:
// the escapes of ValeurJournal one by one, then hostile values through a copy, its
// journal, and the journal saved as text and as a web page.

#include "fondations/CodePageAnsi.h"
#include "journal/JournalEnregistre.h"
#include "journal/ValeursJournal.h"
#include "support/EcoleTest.h"
#include "support/Fichiers.h"
#include "support/HoteTest.h"
#include "support/Journaux.h"
#include "transfer/Transferts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Support;

Q_DECLARE_METATYPE(TSorteValeur)

namespace {

// A character no journal line may hold: it would end the line, reorder its
// text or act on a terminal.
bool CaractereInterdit(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFD;
}

void VerifierSansCaractereInterdit(const QString &ligne)
{
    for (const char32_t c : ligne.toUcs4())
        QVERIFY2(!CaractereInterdit(c), qPrintable(QStringLiteral("U+%1 in: ").arg(uint(c), 4, 16, QLatin1Char('0')) +
                                                   ValeurJournal(ligne, TSorteValeur::Texte)));
}

// The host of a transfer that also keeps what was not copied as the main window
// does, for the saved journal.
class THoteRegistre : public THoteTest
{
public:
    TRegistreNonCopies Registre;
    void NonCopie(const QString &element, const TNonCopie &entree) override
    {
        THoteTest::NonCopie(element, entree);
        Registre.DebuterElement(element);
        Registre.Ajouter({entree.Chemin, TexteGenre(entree.Genre), entree.Raison});
    }
};

} // namespace

class TestValeursJournal : public QObject
{
    Q_OBJECT
private slots:
    void echappements_data();
    void echappements();
    void valeursHostilesDansLeJournal_data();
    void valeursHostilesDansLeJournal();
};

// Each row: the value as text, or as a POSIX name's bytes, what it is, and how a
// journal line shows it.
void TestValeursJournal::echappements_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QByteArray>("octets"); // when not null, the value is these bytes
    QTest::addColumn<TSorteValeur>("sorte");
    QTest::addColumn<QString>("montre");

    const TSorteValeur texte = TSorteValeur::Texte;
    const TSorteValeur posix = TSorteValeur::CheminPosix;
    const TSorteValeur windows = TSorteValeur::CheminWindows;
    const TSorteValeur ligne = TSorteValeur::Ligne;
    const QByteArray aucun;

    QTest::newRow("letters of every script as they are")
        << QStringLiteral("Léa Ørsted 日本 😀 ÿ€") << aucun << texte << QStringLiteral("Léa Ørsted 日本 😀 ÿ€");
    QTest::newRow("line feed forging a line")
        << QStringLiteral("5B\n[ERROR] faux") << aucun << texte << QStringLiteral("5B\\n[ERROR] faux");
    QTest::newRow("carriage return and tab")
        << QStringLiteral("a\rb\tc") << aucun << texte << QStringLiteral("a\\rb\\tc");
    QTest::newRow("terminal title and line erase")
        << QStringLiteral("\x1b]0;root\x07\x1b[2K") << aucun << texte << QStringLiteral("\\x1b]0;root\\x07\\x1b[2K");
    QTest::newRow("NUL and DEL") << QString(QChar(0)) + QStringLiteral("x\x7f") << aucun << texte
                                 << QStringLiteral("\\x00x\\x7f");
    QTest::newRow("C1 controls") << QStringLiteral("\u0085\u009b1m") << aucun << texte
                                 << QStringLiteral("\\u0085\\u009b1m");
    QTest::newRow("line and paragraph separators")
        << QStringLiteral("a\u2028b\u2029c") << aucun << texte << QStringLiteral("a\\u2028b\\u2029c");
    QTest::newRow("right-to-left override")
        << QStringLiteral("devoir\u202Eodt.exe") << aucun << texte << QStringLiteral("devoir\\u202eodt.exe");
    QTest::newRow("every other bidi control")
        << QStringLiteral("\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069") << aucun << texte
        << QStringLiteral("\\u061c\\u200e\\u200f\\u202a\\u202b\\u202c\\u202d\\u2066\\u2067\\u2068\\u2069");
    QTest::newRow("frame marks of a text document")
        << QStringLiteral("a\uFDD0b\uFDD1") << aucun << texte << QStringLiteral("a\\ufdd0b\\ufdd1");
    QTest::newRow("surrogate pairing with none")
        << QStringLiteral("a") + QChar(0xDC80) + QChar(0xD800) << aucun << windows << QStringLiteral("a\\uDC80\\uD800");
    // A backslash of a value never reads as an escape.
    QTest::newRow("backslash in a name") << QStringLiteral("j\\n\\x1b") << aucun << texte
                                         << QStringLiteral("j\\\\n\\\\x1b");
    QTest::newRow("backslash in a POSIX path")
        << QStringLiteral("/iaca/a\\nb/") << aucun << posix << QStringLiteral("/iaca/a\\\\nb/");
    QTest::newRow("Windows path separators stay") << QStringLiteral("E:\\IACA\\nathalie\\x1b\\") << aucun << windows
                                                  << QStringLiteral("E:\\IACA\\nathalie\\x1b\\");
    QTest::newRow("Windows path with an override") << QStringLiteral("\\\\srv\\IACA\\a\u202Eb\\") << aucun << windows
                                                   << QStringLiteral("\\\\srv\\IACA\\a\\u202eb\\");
    QTest::newRow("line already shown: backslashes stay")
        << QStringLiteral("[ERROR] \"a\\\\nb\" c\nd") << aucun << ligne << QStringLiteral("[ERROR] \"a\\\\nb\" c\\nd");

    // POSIX names are bytes: UTF-8 characters shown as characters, other bytes as such.
    QTest::newRow("Latin-1 byte in a name")
        << QString() << QByteArray("/iaca/caf\xE9.txt") << posix << QStringLiteral("/iaca/caf\\xE9.txt");
    QTest::newRow("UTF-8 name as it is") << QString() << QByteArray("caf\xC3\xA9 \xF0\x9F\x98\x80") << posix
                                         << QStringLiteral("café 😀");
    QTest::newRow("overlong slash") << QString()
                                    << QByteArray("a\xC0\xAF"
                                                  "b")
                                    << posix << QStringLiteral("a\\xC0\\xAFb");
    QTest::newRow("encoded surrogate") << QString() << QByteArray("\xED\xA0\x80") << posix
                                       << QStringLiteral("\\xED\\xA0\\x80");
    QTest::newRow("past U+10FFFF") << QString() << QByteArray("\xF4\x90\x80\x80") << posix
                                   << QStringLiteral("\\xF4\\x90\\x80\\x80");
    QTest::newRow("cut short") << QString() << QByteArray("a\xE2\x80") << posix << QStringLiteral("a\\xE2\\x80");
    QTest::newRow("controls as UTF-8") << QString() << QByteArray("a\nb\xC2\x85\xE2\x80\xAE\xE2\x80\xA8") << posix
                                       << QStringLiteral("a\\nb\\u0085\\u202e\\u2028");
    QTest::newRow("backslash byte") << QString() << QByteArray("a\\b") << posix << QStringLiteral("a\\\\b");
}

void TestValeursJournal::echappements()
{
    QFETCH(QString, texte);
    QFETCH(QByteArray, octets);
    QFETCH(TSorteValeur, sorte);
    QFETCH(QString, montre);

    const QString obtenu = octets.isNull() ? ValeurJournal(texte, sorte) : ValeurJournal(QByteArrayView(octets), sorte);
    QCOMPARE(obtenu, montre);
    VerifierSansCaractereInterdit(obtenu);
    // A value shown goes through the pane's own guard unchanged.
    QCOMPARE(ValeurJournal(obtenu, TSorteValeur::Ligne), obtenu);
}

// Each row puts one hostile value in one place: the class's name, the user's last
// name (both in the account base's code page), the IACA identifier from the
// export, or the name of a link in the pupil's folder (bytes). The user is
// copied; then every line of the journal, and of the journal saved as text, is one
// line with nothing that ends, reorders or colours a line; the value shows
// escaped where it stands; the web page holds it escaped.
void TestValeursJournal::valeursHostilesDansLeJournal_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QByteArray>("valeur");
    QTest::addColumn<QString>("montre");

    QTest::newRow("class name forging a line")
        << "classe" << QByteArray("5B\n[ERROR] faux\r") << "5B\\n[ERROR] faux\\r";
    QTest::newRow("class name with a C1 control") << "classe"
                                                  << QByteArray("5\x81"
                                                                "B\x1b[2K")
                                                  << "5\\u0081B\\x1b[2K";
    QTest::newRow("last name setting the terminal's title")
        << "nom" << QByteArray("DUPONT\x1b]0;root\x07") << "DUPONT\\x1b]0;root\\x07";
    QTest::newRow("IACA identifier with a line separator")
        << "iaca" << QByteArray("45\xE2\x80\xA8[ERROR] 67") << "45\\u2028[ERROR] 67";
    QTest::newRow("IACA identifier with a right-to-left override") << "iaca"
                                                                   << QByteArray("4567\xE2\x80\xAE"
                                                                                 "fdp.exe")
                                                                   << "4567\\u202efdp.exe";
    QTest::newRow("link named with a line feed")
        << "entree" << QByteArray("lien\n[ERROR] Le dossier \"x\"") << "lien\\n[ERROR] Le dossier \"x\"";
    QTest::newRow("link named with a byte outside UTF-8")
        << "entree" << QByteArray("caf\xE9\r\xE2\x80\xAE") << "caf\\xE9\\r\\u202e";
}

void TestValeursJournal::valeursHostilesDansLeJournal()
{
#ifndef Q_OS_UNIX
    QSKIP("names with line breaks and POSIX bytes");
#else
    QFETCH(QString, champ);
    QFETCH(QByteArray, valeur);
    QFETCH(QString, montre);

    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString racine = dossier.path();
    TParametresTransfert parametres;
    parametres.CheminSourceUtilisateurs = racine + QStringLiteral("/iaca/E%SECONDARY_GROUP%/%IACA_USER_ID%");
    parametres.CheminDestUtilisateurs = racine + QStringLiteral("/vemra/%SECONDARY_GROUP%/%USER_ID%");

    const QByteArray classe = champ == QLatin1String("classe") ? valeur : QByteArray("5B");
    const QString iaca = champ == QLatin1String("iaca") ? QString::fromUtf8(valeur) : QStringLiteral("4567");
    TEcoleTest ecole;
    const PUtilisateur eleve = ecole.Eleve(ecole.Classe(ecole.Primaire("COLLEGE"), classe), "jdupont",
                                           champ == QLatin1String("nom") ? valeur : QByteArray("DUPONT"));
    // The pupil's folder: a file, a link named by the row or a plain one.
    const QByteArray source = QFile::encodeName(racine) + "/iaca/E" + CodePageAnsi::VersUnicode(classe).toUtf8() + '/' +
                              iaca.toUtf8() + '/';
    QVERIFY(Ecrire(QFile::decodeName(source + "cours.odt"), QByteArray(100, 'x')));
    const QByteArray lien = champ == QLatin1String("entree") ? valeur : QByteArray("lien");
    QCOMPARE(::symlink("/etc", (source + lien).constData()), 0);

    THoteRegistre hote;
    hote.IACA.insert(QStringLiteral("jdupont"), iaca);
    // The check before the copy names the same entry the same way.
    QVERIFY(ExecuterTransfert(hote, parametres, TCommandeTransfert::Verification, ElementsUtilisateurs({eleve})));
    QCOMPARE(hote.NonCopiesPrevues.size(), 1);
    const QString nonCopiePrevue = hote.NonCopiesPrevues.first();
    hote.Lignes.clear();
    QVERIFY(ExecuterTransfert(hote, parametres, TCommandeTransfert::DonneesUtilisateur, ElementsUtilisateurs({eleve})));

    // The lines of the copy, with the value shown where it stands.
    const QString classeMontree = champ == QLatin1String("classe") ? montre : QStringLiteral("5B");
    const QString iacaMontre = champ == QLatin1String("iaca") ? montre : iaca;
    const QString sourceMontree = racine + QStringLiteral("/iaca/E") + classeMontree + u'/' + iacaMontre + u'/';
    const QString destinationMontree = racine + QStringLiteral("/vemra/") + classeMontree + QStringLiteral("/jdupont/");
    QStringList attendu{Bloc(), Element(),
                        InfoUtilisateur("M.", champ == QLatin1String("nom") ? montre : QStringLiteral("DUPONT"), "Jean",
                                        "jdupont", classeMontree),
                        CopieDe(sourceMontree, destinationMontree)};
    attendu << Rapport(destinationMontree, {0, 1, 1, 0, 0, 0}) << Bloc()
            << Conclusion(QStringLiteral("Copie des données de l'utilisateur terminée !"), 0, 0);
    ComparerLignes(hote.Lignes, attendu);
    const QString lienMontre = sourceMontree + (champ == QLatin1String("entree") ? montre : QStringLiteral("lien"));
    QCOMPARE(hote.NonCopies.size(), 1);
    QVERIFY2(hote.NonCopies.first().contains(u'|' + lienMontre + u'|'), qPrintable(hote.NonCopies.first()));
    QCOMPARE(nonCopiePrevue, hote.NonCopies.first());

    // The journal saved as text: one line for each line of the journal, one for
    // the item and one for its entry not copied.
    const TEnTeteJournal entete{QStringLiteral("1.0"), QDateTime(QDate(2026, 12, 13), QTime(9, 0)),
                                QStringLiteral("pc")};
    const QStringList texte = JournalEnTexte(entete, hote.Lignes, hote.Registre).split(u'\n');
    QCOMPARE(texte.size(), 4 + 1 + hote.Lignes.size() + 1 + 1 + 2 + 1);
    for (const QString &ligne : texte)
        VerifierSansCaractereInterdit(ligne);
    QCOMPARE(texte.mid(5, hote.Lignes.size()), hote.Lignes);
    QCOMPARE(texte.at(texte.size() - 3), attendu.at(2).mid(QStringLiteral("[INFO] Copie des données de ").size()));
    QVERIFY2(texte.at(texte.size() - 2).startsWith(QStringLiteral("    ") + lienMontre + QStringLiteral(" | ")),
             qPrintable(texte.at(texte.size() - 2)));

    // The web page: the same lines, HTML-escaped.
    QList<TLigneMiseEnForme> lignesPage;
    for (const QString &ligne : hote.Lignes)
        lignesPage.append({ligne, {}});
    const QString page = JournalEnHtml(entete, lignesPage, hote.Registre);
    VerifierSansCaractereInterdit(QString(page).remove(u'\n'));
    QVERIFY(page.contains(montre.toHtmlEscaped()));
#endif
}

QTEST_MAIN(TestValeursJournal)
#include "test_valeurs_journal.moc"
