/*
 * Writes each journal line to a stream, either as plain UTF-8 or wrapped in ANSI SGR sequences
 * built from the journal's formats, keeps every line for saving, and collects warning and error
 * lines apart for standard error. LigneAnsi cuts the line into pieces and wraps each formatted
 * piece in its sequence and a reset; Add chooses per line between that coloured form and the plain
 * one, and calls the AvantLigne and ApresLigne hooks around the write.
 */
#include "lot/JournalTerminal.h"

namespace {

QByteArray Couleur(const char *prefixe, TCouleurJournal couleur)
{
    // Each byte of the 0xRRGGBB value becomes a decimal field: 0x3366CC with prefix "38;2;" gives
    // "38;2;51;102;204".
    return QByteArray(prefixe) + QByteArray::number((couleur >> 16) & 0xFF) + ';' +
           QByteArray::number((couleur >> 8) & 0xFF) + ';' + QByteArray::number(couleur & 0xFF);
}

QByteArray Sequence(const TFormatJournal &format)
{
    QByteArray codes;
    const auto ajouter = [&codes](const QByteArray &code) {
        if (!codes.isEmpty())
            codes += ';';
        codes += code;
    };
    if (format.Gras)
        ajouter("1");
    if (format.Italique)
        ajouter("3");
    if (format.Souligne)
        ajouter("4");
    if (format.Couleur != Aucune)
        ajouter(Couleur("38;2;", format.Couleur));
    if (format.Fond != Aucune)
        ajouter(Couleur("48;2;", format.Fond));
    // A format with no flag and no colour yields no sequence at all, so its stretch is written
    // bare and no reset follows it.
    return codes.isEmpty() ? QByteArray() : "\x1b[" + codes + 'm';
}

} // namespace

QByteArray LigneAnsi(const QString &ligne, const std::vector<TPlageFormat> &formats)
{
    QByteArray sortie;
    for (const TMorceauJournal &morceau : MorceauxDeLigne(ligne.size(), formats)) {
        const QByteArray sequence = morceau.Format ? Sequence(*morceau.Format) : QByteArray();
        // mid takes UTF-16 positions, which is why the cut is made before the conversion to UTF-8.
        sortie += sequence + ligne.mid(morceau.Debut, morceau.Fin - morceau.Debut).toUtf8();
        if (!sequence.isEmpty())
            sortie += "\x1b[0m";
    }
    return sortie;
}

TJournalTerminal::TJournalTerminal(FILE *sortie, bool couleurs) : m_sortie(sortie), m_couleurs(couleurs) {}

void TJournalTerminal::Add(const QString &ligne)
{
    m_lignes << ligne;
    const bool alerte = ligne.startsWith(QLatin1String("[WARNING]")) || ligne.startsWith(QLatin1String("[ERROR]"));
    const QByteArray simple = ligne.toUtf8();
    // A line's colours depend on that line alone.
    const QByteArray enCouleurs =
        m_couleurs || CouleursAlertes ? LigneAnsi(ligne, AnalyseJournal().Formater(ligne)) : QByteArray();
    const QByteArray &octets = m_couleurs ? enCouleurs : simple;
    if (alerte)
        Alertes << (CouleursAlertes ? enCouleurs : simple);
    if (AvantLigne)
        AvantLigne();
    std::fwrite(octets.constData(), 1, size_t(octets.size()), m_sortie);
    std::fputc('\n', m_sortie);
    // A terminal shows each line as it comes; a file or a pipe takes them in blocks.
    if (m_couleurs)
        std::fflush(m_sortie);
    if (ApresLigne)
        ApresLigne();
}
