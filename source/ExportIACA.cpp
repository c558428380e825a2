#include "source/ExportIACA.h"

#include "fondations/CodePageAnsi.h"
#include "fondations/Erreurs.h"
#include "source/Utils.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <utility>

namespace {

struct TMarqueOrdre
{
    QByteArray Marque;
    QStringConverter::Encoding Encodage;
};

// The byte-order mark the bytes start with, if any.
const TMarqueOrdre *MarqueOrdre(const QByteArray &octets)
{
    static const TMarqueOrdre marques[] = {{QByteArray("\xEF\xBB\xBF"), QStringConverter::Utf8},
                                           {QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
                                           {QByteArray("\xFE\xFF"), QStringConverter::Utf16BE}};
    for (const TMarqueOrdre &marque : marques)
        if (octets.startsWith(marque.Marque))
            return &marque;
    return nullptr;
}

QString Decoder(QStringConverter::Encoding encodage, const QByteArray &octets, bool *erreur = nullptr)
{
    QStringDecoder decodeur(encodage, QStringDecoder::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    if (erreur)
        *erreur = decodeur.hasError();
    return texte;
}

bool HorsAscii(const QByteArray &octets)
{
    return std::any_of(octets.cbegin(), octets.cend(), [](char c) { return uchar(c) >= 0x80; });
}

} // namespace

QString DecoderTexteExport(const QByteArray &octets)
{
    if (const TMarqueOrdre *marque = MarqueOrdre(octets))
        return Decoder(marque->Encodage, octets.sliced(marque->Marque.size()));
    // Plain ASCII reads the same either way; bytes above it that make valid UTF-8
    // are taken for it: a text in the ANSI code page seldom is.
    if (HorsAscii(octets)) {
        bool erreur = false;
        QString texte = Decoder(QStringConverter::Utf8, octets, &erreur);
        if (!erreur)
            return texte;
    }
    return CodePageAnsi::VersUnicode(octets);
}

bool EstExportCSV(const QByteArray &octets)
{
    const TMarqueOrdre *marque = MarqueOrdre(octets);
    const QByteArray tete = octets.left(TailleTeteExport);
    const QByteArray debut = tete.sliced(marque ? marque->Marque.size() : 0);
    if (marque && marque->Encodage != QStringConverter::Utf8) {
        // UTF-16: its NUL bytes are the high halves of ASCII characters.
        const QString texte = Decoder(marque->Encodage, debut);
        return !texte.startsWith(u'<') && !texte.contains(QChar(0));
    }
    return !debut.startsWith('<') && !tete.contains('\0');
}

QStringList DecouperLignes(const QString &texte)
{
    QStringList lignes;
    qsizetype debut = 0;
    const qsizetype taille = texte.size();
    for (qsizetype i = 0; i < taille; ++i) {
        const QChar c = texte[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lignes.append(texte.mid(debut, i - debut));
        if (c == QLatin1Char('\r') && i + 1 < taille && texte[i + 1] == QLatin1Char('\n'))
            ++i;
        debut = i + 1;
    }
    // The text after the last break is a line unless it is empty (final break).
    if (debut < taille)
        lignes.append(texte.mid(debut));
    return lignes;
}

QStringList LireLignesExport(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        throw ErreurTramelo(
            QStringLiteral("Impossible d'ouvrir l'export IACA \"%1\" : %2").arg(chemin, fichier.errorString()));
    const QByteArray octets = fichier.readAll();
    if (fichier.error() != QFileDevice::NoError)
        throw ErreurTramelo(
            QStringLiteral("Impossible de lire l'export IACA \"%1\" : %2").arg(chemin, fichier.errorString()));
    if (!EstExportCSV(octets))
        throw ErreurTramelo(QStringLiteral("Le fichier \"%1\" n'est pas un export CSV.").arg(chemin));
    return DecouperLignes(DecoderTexteExport(octets));
}

static char16_t MajusculeAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

bool TextesEgauxIACA(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (MajusculeAscii(a[i].unicode()) != MajusculeAscii(b[i].unicode()))
            return false;
    }
    return true;
}

// The four compared fields of a line, as the user's side holds them.
static TCleUtilisateurIACA ChampsDeLigne(const QString &ligne, QChar separateur, const TNumerosChamps &numeros)
{
    TCleUtilisateurIACA champs;
    champs.Groupe = ExtraireChamp(ligne, separateur, numeros.Groupe);
    champs.Nom = ExtraireChamp(ligne, separateur, numeros.Nom);
    champs.Prenom = PremierMot(ExtraireChamp(ligne, separateur, numeros.Prenom));
    champs.DateDeNaissance = ExtraireChamp(ligne, separateur, numeros.DateDeNaissance);
    return champs;
}

// Whether a line describes the user. The fields are compared in the order group,
// last name, first name, birth date and each is extracted only when reached: the
// extraction has no side effect, so stopping at the first difference changes nothing.
static bool LigneCorrespond(const QString &ligne, QChar separateur, const TNumerosChamps &numeros,
                            const TCleUtilisateurIACA &cle)
{
    return TextesEgauxIACA(cle.Groupe, ExtraireChamp(ligne, separateur, numeros.Groupe)) &&
           TextesEgauxIACA(cle.Nom, ExtraireChamp(ligne, separateur, numeros.Nom)) &&
           TextesEgauxIACA(cle.Prenom, PremierMot(ExtraireChamp(ligne, separateur, numeros.Prenom))) &&
           TextesEgauxIACA(cle.DateDeNaissance, ExtraireChamp(ligne, separateur, numeros.DateDeNaissance));
}

// Every line is read: a second matching line with another identifier makes the
// user ambiguous, however far down it is.
TIdentifiantIACA ChercherIdentifiantIACA(const QStringList &lignes, QChar separateur, const TNumerosChamps &numeros,
                                         const TCleUtilisateurIACA &cle)
{
    bool trouve = false;
    QString identifiant;
    for (const QString &ligne : lignes) {
        if (!LigneCorrespond(ligne, separateur, numeros, cle))
            continue;
        const QString champ = ExtraireChamp(ligne, separateur, numeros.IdentifiantIACA);
        if (!trouve) {
            trouve = true;
            identifiant = champ;
        } else if (champ != identifiant) {
            return TIdentifiantIACA{QString(), true};
        }
    }
    return TIdentifiantIACA{identifiant, false};
}

TStatutIACA StatutIACA(const TIdentifiantIACA &resultat)
{
    if (resultat.Ambigu)
        return TStatutIACA::Ambigu;
    return resultat.Identifiant.isEmpty() ? TStatutIACA::Absent : TStatutIACA::Trouve;
}

static bool MemesNumeros(const TNumerosChamps &a, const TNumerosChamps &b)
{
    return a.Groupe == b.Groupe && a.Nom == b.Nom && a.Prenom == b.Prenom && a.IdentifiantIACA == b.IdentifiantIACA &&
           a.DateDeNaissance == b.DateDeNaissance;
}

// Folding the ASCII letters makes two texts identical exactly when TextesEgauxIACA
// holds for them, so equal keys stand for matching fields.
TIndexExportIACA::TCle TIndexExportIACA::Cle(const TCleUtilisateurIACA &textes)
{
    return {MajusculesAscii(textes.Groupe), MajusculesAscii(textes.Nom), MajusculesAscii(textes.Prenom),
            MajusculesAscii(textes.DateDeNaissance)};
}

TIndexExportIACA::TIndexExportIACA(const QStringList &lignes, QChar separateur, const TNumerosChamps &numeros)
    : m_lignes(lignes), m_separateur(separateur), m_numeros(numeros)
{
    // The identifier fields are only read for a key met again, which is rare.
    m_lignesCle.reserve(lignes.size());
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        TCle cle = Cle(ChampsDeLigne(lignes[i], separateur, numeros));
        const auto trouve = m_lignesCle.find(cle);
        if (trouve == m_lignesCle.end())
            m_lignesCle.insert(std::move(cle), TLignesCle{i, false});
        else if (!trouve->Ambigu)
            trouve->Ambigu = Identifiant(i) != Identifiant(trouve->Premiere);
    }
}

QString TIndexExportIACA::Identifiant(qsizetype ligne) const
{
    return ExtraireChamp(m_lignes[ligne], m_separateur, m_numeros.IdentifiantIACA);
}

TIdentifiantIACA TIndexExportIACA::Chercher(const TCleUtilisateurIACA &cle) const
{
    const auto trouve = m_lignesCle.constFind(Cle(cle));
    if (trouve == m_lignesCle.cend())
        return TIdentifiantIACA();
    if (trouve->Ambigu)
        return TIdentifiantIACA{QString(), true};
    return TIdentifiantIACA{Identifiant(trouve->Premiere), false};
}

bool TIndexExportIACA::ConstruitAvec(QChar separateur, const TNumerosChamps &numeros) const
{
    return separateur == m_separateur && MemesNumeros(numeros, m_numeros);
}

void TBilanExport::Compter(TStatutIACA statut)
{
    ++Utilisateurs;
    switch (statut) {
    case TStatutIACA::Trouve:
        ++Trouves;
        break;
    case TStatutIACA::Absent:
        ++Absents;
        break;
    case TStatutIACA::Ambigu:
        ++Ambigus;
        break;
    }
}

bool TBilanExport::PeuTrouves() const
{
    return Utilisateurs >= 10 && 2 * Trouves < Utilisateurs;
}
