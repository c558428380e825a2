#include "config/API_GestionFichierConf.h"

#include "config/Constantes.h"
#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "fondations/CodePageAnsi.h"
#include "fondations/LibXmlParser.h"
#include "source/Utils.h"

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
const QLatin1StringView CleCopiesSimultanees("Workers");

QString TexteCourant(const TXmlParser &scanner)
{
    return CodePageAnsi::VersUnicode(scanner.CurContent);
}

// The setting a path key stands for, or null for any other name.
QString *ReglageDeCle(const TXmlParser &scanner)
{
    const std::pair<QLatin1StringView, QString *> cles[] = {
        {CleBaseUtilisateurs, &FichierBaseUtilisateurs}, {CleFichierCSV, &FichierSourceCSV},
        {CleDestUtilisateurs, &CheminDestUtilisateurs},  {CleSourceUtilisateurs, &CheminSourceUtilisateurs},
        {CleSourceGroupes, &CheminSourceGroupes},        {CleDestGroupes, &CheminDestGroupes}};
    for (const auto &[cle, reglage] : cles) {
        if (scanner.EstNom(cle))
            return reglage;
    }
    return nullptr;
}

// The option a key stands for, or null for any other name.
bool *OptionDeCle(const TXmlParser &scanner)
{
    if (scanner.EstNom(CleFichiersIdentiques))
        return &IgnorerFichiersIdentiques;
    if (scanner.EstNom(CleFichiersPlusRecents))
        return &ConserverFichiersPlusRecents;
    if (scanner.EstNom(CleDestinationMontee))
        return &DestinationMontee;
    return nullptr;
}

// A text value as the file holds it: the characters it cannot hold left out,
// "&", "<" and ">" as their predefined entities; nothing else changes.
QString Echapper(const QString &texte)
{
    return TexteEnregistrable(texte)
        .replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

QStringList LignesConfiguration()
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
        BaliseTexte(CleBaseUtilisateurs, Echapper(FichierBaseUtilisateurs)),
        BaliseTexte(CleFichierCSV, Echapper(FichierSourceCSV)),
        BaliseTexte(CleDestUtilisateurs, Echapper(CheminDestUtilisateurs)),
        BaliseTexte(CleSourceUtilisateurs, Echapper(CheminSourceUtilisateurs)),
        BaliseTexte(CleSourceGroupes, Echapper(CheminSourceGroupes)),
        BaliseTexte(CleDestGroupes, Echapper(CheminDestGroupes)),
        QStringLiteral("<%1>").arg(CleParametresTexte),
        BaliseEntier(CleSeparateur, IndexSeparateur),
        BaliseTexte(CleOrdreChamps, Echapper(OrdreChamps)),
        QStringLiteral("</%1>").arg(CleParametresTexte),
    };
    // The options only when on, so that a file of the default settings keeps its
    // nineteen lines.
    if (IgnorerFichiersIdentiques)
        lignes << BaliseEntier(CleFichiersIdentiques, 1);
    if (ConserverFichiersPlusRecents)
        lignes << BaliseEntier(CleFichiersPlusRecents, 1);
    if (DestinationMontee)
        lignes << BaliseEntier(CleDestinationMontee, 1);
    if (CopiesSimultanees != Defauts::CopiesSimultanees)
        lignes << BaliseEntier(CleCopiesSimultanees, CopiesSimultanees);
    lignes << QStringLiteral("</%1>").arg(racine);
    return lignes;
}

// The number of files copied at once as a hand-edited file may hold it: not an
// integer, the default; out of range, the nearest bound, even beyond what an
// integer of the program holds.
qint32 CopiesSimultaneesLues(const QString &texte)
{
    const QString nombre = texte.trimmed();
    bool entier = false;
    const qint32 valeur = nombre.toInt(&entier);
    if (entier)
        return std::clamp(valeur, 1, Defauts::CopiesSimultaneesMax);
    static const QRegularExpression chiffres(QStringLiteral("^[+-]?[0-9]+$"));
    if (chiffres.match(nombre).hasMatch())
        return nombre.startsWith(u'-') ? 1 : Defauts::CopiesSimultaneesMax;
    return Defauts::CopiesSimultanees;
}

void SignalerEchecEcriture(int code)
{
    MessageErreur(TexteEchecEcriture(FichierConf, code));
}

} // namespace

QString TexteEnregistrable(const QString &texte)
{
    QString resultat = texte;
    resultat.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
    return resultat;
}

void LireParametresBaseTexte(TXmlParser &scanner)
{
    while (scanner.Scan()) {
        if (scanner.CurPartType == TPartType::ptEndTag && scanner.EstNom(CleParametresTexte))
            return;
        if (scanner.CurPartType != TPartType::ptContent)
            continue;
        if (scanner.EstNom(CleOrdreChamps)) {
            OrdreChamps = TexteCourant(scanner);
        } else if (scanner.EstNom(CleSeparateur)) {
            bool ok = false;
            const qint32 valeur = TexteCourant(scanner).toInt(&ok);
            IndexSeparateur = ok ? valeur : 0;
        }
    }
}

static void LireParametres(TXmlParser &scanner)
{
    while (scanner.Scan()) {
        if (scanner.CurPartType == TPartType::ptStartTag && scanner.EstNom(CleParametresTexte)) {
            LireParametresBaseTexte(scanner);
        } else if (scanner.CurPartType == TPartType::ptContent) {
            if (QString *reglage = ReglageDeCle(scanner))
                *reglage = TexteCourant(scanner);
            else if (bool *option = OptionDeCle(scanner))
                *option = TexteCourant(scanner).toInt() != 0;  // not an integer: off
            else if (scanner.EstNom(CleCopiesSimultanees))
                CopiesSimultanees = CopiesSimultaneesLues(TexteCourant(scanner));
        }
    }
}

void LireConfiguration()
{
    if (!QFileInfo(FichierConf).isFile())
        return;
    try {
        TXmlParser scanner;
        scanner.Normalize = true;
        scanner.LoadFromFile(FichierConf);
        LireParametres(scanner);
    } catch (...) {
        // An unreadable file leaves the settings read so far; nothing is reported.
    }
}

void LireConfigurationDepuis(const QByteArray &contenu)
{
    TXmlParser scanner;
    scanner.Normalize = true;
    scanner.LoadFromBuffer(contenu);
    LireParametres(scanner);
}

void EcrireConfiguration()
{
    QByteArray contenu;
    for (const QString &ligne : LignesConfiguration())
        contenu += CodePageAnsi::DepuisUnicode(ligne) + "\r\n";

    // Written to a temporary file and renamed over the old one only when complete;
    // in place when the folder refuses the temporary file but the file can be
    // written.
    QSaveFile fichier(FichierConf);
    fichier.setDirectWriteFallback(true);
    errno = 0;
    if (!fichier.open(QIODevice::WriteOnly)) {
        SignalerEchecEcriture(DerniereErreurSysteme());
        return;
    }
    errno = 0;
    if (fichier.write(contenu) != contenu.size() || !fichier.commit())
        SignalerEchecEcriture(DerniereErreurSysteme());
}
