#include "journal/StyleJournal.h"

#include <QStringView>

#include <algorithm>

namespace {

bool EstChiffre(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// True when `motif` stands in `texte` at `position`.
bool CommencePar(const QString &texte, int position, const QString &motif)
{
    return !motif.isEmpty() && QStringView(texte).mid(position).startsWith(motif);
}

// A word ends at the end of the line or before a blank.
bool FinDeMot(const QString &texte, int position)
{
    return position >= texte.size() || texte.at(position).isSpace();
}

bool EstLettreAscii(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Characters that end a link: besides blanks, those an address never holds
// unescaped and that commonly stand around one.
bool FinitLien(QChar c)
{
    return c.isSpace() || c == u'"' || c == u'<' || c == u'>' || c == u'{' || c == u'}';
}

// `prefixe` (lower-case ASCII) stands at `position`, in any letter case.
bool CommenceParSansCasse(const QString &texte, int position, QLatin1StringView prefixe)
{
    if (texte.size() - position < prefixe.size())
        return false;
    for (qsizetype k = 0; k < prefixe.size(); ++k) {
        char16_t c = texte.at(position + int(k)).unicode();
        if (c >= u'A' && c <= u'Z')
            c += 32;
        if (c != char16_t(prefixe.at(k).unicode()))
            return false;
    }
    return true;
}

// Length of the link's opening at `position` (a letter): a scheme and "://",
// "mailto:" or "www."; 0 when none is there.
int DebutDeLien(const QString &texte, int position)
{
    if (CommenceParSansCasse(texte, position, QLatin1StringView("mailto:")))
        return 7;
    if (CommenceParSansCasse(texte, position, QLatin1StringView("www.")))
        return 4;
    // scheme = letter *(letter / digit / "+" / "-" / ".")
    int i = position + 1;
    while (i < texte.size() && (EstLettreAscii(texte.at(i)) || EstChiffre(texte.at(i)) || texte.at(i) == u'+' ||
                                texte.at(i) == u'-' || texte.at(i) == u'.'))
        ++i;
    return CommencePar(texte, i, QStringLiteral("://")) ? i + 3 - position : 0;
}

// End of the number that starts at `position`, or `position` when the digits
// there are not a word of their own.
int FinNombre(const QString &texte, int position)
{
    int fin = position;
    while (fin < texte.size() && EstChiffre(texte.at(fin)))
        ++fin;
    return fin > position && FinDeMot(texte, fin) ? fin : position;
}

// End of the link that starts at `position`, or `position` when none does. The
// link stops before a character that ends links or before `fin`.
int FinLien(const QString &texte, int position, QChar fin = QChar())
{
    const int debut = DebutDeLien(texte, position);
    if (debut == 0)
        return position;
    int i = position + debut;
    while (i < texte.size() && !FinitLien(texte.at(i)) && texte.at(i) != fin)
        ++i;
    // An opening with nothing after it is no address.
    return i > position + debut ? i : position;
}

} // namespace

bool operator==(const TFormatJournal &a, const TFormatJournal &b)
{
    return a.Couleur == b.Couleur && a.Fond == b.Fond && a.Gras == b.Gras && a.Italique == b.Italique &&
           a.Souligne == b.Souligne;
}

QString NomCouleur(TCouleurJournal couleur)
{
    return QLatin1Char('#') + QString::number(couleur & 0xFFFFFF, 16).rightJustified(6, u'0');
}

std::vector<TMorceauJournal> MorceauxDeLigne(qsizetype taille, const std::vector<TPlageFormat> &formats)
{
    std::vector<const TFormatJournal *> formatDe(static_cast<size_t>(taille), nullptr);
    for (const TPlageFormat &plage : formats) {
        const qsizetype debut = std::clamp<qsizetype>(plage.Debut, 0, taille);
        const qsizetype fin = std::clamp<qsizetype>(qsizetype(plage.Debut) + plage.Longueur, 0, taille);
        for (qsizetype c = debut; c < fin; ++c)
            formatDe[static_cast<size_t>(c)] = &plage.Format;
    }
    const auto memeAspect = [](const TFormatJournal *a, const TFormatJournal *b) {
        return a == b || (a && b && *a == *b);
    };
    std::vector<TMorceauJournal> morceaux;
    for (qsizetype debut = 0; debut < taille;) {
        qsizetype fin = debut + 1;
        while (fin < taille && memeAspect(formatDe[static_cast<size_t>(fin)], formatDe[static_cast<size_t>(debut)]))
            ++fin;
        morceaux.push_back({debut, fin, formatDe[static_cast<size_t>(debut)]});
        debut = fin;
    }
    return morceaux;
}

// The scan of one line: each Dessiner... draws what starts at a position and
// returns the position after it.
class TAnalyseStyle::TLigne
{
public:
    TLigne(const TAnalyseStyle &analyse, const QString &texte, std::vector<TPlageStyle> &plages)
        : a(analyse), texte(texte), plages(plages)
    {
    }

    void Analyser();

private:
    void Format(int debut, int longueur, int format)
    {
        if (longueur > 0)
            plages.push_back({debut, longueur, format});
    }
    int DessinerCommentaireLigne(int debut);
    int DessinerCommentaireBloc(int debut, int debutRecherche);
    int DessinerCrochet(int position, const TCrochet &crochet);

    const TAnalyseStyle &a;
    const QString &texte;
    std::vector<TPlageStyle> &plages;
};

int TAnalyseStyle::TLigne::DessinerCommentaireLigne(int debut)
{
    Format(debut, int(texte.size()) - debut, FormatCommentaire);
    return int(texte.size());
}

// Draws a block comment from `debut` to its closing text, looked for from
// `debutRecherche` on; without one it runs to the end of the line, no further.
int TAnalyseStyle::TLigne::DessinerCommentaireBloc(int debut, int debutRecherche)
{
    const int fermeture = int(texte.indexOf(a.m_blocFin, debutRecherche));
    if (fermeture < 0)
        return DessinerCommentaireLigne(debut);
    const int fin = fermeture + int(a.m_blocFin.size());
    Format(debut, fin - debut, FormatCommentaire);
    return fin;
}

// Draws a bracketed stretch up to its end character included, or up to the
// end of the line. A line comment inside ends it; a block comment inside
// interrupts it, and the stretch goes on after the comment's closing text.
int TAnalyseStyle::TLigne::DessinerCrochet(int position, const TCrochet &crochet)
{
    const int taille = int(texte.size());
    int debut = position;
    int i = position + 1;
    while (i < taille) {
        const QChar c = texte.at(i);
        if (c == crochet.fin) {
            ++i;
            Format(debut, i - debut, crochet.format);
            return i;
        }
        if ((a.Role(c) & DebutLien) && (i == position + 1 || texte.at(i - 1).isSpace())) {
            const int finLien = FinLien(texte, i, crochet.fin);
            if (finLien > i) {
                Format(debut, i - debut, crochet.format);
                Format(i, finLien - i, FormatLien);
                i = debut = finLien;
                continue;
            }
        }
        if (a.Role(c) & DebutCommentaire) {
            if (CommencePar(texte, i, a.m_commentaireLigne)) {
                Format(debut, i - debut, crochet.format);
                return DessinerCommentaireLigne(i);
            }
            if (a.CommenceCommentaireBloc(texte, i)) {
                Format(debut, i - debut, crochet.format);
                i = DessinerCommentaireBloc(i, i + int(a.m_blocDebut.size()));
                debut = i;
                continue;
            }
        }
        ++i;
    }
    Format(debut, taille - debut, crochet.format);
    return taille;
}

void TAnalyseStyle::TLigne::Analyser()
{
    const int taille = int(texte.size());
    int i = 0;
    while (i < taille) {
        const QChar c = texte.at(i);
        const unsigned char role = a.Role(c);
        // Most characters start nothing; a letter inside a word starts no link.
        if (role == 0 || (role == DebutLien && i > 0 && !texte.at(i - 1).isSpace())) {
            ++i;
            continue;
        }
        if (role & DebutCommentaire) {
            if (CommencePar(texte, i, a.m_commentaireLigne)) {
                DessinerCommentaireLigne(i);
                return;
            }
            if (a.CommenceCommentaireBloc(texte, i)) {
                i = DessinerCommentaireBloc(i, i + int(a.m_blocDebut.size()));
                continue;
            }
        }
        if (role & DebutCrochet) {
            i = DessinerCrochet(i, *a.CrochetEn(c));
            continue;
        }
        if ((role & (DebutMotCle | DebutChiffre | DebutLien)) && (i == 0 || texte.at(i - 1).isSpace())) {
            if (role & DebutLien) {
                const int finLien = FinLien(texte, i);
                if (finLien > i) {
                    Format(i, finLien - i, FormatLien);
                    i = finLien;
                    continue;
                }
            }
            if (role & DebutMotCle) {
                if (const TMot *mot = a.MotCleEn(texte, i)) {
                    Format(i, int(mot->mot.size()), mot->format);
                    i += int(mot->mot.size());
                    continue;
                }
            }
            const int finNombre = (role & DebutChiffre) ? FinNombre(texte, i) : i;
            if (finNombre > i) {
                Format(i, finNombre - i, FormatNombre);
                i = finNombre;
                continue;
            }
        }
        if (role & EstSymbole) {
            // A run of the same symbol is drawn at once (a line of 100 "#"),
            // unless that character may also open a comment.
            int fin = i + 1;
            if (!(role & DebutCommentaire))
                while (fin < taille && texte.at(fin) == c)
                    ++fin;
            Format(i, fin - i, a.SymboleEn(c)->format);
            i = fin;
            continue;
        }
        ++i;
    }
}

TAnalyseStyle::TAnalyseStyle(const TReglesStyle &regles)
    : m_commentaireLigne(regles.CommentaireLigne), m_blocDebut(regles.CommentaireBlocDebut),
      m_blocFin(regles.CommentaireBlocFin), m_formats{regles.Commentaire, regles.Nombre, regles.Lien}
{
    for (const TRegleStyle &element : regles.Elements) {
        const int format = int(m_formats.size());
        m_formats.push_back(element.Format);
        switch (element.Type) {
        case TTypeStyle::MotCle:
            for (const QString &mot : element.MotsCles)
                if (!mot.isEmpty())
                    m_motsCles.push_back({mot, format});
            break;
        case TTypeStyle::Crochet:
            if (!element.Debut.isNull())
                m_crochets.push_back({element.Debut, element.Fin, format});
            break;
        case TTypeStyle::Symbole:
            for (QChar c : element.Symboles)
                if (!SymboleEn(c))
                    m_symboles.push_back({c, format});
            break;
        }
    }
    // Where one keyword begins another, the longer one is tried first.
    std::stable_sort(m_motsCles.begin(), m_motsCles.end(),
                     [](const TMot &x, const TMot &y) { return x.mot.size() > y.mot.size(); });

    for (int c = 0; c < 128; ++c)
        m_rolesAscii[c] = RoleCalcule(QChar(c));
    auto noterNonAscii = [this](QChar c) {
        if (c.unicode() >= 128)
            m_rolesAutres = 1;
    };
    for (const TMot &mot : m_motsCles)
        noterNonAscii(mot.mot.at(0));
    for (const TCrochet &crochet : m_crochets)
        noterNonAscii(crochet.debut);
    for (const TSymbole &symbole : m_symboles)
        noterNonAscii(symbole.caractere);
    if (!m_commentaireLigne.isEmpty())
        noterNonAscii(m_commentaireLigne.at(0));
    if (!m_blocDebut.isEmpty())
        noterNonAscii(m_blocDebut.at(0));
}

unsigned char TAnalyseStyle::RoleCalcule(QChar c) const
{
    unsigned char role = 0;
    if ((!m_commentaireLigne.isEmpty() && m_commentaireLigne.at(0) == c) ||
        (CommentaireBlocActif() && m_blocDebut.at(0) == c))
        role |= DebutCommentaire;
    if (CrochetEn(c))
        role |= DebutCrochet;
    if (std::any_of(m_motsCles.begin(), m_motsCles.end(), [c](const TMot &mot) { return mot.mot.at(0) == c; }))
        role |= DebutMotCle;
    if (SymboleEn(c))
        role |= EstSymbole;
    if (EstChiffre(c))
        role |= DebutChiffre;
    if (EstLettreAscii(c))
        role |= DebutLien;
    return role;
}

const TAnalyseStyle::TCrochet *TAnalyseStyle::CrochetEn(QChar c) const
{
    for (const TCrochet &crochet : m_crochets)
        if (crochet.debut == c)
            return &crochet;
    return nullptr;
}

const TAnalyseStyle::TSymbole *TAnalyseStyle::SymboleEn(QChar c) const
{
    for (const TSymbole &symbole : m_symboles)
        if (symbole.caractere == c)
            return &symbole;
    return nullptr;
}

// A block comment needs both its opening and its closing text.
bool TAnalyseStyle::CommentaireBlocActif() const
{
    return !m_blocDebut.isEmpty() && !m_blocFin.isEmpty();
}

bool TAnalyseStyle::CommenceCommentaireBloc(const QString &texte, int position) const
{
    return CommentaireBlocActif() && CommencePar(texte, position, m_blocDebut);
}

const TAnalyseStyle::TMot *TAnalyseStyle::MotCleEn(const QString &texte, int position) const
{
    const QChar c = texte.at(position);
    for (const TMot &mot : m_motsCles)
        if (mot.mot.at(0) == c && CommencePar(texte, position, mot.mot) &&
            FinDeMot(texte, position + int(mot.mot.size())))
            return &mot;
    return nullptr;
}

void TAnalyseStyle::Analyser(const QString &texte, std::vector<TPlageStyle> &plages) const
{
    plages.clear();
    TLigne(*this, texte, plages).Analyser();
}

std::vector<TPlageFormat> TAnalyseStyle::Formater(const QString &texte) const
{
    std::vector<TPlageStyle> plages;
    Analyser(texte, plages);
    std::vector<TPlageFormat> formats;
    formats.reserve(plages.size());
    for (const TPlageStyle &plage : plages)
        formats.push_back({plage.Debut, plage.Longueur, m_formats[size_t(plage.Format)]});
    return formats;
}

namespace {

constexpr TCouleurJournal Blanc = 0xFFFFFF;
constexpr TCouleurJournal Noir = 0x000000;
constexpr TCouleurJournal Marine = 0x000080;
constexpr TCouleurJournal Vert = 0x008000;
constexpr TCouleurJournal Pourpre = 0x800080;
constexpr TCouleurJournal Bleu = 0x0000FF;
constexpr TCouleurJournal Rouge = 0xFF0000;
constexpr TCouleurJournal Jaune = 0xFFFF00;
constexpr TCouleurJournal Sarcelle = 0x008080;

// A level tag: one keyword drawn in bold.
TRegleStyle Balise(const QString &info, const QString &balise, TCouleurJournal couleur, TCouleurJournal fond)
{
    return {info, TTypeStyle::MotCle, {balise}, {}, {}, {}, {couleur, fond, true, false, false}};
}

TReglesStyle FaireReglesJournal()
{
    TReglesStyle regles;
    regles.CommentaireBlocDebut = QStringLiteral("{");
    regles.CommentaireBlocFin = QStringLiteral("}");
    regles.CommentaireLigne = QStringLiteral("//");
    regles.Commentaire = {Marine, Blanc, false, true, false};
    regles.Nombre = {Noir, Blanc, true, false, false};
    regles.Elements = {
        Balise(QStringLiteral("Log OK"), QStringLiteral("[OK]"), Blanc, Vert),
        Balise(QStringLiteral("Log Storage"), QStringLiteral("[STORAGE_COPY]"), Blanc, Pourpre),
        Balise(QStringLiteral("Log Info"), QStringLiteral("[INFO]"), Blanc, Bleu),
        Balise(QStringLiteral("LOG Error"), QStringLiteral("[ERROR]"), Blanc, Rouge),
        Balise(QStringLiteral("LOG Warning"), QStringLiteral("[WARNING]"), Noir, Jaune),
        {QStringLiteral("Double Quote"), TTypeStyle::Crochet, {}, QChar(34), QChar(34), {}, {Vert, Blanc, false, true, false}},
        {QStringLiteral("LOG Symbols"), TTypeStyle::Symbole, {}, {}, {}, QStringLiteral("###"), {Sarcelle, Blanc, true, false, false}},
        // A comparison's counts, after the tags of the copy's.
        Balise(QStringLiteral("Log Compare"), QStringLiteral("[COMPARE]"), Blanc, Sarcelle),
    };
    return regles;
}

} // namespace

const TReglesStyle &ReglesJournal()
{
    static const TReglesStyle regles = FaireReglesJournal();
    return regles;
}

const TAnalyseStyle &AnalyseJournal()
{
    static const TAnalyseStyle analyse(ReglesJournal());
    return analyse;
}
