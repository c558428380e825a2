#pragma once
// The main window's save dialog (SaveDialog1), used to save the journal. The
// caller sets the title, the filter and the proposed file before each use. Answers
// planned in ReponsesPrevues() are taken without a dialog.

#include "shell/ReponsesDialogue.h"

#include <QObject>
#include <QString>

class QWidget;

class TDialogueEnregistrement : public QObject
{
    Q_OBJECT
public:
    explicit TDialogueEnregistrement(QWidget *parent = nullptr);

    QString Titre;
    // "Description|patterns|Description|patterns...", as for the open dialog.
    QString Filtre;
    // Full path of the file proposed.
    QString FichierPropose;

    // Runs the dialog: the chosen file's full path (with the extension of the
    // chosen filter when none was typed), or an empty text when cancelled.
    QString Executer();

    // Answers planned for every save dialog; each request kept is
    // {Titre, Filtre, FichierPropose}.
    static TReponsesDialogue &ReponsesPrevues();
};
