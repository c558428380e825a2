#pragma once
// The program as a test runs it: its folder, where the settings file goes, is a
// temporary folder of the test's own or the one the test gives; the message boxes
// are recorded instead of shown; the settings start from their start values. What
// it replaced is put back when it goes.

#include "support/Remplacements.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace Support {

class TProgrammeTest
{
public:
    // dossier: the program's folder; empty: a new temporary folder.
    explicit TProgrammeTest(const QString &dossier = QString());
    TProgrammeTest(const TProgrammeTest &) = delete;
    TProgrammeTest &operator=(const TProgrammeTest &) = delete;

    // False when the temporary folder could not be made.
    bool Valide() const { return !m_dossier.isEmpty(); }
    const QString &Dossier() const { return m_dossier; }
    // A file of the program's folder.
    QString Chemin(const QString &nom) const { return m_dossier + u'/' + nom; }

    // "title|text" of each message shown so far, in order.
    const QStringList &Messages() const { return m_messages.Messages; }
    // Their texts alone.
    QStringList Textes() const { return m_messages.Textes(); }
    // Each box whole (kind, title, text, buttons), in order.
    const QList<TMessage> &Boites() const { return m_messages.Boites; }
    // The caption of the button the next question is answered with (without one,
    // a question gets its Escape button).
    void Repondre(const QString &bouton) { m_messages.Repondre(bouton); }

private:
    // Declared first: goes last, once nothing uses the folder.
    std::unique_ptr<QTemporaryDir> m_temporaire;
    const QString m_dossier;
    TRemplacement<QString> m_dossierProgramme;
    TMessagesRecus m_messages;
};

} // namespace Support
