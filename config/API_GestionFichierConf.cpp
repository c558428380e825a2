/*
 * Reads and writes the XML settings file, whose text is in the 8-bit code page. Reading runs a
 * scanner over a file or a byte buffer and walks every part. Each content part named by a known
 * key overwrites that field of a starting settings value, and a TextDataBaseParams start tag hands
 * control to a sub-reader until its end tag. So unknown keys are skipped and absent keys keep the
 * starting value. Writing builds the lines from a settings value in fixed order, escaping each
 * text, converts them to bytes with CRLF endings, and replaces the file through QSaveFile,
 * reporting any failure in the error box.
 */
#include "config/API_GestionFichierConf.h"

#include "config/Constantes.h"
#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "fondations/CodePageAnsi.h"
#include "fondations/LibXmlParser.h"
#include "source/Utils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Each name serves both for matching the parts read and as the tag written. Renaming one changes
// the format both ways: a file holding the old name then reads as the starting value.
const QLatin1StringView CleBaseUtilisateurs("VemraAdministratorUsersDataBase");
const QLatin1StringView CleFichierCSV("IACATextFileDataBase");
const QLatin1StringView CleDestUtilisateurs("VemraAdministratorUsersDestinationPath");
const QLatin1StringView CleSourceUtilisateurs("IACAUsersSourcePath");
const QLatin1StringView CleSourceGroupes("IACAGroupsSourcePath");
const QLatin1StringView CleDestGroupes("VemraAdministratorGroupsDestinationPath");
const QLatin1StringView CleParametresTexte("TextDataBaseParams");
const QLatin1StringView CleSeparateur("Separator");
const QLatin1StringView CleOrdreChamps("FieldsOrder");
const QLatin1StringView CleFichiersIdentiques("SkipIdenticalFiles");
const QLatin1StringView CleFichiersPlusRecents("KeepNewerFiles");
const QLatin1StringView CleDestinationMontee("RequireMountedDestination");
const QLatin1StringView CleTravailleurs("Workers");
const QLatin1StringView CleComparerContenu("CompareContents");

// The current part's content, turned from code-page bytes into text.
QString TexteCourant(const TXmlParser &scanner)
{
    return CodePageAnsi::VersUnicode(scanner.CurContent);
}

// The setting a path key stands for, or null for any other name.
QString *ReglageDeCle(const TXmlParser &scanner, TReglages &reglages)
{
    // Pairs of key and field address, searched in order; the first name that matches wins. The
    // pointer returned aims into reglages and is used at once by LireParametres.
    const std::pair<QLatin1StringView, QString *> cles[] = {
        {CleBaseUtilisateurs, &reglages.FichierBaseUtilisateurs},
        {CleFichierCSV, &reglages.FichierSourceCSV},
        {CleDestUtilisateurs, &reglages.CheminDestUtilisateurs},
        {CleSourceUtilisateurs, &reglages.CheminSourceUtilisateurs},
        {CleSourceGroupes, &reglages.CheminSourceGroupes},
        {CleDestGroupes, &reglages.CheminDestGroupes}};
    for (const auto &[cle, reglage] : cles) {
        if (scanner.EstNom(cle))
            return reglage;
    }
    return nullptr;
}

// The option a key stands for, or null for any other name.
bool *OptionDeCle(const TXmlParser &scanner, TReglages &reglages)
{
    // Workers is left out here, because its text is an integer with bounds of its own rather than
    // on or off.
    if (scanner.EstNom(CleFichiersIdentiques))
        return &reglages.IgnorerFichiersIdentiques;
    if (scanner.EstNom(CleFichiersPlusRecents))
        return &reglages.ConserverFichiersPlusRecents;
    if (scanner.EstNom(CleDestinationMontee))
        return &reglages.DestinationMontee;
    if (scanner.EstNom(CleComparerContenu))
        return &reglages.ComparerContenu;
    return nullptr;
}

