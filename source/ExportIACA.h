#pragma once
// The IACA user export: reading the text file into lines, and finding a user's
// IACA identifier among those lines.

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>

// Text of an export file: a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE
// (the mark itself is dropped); without one, bytes that are valid UTF-8 and hold
// multi-byte sequences are UTF-8, and any others are in the ANSI code page.
QString DecoderTexteExport(const QByteArray &octets);

// How much of the start of a file EstExportCSV looks at, in bytes.
constexpr qsizetype TailleTeteExport = 4096;

// False for a file that is no CSV export: one that starts with "<" after its
// byte-order mark (an XML document, such as the user base picked by mistake) or
// that holds a NUL byte among its first TailleTeteExport bytes (a binary file); for
// UTF-16, a NUL character among the characters of those bytes.
bool EstExportCSV(const QByteArray &octets);

// Lines of a text, split at CR LF, at a lone CR and at a lone LF. A final line
// break adds no empty line; an empty text has no line.
QStringList DecouperLignes(const QString &texte);

// The lines of an export file. A file that cannot be opened or read throws
// ErreurTramelo with the path and the system's reason; one that EstExportCSV
// refuses throws ErreurTramelo "Le fichier "..." n'est pas un export CSV.".
QStringList LireLignesExport(const QString &chemin);

// Numbers (from 1) of the five fields of an export line that the lookup reads;
// 0 stands for a selector with no entry selected.
struct TNumerosChamps
{
    int Groupe = 5;
    int Nom = 3;
    int Prenom = 2;
    int IdentifiantIACA = 1;
    int DateDeNaissance = 7;
};

// Equality of the lookup: same length and same characters once the ASCII letters
// a..z are folded to A..Z; everything else (accents, blanks) must be identical.
bool TextesEgauxIACA(const QString &a, const QString &b);

// The four texts of a user that are compared with an export line: its secondary
// group's name, last name, first name and birth date.
struct TCleUtilisateurIACA
{
    QString Groupe;
    QString Nom;
    QString Prenom;
    QString DateDeNaissance;
};

// Outcome of a lookup. Ambigu: several lines match the user and they do not all
// give the same identifier field; Identifiant is then empty, since none of them can
// be told to be the user's.
struct TIdentifiantIACA
{
    QString Identifiant;
    bool Ambigu = false;
    bool operator==(const TIdentifiantIACA &autre) const
    {
        return Identifiant == autre.Identifiant && Ambigu == autre.Ambigu;
    }
    bool operator!=(const TIdentifiantIACA &autre) const { return !(*this == autre); }
};

// What a lookup says of a user, as the copy takes it: found with an identifier;
// absent (no line, or only lines with an empty identifier field: the copy skips the
// user as not found); or found on lines that give different identifiers.
enum class TStatutIACA { Trouve, Absent, Ambigu };
TStatutIACA StatutIACA(const TIdentifiantIACA &resultat);

// What an export matches of a base's users, counted by StatutIACA as the tree's
// marks count them.
struct TBilanExport
{
    int Utilisateurs = 0;
    int Trouves = 0;
    int Absents = 0;
    int Ambigus = 0;

    void Compter(TStatutIACA statut);
    // Fewer than half of ten users or more found: the separator or the order of the
    // fields most likely does not fit the export.
    bool PeuTrouves() const;
    bool operator==(const TBilanExport &autre) const
    {
        return Utilisateurs == autre.Utilisateurs && Trouves == autre.Trouves && Absents == autre.Absents &&
               Ambigus == autre.Ambigus;
    }
};

// The identifier field of the lines whose group, last name, first word of the first
// name and birth date equal the user's (TextesEgauxIACA). Empty when no line matches,
// and also when the matching lines all have an empty identifier field. Lines that
// match with the same identifier field (compared exactly) are one answer; lines that
// match with different ones (an empty field counts as one) make the lookup ambiguous.
TIdentifiantIACA ChercherIdentifiantIACA(const QStringList &lignes, QChar separateur, const TNumerosChamps &numeros,
                                         const TCleUtilisateurIACA &cle);

// The lines of an export indexed by the four compared fields, ASCII letters folded:
// Chercher gives what ChercherIdentifiantIACA gives over the same lines, separator
// and field numbers, in one hash look-up instead of a scan. Built in one pass, which
// also finds the keys that lines give different identifiers.
class TIndexExportIACA
{
public:
    TIndexExportIACA(const QStringList &lignes, QChar separateur, const TNumerosChamps &numeros);

    TIdentifiantIACA Chercher(const TCleUtilisateurIACA &cle) const;

    // Whether the index was built with this separator and these field numbers.
    bool ConstruitAvec(QChar separateur, const TNumerosChamps &numeros) const;

private:
    struct TCle
    {
        QString groupe, nom, prenom, date;
        bool operator==(const TCle &autre) const
        {
            return groupe == autre.groupe && nom == autre.nom && prenom == autre.prenom && date == autre.date;
        }
        friend size_t qHash(const TCle &cle, size_t graine = 0)
        {
            return qHashMulti(graine, cle.groupe, cle.nom, cle.prenom, cle.date);
        }
    };
    static TCle Cle(const TCleUtilisateurIACA &textes);
    QString Identifiant(qsizetype ligne) const; // the line's identifier field

    QStringList m_lignes;
    QChar m_separateur;
    TNumerosChamps m_numeros;
    // For each key, its first line and whether a later line gives another identifier.
    struct TLignesCle
    {
        qsizetype Premiere = 0;
        bool Ambigu = false;
    };
    QHash<TCle, TLignesCle> m_lignesCle;
};
