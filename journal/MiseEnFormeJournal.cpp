#include "journal/MiseEnFormeJournal.h"

#include <QTextBlock>
#include <QTextDocument>

QString ContenuJournal(const QString &fichier, const TEnTeteJournal &entete, const QTextDocument &document,
                       const TRegistreNonCopies &registre)
{
    // The text file as the document's plain text gives it; the page from each
    // line as the pane holds it.
    if (!EstPageWeb(fichier))
        return JournalEnTexte(entete, document.toPlainText().split(u'\n'), registre);
    QStringList lignes;
    lignes.reserve(document.blockCount());
    for (QTextBlock bloc = document.begin(); bloc.isValid(); bloc = bloc.next())
        lignes << bloc.text();
    return ContenuJournal(fichier, entete, lignes, registre);
}