// A text value as the file holds it: the characters it cannot hold left out,
// "&", "<" and ">" as their predefined entities; nothing else changes.
QString Echapper(const QString &texte)
{
    // "&" is replaced first; otherwise the "&" of "&lt;" would become "&amp;lt;". Example: "a<b&c"
    // gives "a&lt;b&amp;c".
    return TexteEnregistrable(texte)
        .replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

QStringList LignesConfiguration(const TReglages &reglages)
{
    const QString racine = QStringLiteral("CONFIGURATION_") + Constantes::NomRacineConfiguration;
    QStringList lignes = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
        QStringLiteral("<%1>").arg(racine),
        QStringLiteral("<Info>"),
        BaliseTexte(QStringLiteral("Version"), Constantes::Version),
        BaliseTexte(QStringLiteral("Copyright"), Echapper(Constantes::Copyright)),
        QStringLiteral("</Info>"),
        QString(),
        QString(),
        BaliseTexte(CleBaseUtilisateurs, Echapper(reglages.FichierBaseUtilisateurs)),
        BaliseTexte(CleFichierCSV, Echapper(reglages.FichierSourceCSV)),
        BaliseTexte(CleDestUtilisateurs, Echapper(reglages.CheminDestUtilisateurs)),
        BaliseTexte(CleSourceUtilisateurs, Echapper(reglages.CheminSourceUtilisateurs)),
        BaliseTexte(CleSourceGroupes, Echapper(reglages.CheminSourceGroupes)),
        BaliseTexte(CleDestGroupes, Echapper(reglages.CheminDestGroupes)),
        QStringLiteral("<%1>").arg(CleParametresTexte),
        BaliseEntier(CleSeparateur, reglages.IndexSeparateur),
        BaliseTexte(CleOrdreChamps, Echapper(reglages.OrdreChamps)),
        QStringLiteral("</%1>").arg(CleParametresTexte),
    };
    // The options only when on, so that a file of the default settings keeps its
    // nineteen lines.
    if (reglages.IgnorerFichiersIdentiques)
        lignes << BaliseEntier(CleFichiersIdentiques, 1);
    if (reglages.ConserverFichiersPlusRecents)
        lignes << BaliseEntier(CleFichiersPlusRecents, 1);
    if (reglages.DestinationMontee)
        lignes << BaliseEntier(CleDestinationMontee, 1);
    // Written only when it differs from Defauts::Travailleurs, so a file without <Workers> stands
    // for the default. Reading such a file back keeps whatever the starting value holds.
    if (reglages.Travailleurs != Defauts::Travailleurs)
        lignes << BaliseEntier(CleTravailleurs, reglages.Travailleurs);
    if (reglages.ComparerContenu)
        lignes << BaliseEntier(CleComparerContenu, 1);
    // The root element closes last, after the options that are on.
    lignes << QStringLiteral("</%1>").arg(racine);
    return lignes;
}

// The number of files copied at once as a hand-edited file may hold it: not an
// integer, the default; out of range, the nearest bound, even beyond what an
// integer of the program holds.
qint32 TravailleursLus(const QString &texte)
{
    // Traces: " 100 " gives 100, clamped to TravailleursMax; "0" gives 1; "99999999999" overflows
    // toInt but matches the digits pattern, so it gives TravailleursMax; "-99999999999" gives 1;
    // "abc" gives Defauts::Travailleurs.
    const QString nombre = texte.trimmed();
    bool entier = false;
    const qint32 valeur = nombre.toInt(&entier);
    if (entier)
        return std::clamp(valeur, 1, TravailleursMax);
    // Static, so the pattern is compiled once, on first use.
    static const QRegularExpression chiffres(QStringLiteral("^[+-]?[0-9]+$"));
    if (chiffres.match(nombre).hasMatch())
        return nombre.startsWith(u'-') ? 1 : TravailleursMax;
    return Defauts::Travailleurs;
}

// Always names FichierConf, since only EcrireConfiguration writes a settings file.
void SignalerEchecEcriture(int code)
{
    MessageErreur(TexteEchecConfiguration(FichierConf, code));
}

} // namespace

// canonicalFilePath resolves links but is empty when the file does not exist. A link to a missing
// file then gives its target; any other missing path is shown as given.
QString TexteEchecConfiguration(const QString &fichier, int code)
{
    // Installed, the file beside the program is a link to the one under /etc: the
    // administrator is told the file he would open.
    const QFileInfo info(fichier);
    QString reel = info.canonicalFilePath();
    if (reel.isEmpty())
        reel = info.isSymLink() ? info.symLinkTarget() : fichier;
    return QStringLiteral("Le fichier de configuration \"%1\" ne peut pas être enregistré : %2. "
                          "Lancez Tramelo avec les droits d'administration pour le modifier.")
        .arg(QDir::toNativeSeparators(reel), MessageErreurSystemeFrancais(code));
}

QString TexteEnregistrable(const QString &texte)
{
    QString resultat = texte;
    // Removes each code unit below 0x20 except tab, line feed and carriage return; "a", U+0001,
    // "b" becomes "ab". Characters the code page lacks stay here and become CaractereManquant only
    // when the text is turned into bytes.
    resultat.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
    return resultat;
}

