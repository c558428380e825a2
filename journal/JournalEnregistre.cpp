/*
 * Turns a session's journal lines, with a header and a register of items that were not copied,
 * into the content of a saved file: plain text, or a web page when the file name ends in .html or
 * .htm. TRegistreNonCopies collects the entries that were not copied, grouped under the element
 * set by the latest DebuterElement, up to Maximum kept entries. ResumerJournal scans the lines for
 * separator lines and counts items, warnings and errors. The web page puts that summary first and
 * links each item with problems to an anchor on its separator line.
 */
#include "journal/JournalEnregistre.h"

#include "journal/ValeursJournal.h"

#include <QFileInfo>

#include <QSet>

#include <algorithm>

// What is registered is shown as a journal line shows it: each entry is one line
// of the text file.
void TRegistreNonCopies::DebuterElement(const QString &element)
{
    // Entries added from now on go under this element until the next call.
    m_elementCourant = ValeurJournal(element, TSorteValeur::Ligne);
}

void TRegistreNonCopies::Ajouter(const TEntreeNonCopiee &entree)
{
    // The cap counts kept entries, not groups; each entry past it is only counted, and LigneOmis
    // reports that count.
    if (m_gardes >= Maximum) {
        ++m_omis;
        return;
    }
    // A group starts only when the element differs from the last group's, so elements A, B, then A
    // again give three groups.
    if (m_groupes.empty() || m_groupes.back().Element != m_elementCourant)
        m_groupes.push_back(TGroupe{m_elementCourant, {}});
    m_groupes.back().Entrees.push_back(TEntreeNonCopiee{ValeurJournal(entree.Chemin, TSorteValeur::Ligne),
                                                        ValeurJournal(entree.Genre, TSorteValeur::Ligne),
                                                        ValeurJournal(entree.Raison, TSorteValeur::Ligne)});
    ++m_gardes;
}

namespace {

// Used both as a line of the text file and as a heading of the web page.
const QString TitreSection = QStringLiteral("Éléments non copiés");

QStringList LignesEnTete(const TEnTeteJournal &entete)
{
    // The web page takes the first of these lines as its title and heading, and the rest as one
    // paragraph.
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
QString Style(const TFormatJournal &format)
{
    QStringList regles;
    // Only the attributes the format sets become rules; an empty result leaves the stretch without
    // a span.
    if (format.Couleur != Aucune)
        regles << QStringLiteral("color:") + NomCouleur(format.Couleur);
    if (format.Fond != Aucune)
        regles << QStringLiteral("background:") + NomCouleur(format.Fond);
    if (format.Gras)
        regles << QStringLiteral("font-weight:bold");
    if (format.Italique)
        regles << QStringLiteral("font-style:italic");
    if (format.Souligne)
        regles << QStringLiteral("text-decoration:underline");
    return regles.join(u';');
}

// A line of the pane in HTML, a span per stretch of one look.
QString LigneHtml(const TLigneMiseEnForme &ligne)
{
    QString html;
    for (const TMorceauJournal &morceau : MorceauxDeLigne(ligne.Texte.size(), ligne.Formats)) {
        // Each stretch is sliced from the raw text before escaping, because escaping changes
        // lengths and the offsets refer to the raw text.
        const QString texte = Html(ligne.Texte.mid(morceau.Debut, morceau.Fin - morceau.Debut));
        const QString style = morceau.Format ? Style(*morceau.Format) : QString();
        html += style.isEmpty() ? texte : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, texte);
    }
    return html;
}

bool EstSeparateur(const QString &ligne, char16_t caractere)
{
    // Only a line of exactly 100 copies of the character counts; 99 dashes, or 100 characters with
    // one other among them, do not.
    return ligne.size() == 100 && ligne.count(QChar(caractere)) == 100;
}

QString AncreLigne(int ligne)
{
    // Line index 7 gives the id "ligne-7", indices counting from 0 as in the line list.
    return QStringLiteral("ligne-%1").arg(ligne);
}

// The summary at the top of the web page: the counts, then a link to each item
// that had a warning or an error.
QString ResumeHtml(const TResumeJournal &resume)
{
    QString html = QStringLiteral("<h2>Résumé</h2>\n<p>%1 élément(s), %2 avertissement(s), %3 erreur(s)</p>\n")
                       .arg(resume.Elements)
                       .arg(resume.Avertissements)
                       .arg(resume.Erreurs);
    if (resume.AvecProblemes.empty())
        return html;
    html += QStringLiteral("<ul>\n");
    for (const TResumeJournal::TElement &element : resume.AvecProblemes)
        html += QStringLiteral("<li><a href=\"#%1\">%2</a> : %3 avertissement(s), %4 erreur(s)</li>\n")
                    .arg(AncreLigne(element.Ligne), Html(element.Titre))
                    .arg(element.Avertissements)
                    .arg(element.Erreurs);
    return html + QStringLiteral("</ul>\n");
}

} // namespace

