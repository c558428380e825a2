#pragma once
// Window tests only, header-only: the support library itself links nothing of the
// windows. The main window as a test makes it, in a program run as TProgrammeTest
// runs it: no file dialog answer left from another test, the window made once the
// replacements are in place and gone before they are put back.

#include "shell/DialogueEnregistrement.h"
#include "shell/DialogueOuverture.h"
#include "shell/UnitFicheEnCours.h"
#include "shell/UnitFichePatientez.h"
#include "shell/UnitFichePrincipale.h"
#include "support/Controles.h"
#include "support/ProgrammeTest.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace Support {

class TFenetreTest : public TProgrammeTest
{
public:
    explicit TFenetreTest(const QString &dossier = QString()) : TProgrammeTest(dossier) { OublierReponses(); }
    ~TFenetreTest()
    {
        Fermer();
        OublierReponses();
    }

    // A new main window, as at a start of the program. The one before goes first:
    // the tree's root belongs to one window at a time.
    TFichePrincipale &Demarrer()
    {
        Fermer();
        m_fiche = std::make_unique<TFichePrincipale>();
        return *m_fiche;
    }
    // The same with the progress and wait windows a transfer shows, the main
    // window shown.
    TFichePrincipale &DemarrerPourTransferts()
    {
        Demarrer();
        new TFicheEnCours(m_fiche.get());
        new TFichePatientez(m_fiche.get());
        m_fiche->show();
        return *m_fiche;
    }
    void Fermer() { m_fiche.reset(); }

    // The main window made last; a test without one ends.
    TFichePrincipale &Fiche() const
    {
        if (!m_fiche)
            qFatal("No main window: Demarrer() first");
        return *m_fiche;
    }

    // The journal pane's lines.
    QStringList Journal() const
    {
        const QString texte = Controle<QPlainTextEdit>(Fiche(), "MJournal")->toPlainText();
        return texte.isEmpty() ? QStringList() : texte.split(u'\n');
    }

private:
    static void OublierReponses()
    {
        TDialogueOuverture::ReponsesPrevues().Vider();
        TDialogueEnregistrement::ReponsesPrevues().Vider();
    }

    std::unique_ptr<TFichePrincipale> m_fiche;
};

// Runs an action every time a transfer lets window messages through, for the
// object's life.
class TPendantTransfert
{
public:
    explicit TPendantTransfert(std::function<void()> action)
    {
        QObject::connect(&m_minuterie, &QTimer::timeout, std::move(action));
        m_minuterie.start(0);
    }

private:
    QTimer m_minuterie;
};

} // namespace Support
