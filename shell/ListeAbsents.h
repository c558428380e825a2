#pragma once
// The users the IACA export does not find, or finds on several lines, by name: a
// window opened from the export page's summary, whose rows can be copied (Ctrl+C)
// and saved as CSV.

#include <QDialog>
#include <QString>

#include <vector>

class QTableWidget;

struct TAbsentExport
{
    QString Classe, Nom, Prenom, Identifiant;
    bool PlusieursLignes = false; // found on several lines; otherwise on none
};

class TListeAbsents : public QDialog
{
    Q_OBJECT
public:
    TListeAbsents(const std::vector<TAbsentExport> &absents, QWidget *parent = nullptr);

    // The rows selected (all of them when none is), with the heading, one line each,
    // the columns separated by tabs: what a spreadsheet takes when pasted.
    QString TexteCopie() const;
    // Every row, with the heading, as CSV (";" between the fields, quoted where a
    // field holds one, a quote or a line break).
    QString TexteCsv() const;

private:
    void Copier();
    void Enregistrer();
    QStringList Ligne(int rangee) const;

    QTableWidget *m_table;
};
