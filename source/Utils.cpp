/*
 * Free helpers with no state: separated-line fields, where ExtraireChamp strips quotes through
 * OterGuillemets; ASCII case folding, which ContientTexte builds on; and system error texts, where
 * MessageErreurSystemeFrancais falls back to MessageErreurSysteme, which reads DescriptionSysteme
 * per platform.
 */
#include "source/Utils.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include "source/MessageSystemeWindows.h"

#include <windows.h>
#endif

QChar CodeSeparateur(int index)
{
    switch (index) {
    case 1:
        return QLatin1Char(',');
    case 2:
        return QLatin1Char('\t');
    default:
        return QLatin1Char(';');
    }
}

QString PremierMot(const QString &texte)
{
    // Only U+0020 splits: "Jean Paul" gives "Jean", a tab is no break, and " Jean" gives an empty
    // text.
    const qsizetype blanc = texte.indexOf(QLatin1Char(' '));
    return blanc < 0 ? texte : texte.left(blanc);
}

QString BaliseEntier(const QString &nom, qint64 valeur)
{
    // BaliseEntier("Age", 42) gives "<Age>42</Age>".
    return BaliseTexte(nom, QString::number(valeur));
}

QString BaliseTexte(const QString &nom, const QString &valeur)
{
    return QLatin1Char('<') + nom + QLatin1Char('>') + valeur + QLatin1String("</") + nom + QLatin1Char('>');
}

static QString DescriptionSysteme(int code)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(PremiereLigneMessageSysteme(static_cast<unsigned long>(code)));
#else
    // strerror answers "Unknown error N" for codes it does not know: that is no description.
    const QString texte = QString::fromLocal8Bit(std::strerror(code));
    // An unknown code would otherwise read as a description, so it is turned into an empty text.
    if (texte.startsWith(QLatin1String("Unknown error")))
        return QString();
    return texte;
#endif
}

QString MessageErreurSysteme(int code)
{
    // Length capped at 255 as on Windows, then cut at a NUL and at the first CR LF pair.
    QString texte = DescriptionSysteme(code).left(255);
    const qsizetype zero = texte.indexOf(QChar(0));
    if (zero >= 0)
        texte.truncate(zero);
    const qsizetype finLigne = texte.indexOf(QLatin1String("\r\n"));
    return finLigne < 0 ? texte : texte.left(finLigne);
}

#ifndef Q_OS_WIN
// The codes an administrator meets with a settings file, a base, an export or a
// journal, in the wording of the C library's French catalogue.
static const char *DescriptionFrancaise(int code)
{
    switch (code) {
    case EPERM: return "Opération non permise";
    case ENOENT: return "Aucun fichier ou dossier de ce type";
    case EIO: return "Erreur d'entrée/sortie";
    case EBADF: return "Mauvais descripteur de fichier";
    case ENOMEM: return "Impossible d'allouer de la mémoire";
    case EACCES: return "Permission non accordée";
    case EBUSY: return "Périphérique ou ressource occupé";
    case EEXIST: return "Le fichier existe";
    case EXDEV: return "Lien croisé de périphérique invalide";
    case ENODEV: return "Aucun périphérique de ce type";
    case ENOTDIR: return "N'est pas un dossier";
    case EISDIR: return "Est un dossier";
    case EINVAL: return "Argument invalide";
    case ENFILE: return "Trop de fichiers ouverts dans le système";
    case EMFILE: return "Trop de fichiers ouverts";
    case ETXTBSY: return "Fichier texte occupé";
    case EFBIG: return "Fichier trop gros";
    case ENOSPC: return "Aucun espace disponible sur le périphérique";
    case EROFS: return "Système de fichiers accessible en lecture seulement";
    case EMLINK: return "Trop de liens";
    case ENAMETOOLONG: return "Nom de fichier trop long";
    case ENOTEMPTY: return "Dossier non vide";
    case ELOOP: return "Trop de niveaux de liens symboliques";
    case EDQUOT: return "Quota de disque dépassé";
    case ESTALE: return "Descripteur de fichier NFS obsolète";
    case ETIMEDOUT: return "Connexion terminée par expiration du délai d'attente";
    case EHOSTDOWN: return "L'hôte est désactivé";
    case ENOTCONN: return "Le point d'extrémité de transport n'est pas connecté";
    // nullptr sends the caller to the system's description.
    default: return nullptr;
    }
}
#endif

QString MessageErreurSystemeFrancais(int code)
{
#ifndef Q_OS_WIN
    // Outside Windows the table is tried first; codes not in it, and every code on Windows, go to
    // the system's text.
    if (const char *texte = DescriptionFrancaise(code))
        return QString::fromUtf8(texte);
#endif
    const QString texte = MessageErreurSysteme(code);
    // An unknown code 9999 gives "erreur 9999 du système".
    return texte.isEmpty() ? QStringLiteral("erreur %1 du système").arg(code) : texte;
}

