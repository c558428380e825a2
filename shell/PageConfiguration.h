#pragma once
// The main window's settings page: filled from the settings, applied to them and
// to the configuration file, and its two file pickers. Its layout is in
// resources/PageConfiguration.ui.

#include "config/Reglages.h"
#include "source/ExportIACA.h"

#include <QWidget>

#include <memory>

class QLineEdit;
class TDialogueOuverture;

namespace Ui {
class PageConfiguration;
}

class TPageConfiguration : public QWidget
{
    Q_OBJECT
public:
    explicit TPageConfiguration(QWidget *parent = nullptr);
    ~TPageConfiguration() override;

    // Shows the settings, with the presets offered by the two path combos.
    void Remplir();
    // The settings as the page shows them: its texts, separator, field numbers
    // and options over the settings in force.
    TReglages ReglagesDeLaPage() const;
    // Those settings put in force whole, then written to the configuration file.
    void Appliquer();
    // The pickers: ask for the file with the open dialog; when one is chosen it is
    // shown and becomes FichierSourceCSV (or FichierBaseUtilisateurs), and true is
    // returned so the caller loads it.
    bool ChoisirExportIACA();
    bool ChoisirBaseVemra();
    // The five field numbers as selected now (0 for a list with no entry selected).
    TNumerosChamps NumerosChamps() const;
    // The pickers and the apply button, disabled while a transfer runs.
    void ActiverCommandes(bool actives);
    // Whether applying would change a setting: a text, the separator or a copy
    // option differs from the settings in force. The field-number lists are not
    // looked at: the lookup reads them as they stand, applied or not.
    bool DiffereDesReglages() const;
    // The export's line LApercuChamps shows the five values of, as the lists and the
    // separator stand (an empty line: nothing shown).
    void ApercevoirLigne(const QString &ligne);
    // The export picker's text and setting put back as they were before a pick
    // whose file could not be loaded.
    void RetablirExportIACA(const QString &texte, const QString &reglage);
    QString TexteExportIACA() const;

signals:
    // A click on BtnFichier, BtnBaseVemra, BtnAppliquer.
    void FichierDemande();
    void BaseVemraDemandee();
    void AppliquerDemande();
    // A field-number list changed: the lookup reads the new number from now on.
    void ChampsModifies();

private:
    // Runs the open dialog with that title, default extension and filter; a file
    // chosen goes to the text box and to the setting.
    bool Choisir(QLineEdit *texte, QString &reglage, const QString &titre, const QString &extension,
                 const QString &filtre);

    void MontrerApercu();

    std::unique_ptr<Ui::PageConfiguration> m_ui;
    QString m_ligneApercu;
    // OpenDialog1, shared by the two pickers: each keeps the folder of the last file chosen.
    TDialogueOuverture *m_dialogueOuverture = nullptr;
};
