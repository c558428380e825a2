#pragma once
// How the journal's styler left each character of a document, checked against
// masks of one letter per character:
//   .  plain          K  [OK]      S  [STORAGE_COPY]   I  [INFO]
//   E  [ERROR]        W  [WARNING] Q  quoted text      #  a "#"
//   C  comment        N  number    L  link

#include <QString>
#include <QStringList>

class QTextDocument;

namespace Support {

// Checks every character of every block against its mask; fails the running test
// at the first character that looks otherwise.
void VerifierApparences(QTextDocument &document, const QStringList &masques);

// `fois` times the character.
QString Repete(char caractere, int fois);

} // namespace Support