// Stops at the end tag of this section, matched by name, or when the scanner runs out. Only
// content parts named FieldsOrder or Separator count, and a later one replaces an earlier one.
void LireParametresBaseTexte(TXmlParser &scanner, TReglages &reglages)
{
    while (scanner.Scan()) {
        if (scanner.CurPartType == TPartType::ptEndTag && scanner.EstNom(CleParametresTexte))
            return;
        if (scanner.CurPartType != TPartType::ptContent)
            continue;
        if (scanner.EstNom(CleOrdreChamps)) {
            reglages.OrdreChamps = TexteCourant(scanner);
        } else if (scanner.EstNom(CleSeparateur)) {
            bool ok = false;
            const qint32 valeur = TexteCourant(scanner).toInt(&ok);
            // A separator that is not an integer becomes 0. Any other integer is kept as it
            // stands, without a range check.
            reglages.IndexSeparateur = ok ? valeur : 0;
        }
    }
}

// Reads into the global Reglages.
void LireParametresBaseTexte(TXmlParser &scanner)
{
    LireParametresBaseTexte(scanner, Reglages);
}

// Keys are matched at any depth until the document ends, and a repeated key overrides the earlier
// one. Separator and FieldsOrder count only inside TextDataBaseParams, because neither
// ReglageDeCle nor OptionDeCle knows them.
static void LireParametres(TXmlParser &scanner, TReglages &reglages)
{
    while (scanner.Scan()) {
        if (scanner.CurPartType == TPartType::ptStartTag && scanner.EstNom(CleParametresTexte)) {
            LireParametresBaseTexte(scanner, reglages);
        } else if (scanner.CurPartType == TPartType::ptContent) {
            // Path keys first, then on/off options, then Workers; each content part fills at most
            // one field.
            if (QString *reglage = ReglageDeCle(scanner, reglages))
                *reglage = TexteCourant(scanner);
            else if (bool *option = OptionDeCle(scanner, reglages))
                *option = TexteCourant(scanner).toInt() != 0;  // not an integer: off
            else if (scanner.EstNom(CleTravailleurs))
                reglages.Travailleurs = TravailleursLus(TexteCourant(scanner));
        }
    }
}

// depart is a copy, filled in place and returned. A path that is missing, or is a folder, returns
// it unchanged.
TReglages LireReglages(const QString &fichier, TReglages depart)
{
    if (!QFileInfo(fichier).isFile())
        return depart;
    // The scanner writes straight into depart, so an exception leaves the fields read before it.
    try {
        TXmlParser scanner;
        scanner.Normalize = true;
        scanner.LoadFromFile(fichier);
        LireParametres(scanner, depart);
    } catch (...) {
        // An unreadable file leaves the settings read so far; nothing is reported.
    }
    return depart;
}

// Unlike LireReglages, nothing is caught here: an exception thrown while scanning reaches the
// caller.
TReglages LireReglagesDepuis(const QByteArray &contenu, TReglages depart)
{
    TXmlParser scanner;
    scanner.Normalize = true;
    scanner.LoadFromBuffer(contenu);
    LireParametres(scanner, depart);
    return depart;
}

void LireConfiguration()
{
    // Read over the settings in force, so keys the file lacks keep their current values.
    Reglages = LireReglages(FichierConf, Reglages);
}

void LireConfigurationDepuis(const QByteArray &contenu)
{
    Reglages = LireReglagesDepuis(contenu, Reglages);
}

// Each line, the last included, ends in CRLF after being converted to code-page bytes one
// character per byte.
QByteArray ContenuReglages(const TReglages &reglages)
{
    QByteArray contenu;
    for (const QString &ligne : LignesConfiguration(reglages))
        contenu += CodePageAnsi::DepuisUnicode(ligne) + "\r\n";
    return contenu;
}

void EcrireConfiguration()
{
    const QByteArray contenu = ContenuReglages(Reglages);

    // Written to a temporary file and renamed over the old one only when complete;
    // in place when the folder refuses the temporary file but the file can be
    // written.
    QSaveFile fichier(FichierConf);
    // With the fallback, a folder that refuses the temporary file still lets the file be written
    // in place.
    fichier.setDirectWriteFallback(true);
    // errno is cleared before each step, so that a value left by an earlier call is not reported
    // as this step's error.
    errno = 0;
    if (!fichier.open(QIODevice::WriteOnly)) {
        SignalerEchecEcriture(DerniereErreurSysteme());
        return;
    }
    errno = 0;
    // A short write skips commit, thanks to the short-circuit ||. A failed write or commit reports
    // the error.
    if (fichier.write(contenu) != contenu.size() || !fichier.commit())
        SignalerEchecEcriture(DerniereErreurSysteme());
}
