#pragma once
// The main window's file-open dialog (OpenDialog1), shared by the settings page's
// two pickers. Each picker sets the title, default extension and filter before each
// use; the starting folder, file name and selected filter entry are those its last
// accepted use left. Answers planned in ReponsesPrevues() are taken without a dialog.

#include "shell/ReponsesDialogue.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

class TDialogueOuverture : public QObject
{
    Q_OBJECT
public:
    explicit TDialogueOuverture(QWidget *parent = nullptr);

    QString Titre;
    // With its dot, e.g. ".CSV": added to a typed file name that has no extension.
    QString ExtensionParDefaut;
    // "Description|patterns|Description|patterns...", patterns joined by ";".
    QString Filtre;

    // Runs the dialog: the chosen file's full path, or an empty text when cancelled.
    QString Executer();

    // Answers planned for every open dialog; each request kept is
    // {Titre, ExtensionParDefaut, Filtre}.
    static TReponsesDialogue &ReponsesPrevues();

private:
    QString m_dossier;
    QString m_nomFichier;
    int m_indexFiltre = 0;
};

// The name filters of QFileDialog for a filter text "Description|patterns|...".
// Off Windows and macOS each letter of a pattern becomes a bracket of both cases,
// so "*.CSV" also takes "x.csv" in dialogs that match case-sensitively, and "*.*"
// becomes "*", every file, names without a dot included (as "*.*" is on Windows).
QStringList FiltresQt(const QString &filtre);
