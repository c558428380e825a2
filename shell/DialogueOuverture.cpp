#include "shell/DialogueOuverture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

TDialogueOuverture::TDialogueOuverture(QWidget *parent) : QObject(parent) {}

// A pattern that matches whatever the letter case of the names.
static QString MotifSansCasse(const QString &motif)
{
#ifndef Q_OS_WIN
    // "*.*" means every file on Windows; elsewhere it would hide the names
    // without a dot.
    if (motif == QLatin1String("*.*"))
        return QStringLiteral("*");
#endif
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // The native dialogs there match without case and take no brackets.
    return motif;
#else
    QString resultat;
    for (const QChar c : motif) {
        if (c.isLetter() && c.toUpper() != c.toLower())
            resultat += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
        else
            resultat += c;
    }
    return resultat;
#endif
}

QStringList FiltresQt(const QString &filtre)
{
    QStringList filtres;
    const QStringList parties = filtre.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parties.size(); i += 2) {
        QStringList motifs;
        for (const QString &motif : parties[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            motifs.append(MotifSansCasse(motif.trimmed()));
        filtres.append(parties[i].trimmed() + QStringLiteral(" (") + motifs.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filtres;
}

// Entry of `filtres` that the dialog reports as selected. Depending on the Qt
// version, a dialog that hides the patterns reports the description alone.
static int IndexFiltre(const QStringList &filtres, const QString &choisi)
{
    for (int i = 0; i < filtres.size(); ++i) {
        if (filtres[i] == choisi || filtres[i].startsWith(choisi + QStringLiteral(" (")))
            return i;
    }
    return 0;
}

TReponsesDialogue &TDialogueOuverture::ReponsesPrevues()
{
    static TReponsesDialogue reponses;
    return reponses;
}

QString TDialogueOuverture::Executer()
{
    if (const std::optional<QString> prevue = ReponsesPrevues().Prendre({Titre, ExtensionParDefaut, Filtre}))
        return *prevue;
    QFileDialog dialogue(qobject_cast<QWidget *>(parent()), Titre);
    dialogue.setAcceptMode(QFileDialog::AcceptOpen);
    dialogue.setFileMode(QFileDialog::ExistingFile);
    // The list shows the descriptions only, as the filter text names them.
    dialogue.setOption(QFileDialog::HideNameFilterDetails);
    QString suffixe = ExtensionParDefaut;
    if (suffixe.startsWith(QLatin1Char('.')))
        suffixe.remove(0, 1);
    dialogue.setDefaultSuffix(suffixe);
    const QStringList filtres = FiltresQt(Filtre);
    dialogue.setNameFilters(filtres);
    if (m_indexFiltre >= 0 && m_indexFiltre < filtres.size())
        dialogue.selectNameFilter(filtres[m_indexFiltre]);
    if (!m_dossier.isEmpty())
        dialogue.setDirectory(m_dossier);
    if (!m_nomFichier.isEmpty())
        dialogue.selectFile(m_nomFichier);

    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return QString();
    const QFileInfo choisi(dialogue.selectedFiles().constFirst());
    m_dossier = choisi.absolutePath();
    m_nomFichier = choisi.fileName();
    m_indexFiltre = IndexFiltre(filtres, dialogue.selectedNameFilter());
    return QDir::toNativeSeparators(choisi.absoluteFilePath());
}
