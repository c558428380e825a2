#pragma once
// The main window's settings page: filled from the settings, applied to them and
// to the configuration file, and its two file pickers. Its layout is in
// resources/PageConfiguration.ui.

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
    // The page's texts, separator, field numbers and options to the settings,
    // then to the configuration file.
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

signals:
    // A click on BtnFichier, BtnBaseVemra, BtnAppliquer.
    void FichierDemande();
    void BaseVemraDemandee();
    void AppliquerDemande();

private:
    // Runs the open dialog with that title, default extension and filter; a file
    // chosen goes to the text box and to the setting.
    bool Choisir(QLineEdit *texte, QString &reglage, const QString &titre, const QString &extension,
                 const QString &filtre);

    std::unique_ptr<Ui::PageConfiguration> m_ui;
    // OpenDialog1, shared by the two pickers: each keeps the folder of the last file chosen.
    TDialogueOuverture *m_dialogueOuverture = nullptr;
};
