#pragma once
// The journal as a file: a header, every line of the journal pane, and what the
// copies of this run of the program counted as not copied, with the reason, under
// the user or class it belongs to. As plain text or as a web page that keeps the
// pane's colours.

#include "journal/StyleJournal.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

// One entry a copy counted as not copied.
struct TEntreeNonCopiee
{
    QString Chemin; // full path of the source entry, as the journal shows it (ValeurJournal)
    QString Genre;  // "fichier", "dossier", "lien symbolique", "fichier spécial"
    QString Raison; // the rule, or the system's message for the error
};

// The entries not copied during this run of the program, grouped by item. Past
// Maximum entries only their number is kept, so a pathological tree cannot
// exhaust the memory.
class TRegistreNonCopies
{
public:
    static constexpr qint64 Maximum = 100000;

    struct TGroupe
    {
        QString Element; // the user or class, as the journal names it
        std::vector<TEntreeNonCopiee> Entrees;
    };

    // The item whose entries follow. Texts are kept as a journal line shows them:
    // the writers show the values they hold (ValeurJournal), and a line break or a
    // bidi control still left in one shows escaped, so that each stays one line
    // of the text file.
    void DebuterElement(const QString &element);
    void Ajouter(const TEntreeNonCopiee &entree);
    // Forgets every entry, as the journal they belong to is cleared.
    void Vider() { *this = TRegistreNonCopies(); }

    const std::vector<TGroupe> &Groupes() const { return m_groupes; }
    qint64 NombreGardes() const { return m_gardes; }
    qint64 NombreOmis() const { return m_omis; }

private:
    std::vector<TGroupe> m_groupes;
    QString m_elementCourant;
    qint64 m_gardes = 0;
    qint64 m_omis = 0;
};

// What the file's header says.
struct TEnTeteJournal
{
    QString Version;
    QDateTime Moment;
    QString Ordinateur;
};

// One line of the pane with the styler's formats over it.
struct TLigneMiseEnForme
{
    QString Texte;
    std::vector<TPlageFormat> Formats;
};

// What the web page's summary tells of a journal. An item runs from its item
// separator (100 "-") to the next separator line; its title is the line after the
// separator without its "[INFO] " tag.
struct TResumeJournal
{
    struct TElement
    {
        int Ligne = 0; // of its separator, from 0
        QString Titre;
        int Avertissements = 0;
        int Erreurs = 0;
    };
    int Elements = 0;
    int Avertissements = 0;              // "[WARNING] " lines, in items or not
    int Erreurs = 0;                     // "[ERROR] " lines
    std::vector<TElement> AvecProblemes; // the items with a warning or an error, in order
};
TResumeJournal ResumerJournal(const QStringList &lignes);

QString JournalEnTexte(const TEnTeteJournal &entete, const QStringList &lignes, const TRegistreNonCopies &registre);
QString JournalEnHtml(const TEnTeteJournal &entete, const QList<TLigneMiseEnForme> &lignes,
                      const TRegistreNonCopies &registre);

// The lines with the journal's formats over them, as the pane draws them.
QList<TLigneMiseEnForme> LignesMisesEnForme(const QStringList &lignes);

// Whether a journal saved under that name is a web page (.html, .htm); otherwise text.
bool EstPageWeb(const QString &fichier);

// The file's content for a journal of those lines: a web page in the journal's
// colours, or plain text, by the file's name.
QString ContenuJournal(const QString &fichier, const TEnTeteJournal &entete, const QStringList &lignes,
                       const TRegistreNonCopies &registre);