TResumeJournal ResumerJournal(const QStringList &lignes)
{
    static const QString Info = QStringLiteral("[INFO] ");
    TResumeJournal resume;
    TResumeJournal::TElement courant;
    bool dansUnElement = false;
    // Closes the current item, keeping it in the summary only when it had a warning or an error.
    const auto clore = [&] {
        if (dansUnElement && (courant.Avertissements > 0 || courant.Erreurs > 0))
            resume.AvecProblemes.push_back(courant);
        dansUnElement = false;
    };
    for (int i = 0; i < lignes.size(); ++i) {
        const QString &ligne = lignes.at(i);
        // Both kinds of separator end the current item, but only a dash line starts a new one:
        // lines after a "#" line count towards the totals and belong to no item.
        if (EstSeparateur(ligne, u'-') || EstSeparateur(ligne, u'#')) {
            clore();
            if (ligne.front() == u'-') {
                ++resume.Elements;
                // The item's title is the line after the separator, "[INFO] Classe 3B" giving
                // "Classe 3B"; a separator on the last line gives an empty title.
                const QString titre = i + 1 < lignes.size() ? lignes.at(i + 1) : QString();
                courant = TResumeJournal::TElement{i, titre.startsWith(Info) ? titre.mid(Info.size()) : titre, 0, 0};
                dansUnElement = true;
            }
            continue;
        }
        const bool avertissement = ligne.startsWith(QLatin1String("[WARNING] "));
        const bool erreur = ligne.startsWith(QLatin1String("[ERROR] "));
        // Each bool adds 0 or 1, so a line counts at most once in each total.
        resume.Avertissements += avertissement;
        resume.Erreurs += erreur;
        if (dansUnElement) {
            courant.Avertissements += avertissement;
            courant.Erreurs += erreur;
        }
    }
    // The last item has no separator after it and is closed here.
    clore();
    return resume;
}

QString JournalEnTexte(const TEnTeteJournal &entete, const QStringList &lignes, const TRegistreNonCopies &registre)
{
    QStringList texte = LignesEnTete(entete);
    texte << QString() << lignes << QString() << TitreSection;
    // "(aucun)" only when nothing was kept and nothing omitted; with only omitted entries, the
    // omitted line alone follows the title.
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
    // Header lines after the first are joined by <br>; the last one closes the paragraph.
    for (int i = 1; i < tete.size(); ++i)
        html += Html(tete.at(i)) + (i + 1 < tete.size() ? QStringLiteral("<br>\n") : QStringLiteral("</p>\n"));
    QStringList textes;
    textes.reserve(lignes.size());
    for (const TLigneMiseEnForme &ligne : lignes)
        textes << ligne.Texte;
    // The summary is taken from the plain texts, so it matches what the text file would give for
    // the same lines.
    const TResumeJournal resume = ResumerJournal(textes);
    html += ResumeHtml(resume);
    // The lines the summary links to carry an anchor.
    QSet<int> ancres;
    for (const TResumeJournal::TElement &element : resume.AvecProblemes)
        ancres.insert(element.Ligne);
    html += QStringLiteral("<pre>");
    // The anchor goes before the separator line whose index the summary recorded, since both count
    // positions in the same list.
    for (int i = 0; i < lignes.size(); ++i)
        html += (ancres.contains(i) ? QStringLiteral("<span id=\"%1\"></span>").arg(AncreLigne(i)) : QString()) +
                LigneHtml(lignes.at(i)) + u'\n';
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

QList<TLigneMiseEnForme> LignesMisesEnForme(const QStringList &lignes)
{
    QList<TLigneMiseEnForme> resultat;
    resultat.reserve(lignes.size());
    // Each line keeps its text beside its formats, so LigneHtml can slice the text by the formats'
    // offsets.
    for (const QString &ligne : lignes)
        resultat.append({ligne, AnalyseJournal().Formater(ligne)});
    return resultat;
}

bool EstPageWeb(const QString &fichier)
{
    // The suffix is lowercased, so "Journal.HTML" also gives a web page; any other suffix, or
    // none, gives text.
    const QString suffixe = QFileInfo(fichier).suffix().toLower();
    return suffixe == QLatin1String("html") || suffixe == QLatin1String("htm");
}

QString ContenuJournal(const QString &fichier, const TEnTeteJournal &entete, const QStringList &lignes,
                       const TRegistreNonCopies &registre)
{
    return EstPageWeb(fichier) ? JournalEnHtml(entete, LignesMisesEnForme(lignes), registre)
                               : JournalEnTexte(entete, lignes, registre);
}
