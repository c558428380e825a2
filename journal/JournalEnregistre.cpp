#include "journal/JournalEnregistre.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>

#include <algorithm>

void TRegistreNonCopies::DebuterElement(const QString &element)
{
    m_elementCourant = element;
}

void TRegistreNonCopies::Ajouter(const TEntreeNonCopiee &entree)
{
    if (m_gardes >= Maximum) {
        ++m_omis;
        return;
    }
    if (m_groupes.empty() || m_groupes.back().Element != m_elementCourant)
        m_groupes.push_back(TGroupe{m_elementCourant, {}});
    m_groupes.back().Entrees.push_back(entree);
    ++m_gardes;
}

namespace {

const QString TitreSection = QStringLiteral("Éléments non copiés");

QStringList LignesEnTete(const TEnTeteJournal &entete)
{
    return {QStringLiteral("Journal de Tramelo"), QStringLiteral("Version : ") + entete.Version,
            QStringLiteral("Enregistré le : ") + entete.Moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            QStringLiteral("Ordinateur : ") + entete.Ordinateur};
}

QString LigneOmis(const TRegistreNonCopies &registre)
{
    return QStringLiteral("... et %1 autre(s) élément(s) non copié(s), non détaillés").arg(registre.NombreOmis());
}

QString Html(const QString &texte)
{
    return texte.toHtmlEscaped();
}

// The CSS of one of the styler's formats: what the pane shows of it.
QString Style(const QTextCharFormat &format)
{
    QStringList regles;
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        regles << QStringLiteral("color:") + format.foreground().color().name();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        regles << QStringLiteral("background:") + format.background().color().name();
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::Bold)
        regles << QStringLiteral("font-weight:bold");
    if (format.hasProperty(QTextFormat::FontItalic) && format.fontItalic())
        regles << QStringLiteral("font-style:italic");
    if (format.fontUnderline())
        regles << QStringLiteral("text-decoration:underline");
    return regles.join(u';');
}

// A line of the pane in HTML: each character takes the last format that covers it,
// as the pane draws it.
QString LigneHtml(const TLigneMiseEnForme &ligne)
{
    const qsizetype taille = ligne.Texte.size();
    std::vector<int> formatDe(static_cast<size_t>(taille), -1);
    for (int i = 0; i < ligne.Formats.size(); ++i) {
        const QTextLayout::FormatRange &plage = ligne.Formats.at(i);
        const qsizetype debut = std::clamp<qsizetype>(plage.start, 0, taille);
        const qsizetype fin = std::clamp<qsizetype>(plage.start + plage.length, 0, taille);
        for (qsizetype c = debut; c < fin; ++c)
            formatDe[static_cast<size_t>(c)] = i;
    }
    QString html;
    for (qsizetype debut = 0; debut < taille;) {
        qsizetype fin = debut;
        while (fin < taille && formatDe[static_cast<size_t>(fin)] == formatDe[static_cast<size_t>(debut)])
            ++fin;
        const QString morceau = Html(ligne.Texte.mid(debut, fin - debut));
        const int format = formatDe[static_cast<size_t>(debut)];
        const QString style = format >= 0 ? Style(ligne.Formats.at(format).format) : QString();
        html += style.isEmpty() ? morceau : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, morceau);
        debut = fin;
    }
    return html;
}

} // namespace

QString JournalEnTexte(const TEnTeteJournal &entete, const QStringList &lignes, const TRegistreNonCopies &registre)
{
    QStringList texte = LignesEnTete(entete);
    texte << QString() << lignes << QString() << TitreSection;
    if (registre.Groupes().empty() && registre.NombreOmis() == 0)
        texte << QStringLiteral("(aucun)");
    for (const TRegistreNonCopies::TGroupe &groupe : registre.Groupes()) {
        texte << groupe.Element;
        for (const TEntreeNonCopiee &entree : groupe.Entrees)
            texte << QStringLiteral("    %1 | %2 | %3").arg(entree.Chemin, entree.Genre, entree.Raison);
    }
    if (registre.NombreOmis() > 0)
        texte << LigneOmis(registre);
    return texte.join(u'\n') + u'\n';
}

QString JournalEnHtml(const TEnTeteJournal &entete, const QList<TLigneMiseEnForme> &lignes,
                      const TRegistreNonCopies &registre)
{
    const QStringList tete = LignesEnTete(entete);
    QString html = QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                   Html(tete.first()) + QStringLiteral("</title>\n<style>\n"
                                                       "body{font-family:sans-serif;margin:1em}\n"
                                                       "pre{font-family:monospace;font-size:90%;margin:0}\n"
                                                       "table{border-collapse:collapse}\n"
                                                       "td,th{border:1px solid #999;padding:2px 6px;text-align:left}\n"
                                                       "</style>\n</head>\n<body>\n<h1>") +
                   Html(tete.first()) + QStringLiteral("</h1>\n<p>");
    for (int i = 1; i < tete.size(); ++i)
        html += Html(tete.at(i)) + (i + 1 < tete.size() ? QStringLiteral("<br>\n") : QStringLiteral("</p>\n"));
    html += QStringLiteral("<pre>");
    for (const TLigneMiseEnForme &ligne : lignes)
        html += LigneHtml(ligne) + u'\n';
    html += QStringLiteral("</pre>\n<h2>") + Html(TitreSection) + QStringLiteral("</h2>\n");
    if (registre.Groupes().empty() && registre.NombreOmis() == 0)
        html += QStringLiteral("<p>(aucun)</p>\n");
    for (const TRegistreNonCopies::TGroupe &groupe : registre.Groupes()) {
        html += QStringLiteral("<h3>") + Html(groupe.Element) +
                QStringLiteral("</h3>\n<table>\n<tr><th>Chemin</th><th>Genre</th><th>Raison</th></tr>\n");
        for (const TEntreeNonCopiee &entree : groupe.Entrees)
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                        .arg(Html(entree.Chemin), Html(entree.Genre), Html(entree.Raison));
        html += QStringLiteral("</table>\n");
    }
    if (registre.NombreOmis() > 0)
        html += QStringLiteral("<p>") + Html(LigneOmis(registre)) + QStringLiteral("</p>\n");
    return html + QStringLiteral("</body>\n</html>\n");
}
