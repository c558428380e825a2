#pragma once
// Answers given in advance to a file dialog class: while one waits, the class's
// Executer() takes it (first given, first taken) instead of showing the dialog,
// and keeps what that run asked. Tests answer the dialogs this way, as they answer
// the message boxes through InterceptionMessages.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TReponsesDialogue
{
public:
    // The next answer; an empty text stands for "Cancel".
    void Prevoir(const QString &reponse) { m_reponses.append(reponse); }
    // What each run that took an answer was asked, oldest first.
    const QList<QStringList> &Demandes() const { return m_demandes; }
    // Answers not taken yet.
    qsizetype Restantes() const { return m_reponses.size(); }
    void Vider()
    {
        m_reponses.clear();
        m_demandes.clear();
    }

    // For Executer(): the waiting answer, if any, after keeping the request.
    std::optional<QString> Prendre(const QStringList &demande)
    {
        if (m_reponses.isEmpty())
            return std::nullopt;
        m_demandes.append(demande);
        return m_reponses.takeFirst();
    }

private:
    QStringList m_reponses;
    QList<QStringList> m_demandes;
};
