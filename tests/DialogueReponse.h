#pragma once
// A file-open dialog for tests: no window, answers from a queue, and keeps what
// each picker asked of it.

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
