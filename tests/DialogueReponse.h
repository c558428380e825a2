#pragma once
// The file dialogs for tests. The open dialog: no window, answers from a queue,
// and keeps what each picker asked of it.

#include "shell/DialogueEnregistrement.h"
#include "shell/DialogueOuverture.h"

#include <QStringList>

class TDialogueReponse : public TDialogueOuverture
{
public:
    using TDialogueOuverture::TDialogueOuverture;

    // Next answers, first first; an empty text stands for "Cancel".
    QStringList Reponses;
    // Title, default extension and filter at each run.
    QList<QStringList> Demandes;

    QString Executer() override
    {
        Demandes.append({Titre, ExtensionParDefaut, Filtre});
        return Reponses.isEmpty() ? QString() : Reponses.takeFirst();
    }
};

// A save dialog for tests: no window, answers with the file it is given, and
// counts its runs.
class TDialogueReponseEnregistrement : public TDialogueEnregistrement
{
public:
    using TDialogueEnregistrement::TDialogueEnregistrement;
    QString Reponse; // an empty text stands for "Cancel"
    int Appels = 0;
    QString Executer() override
    {
        ++Appels;
        return Reponse;
    }
};
