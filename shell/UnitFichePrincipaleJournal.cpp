// Main window: the journal pane and the journal saved to a file.

#include "shell/UnitFichePrincipale.h"

#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "shell/DialogueEnregistrement.h"
#include "shell/PanneauJournal.h"
#include "source/Utils.h"

#include <QDateTime>
#include <QSaveFile>

#include <cerrno>

// Passes the main window's journal calls to the journal pane, and saves the journal to a file
// picked in a save dialog; QSaveFile replaces the target only on commit, so a failed write leaves
// any earlier file as it was and shows an error box.
void TFichePrincipale::AjouterJournal(const QString &ligne)
{
    OngletJournal->Ajouter(ligne);
}

TLignesJournal &TFichePrincipale::LignesJournal()
{
    return OngletJournal->Lignes();
}

TAdvVemraLogMemoStyler *TFichePrincipale::StylerJournal() const
{
    return OngletJournal->Styler();
}

void TFichePrincipale::EnregistrerJournal1Click()
{
    SaveDialog1->Titre = QStringLiteral("Enregistrer le journal");
    SaveDialog1->Filtre = QStringLiteral("Fichier texte (*.txt)|*.txt|Page web (*.html)|*.html");
    // Quoted h and m are literal text: a save at 14:05:09 proposes a name ending "14h05m09s.txt".
    SaveDialog1->FichierPropose =
        CheminAppli + QStringLiteral("Journal Tramelo %1.txt")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss")));
    const QString fichier = SaveDialog1->Executer();
    if (!fichier.isEmpty())
        EcrireJournal(fichier);
}

bool TFichePrincipale::EcrireJournal(const QString &fichier)
{
    // The journal only is read: saving is fine while a transfer runs.
    const QByteArray octets = OngletJournal->Contenu(fichier, m_nonCopies).toUtf8();
    // Reset so that a code left by an earlier call is not read as this write's failure.
    errno = 0;
    QSaveFile sortie(fichier);
    // A short write also counts as failure.
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(octets) != octets.size() || !sortie.commit()) {
        // Read before cancelWriting, whose own calls could change it.
        const int code = DerniereErreurSysteme();
        sortie.cancelWriting();
        MessageErreur(TexteEchecEcriture(fichier, code));
        return false;
    }
    return true;
}
