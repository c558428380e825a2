#pragma once
// Journals for the tests: one that keeps its lines, the lines a transfer or a
// check writes, built as a test expects them, journals compared line by line, and
// each item's outcome read back from a journal, check or copy alike.

#include "journal/LignesJournal.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Support {

// A journal that keeps its lines.
class TJournalTest : public TLignesJournal
{
public:
    void Add(const QString &ligne) override { Lignes << ligne; }
    QStringList Lignes;
};

// --- Lines of a run, as the transfers write them

QString Bloc();    // 100 "#": around a run and its totals
QString Element(); // 100 "-": before each item
QString InfoUtilisateur(const QString &titre, const QString &nom, const QString &prenom, const QString &identifiant,
                        const QString &classe);
QString InfoGroupe(const QString &classe);
QString CopieDe(const QString &source, const QString &destination);
QString SourceIntrouvable(const QString &source);
QString DestinationIntrouvable(const QString &destination);
QString DestinationDUnAutre(const QString &destination);
QString NomRefuse(const QString &valeur);
QString Absent(); // the user is not in the IACA export
QString Ambigu(); // the user is in it several times

// The six report lines of a copy, from its six figures: dossiers copiés, dossiers
// non copiés, fichiers copiés, fichiers non copiés, Ko copiés, Ko non copiés.
QStringList Rapport(const QString &prefixe, const QList<qint64> &nombres);
// The same when nothing failed.
QStringList Rapport(const QString &prefixe, qint64 dossiers, qint64 fichiers, qint64 ko);
// The two lines the copy options add to a report.
QStringList RapportOptions(const QString &prefixe, qint64 dejaAJour, qint64 conserves);
// The closing line, then the counts of warnings and errors.
QStringList Conclusion(const QString &fin, int avertissements, int erreurs);

// Lines compared one by one, so that a failure names the first line that differs.
void ComparerLignes(const QStringList &obtenues, const QStringList &attendues);

// What one item's lines say, check or copy alike: its refusal, or its figures.
struct TResume
{
    QString Refus;          // the [WARNING]/[ERROR] lines a copy writes for an item it does not copy
    QList<qint64> Chiffres; // folders, files, Ko copied, entries not copied
};

// The items of a journal by the item separator, keyed by their [INFO] text after
// "Copie des données de " / "Vérification des données de " or the class's name.
QMap<QString, TResume> Resumes(const QStringList &lignes);

} // namespace Support
