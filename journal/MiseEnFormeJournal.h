#pragma once
// The journal pane's document saved as "Enregistrer le journal..." writes it: the
// same file as for the batch's lines (journal/JournalEnregistre.h).

#include "journal/JournalEnregistre.h"

class QTextDocument;

// The file's content for the journal held in document: a web page in the journal's
// colours, or plain text, by the file's name.
QString ContenuJournal(const QString &fichier, const TEnTeteJournal &entete, const QTextDocument &document,
                       const TRegistreNonCopies &registre);
