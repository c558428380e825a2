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
    const qsizetype blanc = texte.indexOf(QLatin1Char(' '));
    return blanc < 0 ? texte : texte.left(blanc);
}

QString BaliseEntier(const QString &nom, qint64 valeur)
{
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
    if (texte.startsWith(QLatin1String("Unknown error")))
        return QString();
    return texte;
#endif
}

QString MessageErreurSysteme(int code)
{
    QString texte = DescriptionSysteme(code).left(255);
    const qsizetype zero = texte.indexOf(QChar(0));
    if (zero >= 0)
        texte.truncate(zero);
    const qsizetype finLigne = texte.indexOf(QLatin1String("\r\n"));
    return finLigne < 0 ? texte : texte.left(finLigne);
}

int DerniereErreurSysteme()
{
#ifdef Q_OS_WIN
    const int code = int(GetLastError());
#else
    const int code = errno;
#endif
    return code != 0 ? code : EIO;
}

QString TexteEchecEcriture(const QString &fichier, int code)
{
    const QString codeHexa = QString::number(uint(code), 16).toUpper().rightJustified(8, QLatin1Char('0'));
    return QStringLiteral("Impossible d'écrire le fichier : \n%1\n%2 (Code : 0x%3)")
        .arg(fichier, MessageErreurSysteme(code), codeHexa);
}

int NombreChamps(const QString &ligne, QChar separateur)
{
    if (ligne.isEmpty())
        return 0;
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
    if (reste.startsWith(guillemet) && reste.endsWith(guillemet))
        reste = reste.size() == 1 ? QString() : reste.mid(1, reste.size() - 2);
    // Most fields hold no quote at all: no character by character copy for them
    // (a field can be megabytes long in a damaged export).
    if (!reste.contains(guillemet))
        return reste;
    QString resultat;
    resultat.reserve(reste.size());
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
    return int(MajusculesAscii(texte).indexOf(MajusculesAscii(cherche))) + 1;
}

QChar SeparateurChemin()
{
    return QDir::separator();
}
