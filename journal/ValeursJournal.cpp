#include "journal/ValeursJournal.h"

namespace {

constexpr QLatin1StringView Prefixe8("\\x");
constexpr QLatin1StringView Prefixe16("\\u");

bool EstSurrogat(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// A character that could end the line, reorder its text or act on a terminal.
bool CaractereAEchapper(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFDD0 || c == 0xFDD1;
}

bool BarreAEchapper(TSorteValeur sorte)
{
    return sorte == TSorteValeur::Texte || sorte == TSorteValeur::CheminPosix;
}

// True when the UTF-16 unit c, a character of its own or half of a pair, needs
// something other than itself.
bool UniteAEchapper(char16_t c, TSorteValeur sorte)
{
    return CaractereAEchapper(c) || EstSurrogat(c) || (c == u'\\' && BarreAEchapper(sorte));
}

void AjouterHexa(QString &sortie, QLatin1StringView debut, unsigned valeur, int chiffres, bool majuscules)
{
    const QString hexa = QString::number(valeur, 16).rightJustified(chiffres, u'0');
    sortie += debut;
    sortie += majuscules ? hexa.toUpper() : hexa;
}

// One character (a code point that is no surrogate) as the journal shows it.
void AjouterCaractere(QString &sortie, char32_t c, TSorteValeur sorte)
{
    if (c == u'\\' && BarreAEchapper(sorte)) {
        sortie += QLatin1String("\\\\");
    } else if (!CaractereAEchapper(c)) {
        sortie += QStringView(QChar::fromUcs4(c));
    } else if (c == u'\n') {
        sortie += QLatin1String("\\n");
    } else if (c == u'\r') {
        sortie += QLatin1String("\\r");
    } else if (c == u'\t') {
        sortie += QLatin1String("\\t");
    } else if (c < 0x80) {
        AjouterHexa(sortie, Prefixe8, c, 2, false);
    } else {
        AjouterHexa(sortie, Prefixe16, c, 4, false);
    }
}

// The length of the UTF-8 character that starts at i, or 0 when the byte there
// starts none: overlong forms, surrogates and values past U+10FFFF are no
// characters.
int LongueurUtf8(QByteArrayView octets, qsizetype i, char32_t &c)
{
    const auto octet = [&](qsizetype k) { return static_cast<unsigned char>(octets[k]); };
    const unsigned char premier = octet(i);
    int longueur = 0;
    unsigned char bas = 0x80, haut = 0xBF; // allowed range of the second byte
    if (premier < 0x80) {
        c = premier;
        return 1;
    } else if (premier >= 0xC2 && premier <= 0xDF) {
        longueur = 2;
        c = premier & 0x1F;
    } else if (premier >= 0xE0 && premier <= 0xEF) {
        longueur = 3;
        c = premier & 0x0F;
        bas = premier == 0xE0 ? 0xA0 : 0x80;
        haut = premier == 0xED ? 0x9F : 0xBF;
    } else if (premier >= 0xF0 && premier <= 0xF4) {
        longueur = 4;
        c = premier & 0x07;
        bas = premier == 0xF0 ? 0x90 : 0x80;
        haut = premier == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + longueur > octets.size())
        return 0;
    for (int k = 1; k < longueur; ++k) {
        const unsigned char suite = octet(i + k);
        if (suite < (k == 1 ? bas : 0x80) || suite > (k == 1 ? haut : 0xBF))
            return 0;
        c = (c << 6) | (suite & 0x3F);
    }
    return longueur;
}

} // namespace

QString ValeurJournal(QStringView valeur, TSorteValeur sorte)
{
    qsizetype premier = 0;
    while (premier < valeur.size() && !UniteAEchapper(valeur[premier].unicode(), sorte))
        ++premier;
    if (premier == valeur.size())
        return valeur.toString();

    QString sortie = valeur.left(premier).toString();
    for (qsizetype i = premier; i < valeur.size(); ++i) {
        const QChar c = valeur[i];
        if (c.isHighSurrogate() && i + 1 < valeur.size() && valeur[i + 1].isLowSurrogate()) {
            sortie += c;
            sortie += valeur[++i];
        } else if (c.isSurrogate()) {
            AjouterHexa(sortie, Prefixe16, c.unicode(), 4, true);
        } else {
            AjouterCaractere(sortie, c.unicode(), sorte);
        }
    }
    return sortie;
}

QString ValeurJournal(QByteArrayView octets, TSorteValeur sorte)
{
    QString sortie;
    sortie.reserve(octets.size());
    for (qsizetype i = 0; i < octets.size();) {
        char32_t c = 0;
        const int longueur = LongueurUtf8(octets, i, c);
        if (longueur == 0) {
            AjouterHexa(sortie, Prefixe8, static_cast<unsigned char>(octets[i]), 2, true);
            ++i;
        } else {
            AjouterCaractere(sortie, c, sorte);
            i += longueur;
        }
    }
    return sortie;
}
