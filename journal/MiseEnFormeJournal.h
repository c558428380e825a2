#pragma once
// The journal's lines with the styler's formats over them, and the journal as the
// file "Enregistrer le journal..." writes: the same for the journal pane and for
// the batch, which keeps its lines in a document of its own.

#include "journal/JournalEnregistre.h"

#include <QList>
#include <QString>

class QTextDocument;

// The document's lines with the formats its styler gave them.
QList<TLigneMiseEnForme> LignesMisesEnForme(const QTextDocument &document);

// Whether a journal saved under that name is a web page (.html, .htm); otherwise text.
bool EstPageWeb(const QString &fichier);

// The file's content for the journal held in document: a web page that keeps the
// styler's colours, or plain text, by the file's name.
QString ContenuJournal(const QString &fichier, const TEnTeteJournal &entete, const QTextDocument &document,
                       const TRegistreNonCopies &registre);
// The same for a journal kept as plain lines: formatted by the styler, as the pane
// formats them, only for a web page.
QString ContenuJournal(const QString &fichier, const TEnTeteJournal &entete, const QStringList &lignes,
                       const TRegistreNonCopies &registre);