int DerniereErreurSysteme()
{
#ifdef Q_OS_WIN
    const int code = int(GetLastError());
#else
    const int code = errno;
#endif
    // A zero code means nothing was set; EIO keeps a failure from being reported as no error.
    return code != 0 ? code : EIO;
}

QString TexteEchecEcriture(const QString &fichier, int code)
{
    // Through uint a negative code shows its 32-bit form: -1 gives "FFFFFFFF", 5 gives "00000005".
    const QString codeHexa = QString::number(uint(code), 16).toUpper().rightJustified(8, QLatin1Char('0'));
    return QStringLiteral("Impossible d'écrire le fichier : \n%1\n%2 (Code : 0x%3)")
        .arg(fichier, MessageErreurSysteme(code), codeHexa);
}

int NombreChamps(const QString &ligne, QChar separateur)
{
    if (ligne.isEmpty())
        return 0;
    // Quoted separators count too: "a;b;" gives 3, the last field empty.
    return int(ligne.count(separateur)) + 1;
}

int NombreChampsPointVirgule(const QString &ligne)
{
    return NombreChamps(ligne, QLatin1Char(';'));
}

QString OterGuillemets(const QString &texte)
{
    if (texte.isEmpty())
        return texte;
    const QChar guillemet = QLatin1Char('"');
    QString reste = texte;
    // A lone quote starts and ends with a quote and becomes empty; "x" gives x.
    if (reste.startsWith(guillemet) && reste.endsWith(guillemet))
        reste = reste.size() == 1 ? QString() : reste.mid(1, reste.size() - 2);
    // Most fields hold no quote at all: no character by character copy for them
    // (a field can be megabytes long in a damaged export).
    if (!reste.contains(guillemet))
        return reste;
    QString resultat;
    resultat.reserve(reste.size());
    // The first quote of each pair is kept and the second skipped: a""b gives a"b; a single quote
    // stays.
    for (qsizetype i = 0; i < reste.size(); ++i) {
        resultat += reste[i];
        if (reste[i] == guillemet && i + 1 < reste.size() && reste[i + 1] == guillemet)
            ++i;
    }
    return resultat;
}

QString ExtraireChamp(const QString &ligne, QChar separateur, int numero)
{
    qsizetype debut = 0;
    // Tested before numero, so a line without separator is returned whole even for N = 0 or 7.
    if (ligne.indexOf(separateur) < 0)
        return OterGuillemets(ligne);
    if (numero <= 0)
        return QString();
    // Find the separator that precedes field N (the line's start for N = 1).
    for (int n = 1; n < numero; ++n) {
        const qsizetype position = ligne.indexOf(separateur, debut);
        if (position < 0)
            return QString();
        debut = position + 1;
    }
    qsizetype fin = ligne.indexOf(separateur, debut);
    // The last field runs to the end of the line.
    if (fin < 0)
        fin = ligne.size();
    return OterGuillemets(ligne.mid(debut, fin - debut));
}

QString ExtraireChampPointVirgule(const QString &ligne, int numero)
{
    return ExtraireChamp(ligne, QLatin1Char(';'), numero);
}

QString MajusculesAscii(const QString &texte)
{
    // A text with nothing to change is shared, not copied (dates, class names).
    const auto minuscule = [](QChar c) { return c.unicode() >= u'a' && c.unicode() <= u'z'; };
    // Scanning for the first lowercase letter lets an all-capitals text be returned as is, sharing
    // its data, and starts the copy there.
    const qsizetype premiere = std::find_if(texte.cbegin(), texte.cend(), minuscule) - texte.cbegin();
    if (premiere == texte.size())
        return texte;
    QString resultat = texte;
    QChar *c = resultat.data();
    for (qsizetype i = premiere; i < resultat.size(); ++i) {
        const char16_t u = c[i].unicode();
        if (u >= u'a' && u <= u'z')
            c[i] = QChar(char16_t(u - (u'a' - u'A')));
    }
    return resultat;
}

int ContientTexte(const QString &cherche, const QString &texte)
{
    if (cherche.isEmpty() || texte.isEmpty())
        return 0;
    // The +1 turns indexOf's -1 into 0 and its 0-based index into a position from 1: "bc" in "Abc"
    // gives 2.
    return int(MajusculesAscii(texte).indexOf(MajusculesAscii(cherche))) + 1;
}

QChar SeparateurChemin()
{
    return QDir::separator();
}
