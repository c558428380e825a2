#pragma once
// The main window's IACA export pane (MCSV) and the identifier lookup over its
// lines. Its layout is in resources/PanneauExportIACA.ui.

#include "accounts/TypesAppli.h"
#include "source/ExportIACA.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class PanneauExportIACA;
}

class TPanneauExportIACA : public QWidget
{
    Q_OBJECT
public:
    explicit TPanneauExportIACA(QWidget *parent = nullptr);
    ~TPanneauExportIACA() override;

    // Loads the export into the pane when the file exists; a file that exists but
    // cannot be read throws ErreurTramelo, the pane unchanged.
    void Charger(const QString &fichier);
    void Vider();
    // The lines of the pane as they stand (an empty pane has none).
    QStringList Lignes() const;
    // The user's IACA identifier from the lines as they stand, split with that
    // separator and read at those field numbers. Looked up in an index of the
    // lines, rebuilt only after they, the separator or the numbers changed.
    TIdentifiantIACA Rechercher(const TUtilisateur &utilisateur, QChar separateur,
                                const TNumerosChamps &numeros) const;
    // What the lines as they stand match of these users, by the same index.
    TBilanExport Bilan(const std::vector<PUtilisateur> &utilisateurs, QChar separateur,
                       const TNumerosChamps &numeros) const;
    // Shows that in LBilanExport.
    void MontrerBilan(const TBilanExport &bilan);
    // The first line of the pane that holds more than blanks; empty when none does.
    QString PremiereLigneDonnees() const;

signals:
    // The pane's text changed: loaded, emptied or edited.
    void TexteModifie();
    // The summary, or the button beside it, was clicked: the users not matched are
    // to be listed.
    void AbsentsDemandes();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    const TIndexExportIACA &Index(QChar separateur, const TNumerosChamps &numeros) const;

    std::unique_ptr<Ui::PanneauExportIACA> m_ui;
    // Dropped when the pane changes, rebuilt when missing or built with another
    // separator or other field numbers.
    mutable std::shared_ptr<const TIndexExportIACA> m_index;
};
