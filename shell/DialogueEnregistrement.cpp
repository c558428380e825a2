/*
 * Asks for a file to save to. A planned answer is returned when one matches the request; otherwise
 * a save dialog opens. The dialog starts in the proposed file's folder with its name filled in.
 * Its filters are built from the pipe-separated filter text. The default extension comes from the
 * first filter and follows whichever filter the user selects later.
 */
#include "shell/DialogueEnregistrement.h"

#include "shell/DialogueOuverture.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

TDialogueEnregistrement::TDialogueEnregistrement(QWidget *parent) : QObject(parent) {}

namespace {

// The extension of a filter entry's first pattern, "*.html" giving "html".
QString ExtensionDuFiltre(const QString &filtre)
{
    // The extension is taken from the first "*." pattern. Example: "*.[Hh][Tt][Mm][Ll]" captures
    // "[Hh][Tt][Mm][Ll]", the brackets reduce it to "HTML", and the result is "html". With no
    // match the suffix is empty.
    const QRegularExpressionMatch trouve = QRegularExpression(QStringLiteral("\\*\\.([A-Za-z0-9\\[\\]]+)")).match(filtre);
    QString extension = trouve.hasMatch() ? trouve.captured(1) : QString();
    // Patterns written for case-blind matching: "[hH][tT]..." back to one case.
    extension.replace(QRegularExpression(QStringLiteral("\\[(.).\\]")), QStringLiteral("\\1"));
    return extension.toLower();
}

} // namespace

TReponsesDialogue &TDialogueEnregistrement::ReponsesPrevues()
{
    // One list, made on first call, is shared by every save dialog.
    static TReponsesDialogue reponses;
    return reponses;
}

QString TDialogueEnregistrement::Executer()
{
    if (const std::optional<QString> prevue = ReponsesPrevues().Prendre({Titre, Filtre, FichierPropose}))
        return *prevue;
    // When the parent is not a widget the cast gives null, and the dialog has no parent.
    QFileDialog dialogue(qobject_cast<QWidget *>(parent()), Titre);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    dialogue.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filtres = FiltresQt(Filtre);
    dialogue.setNameFilters(filtres);
    dialogue.setDirectory(QFileInfo(FichierPropose).path());
    dialogue.selectFile(QFileInfo(FichierPropose).fileName());
    if (!filtres.isEmpty())
        dialogue.setDefaultSuffix(ExtensionDuFiltre(filtres.first()));
    // The connection's context is the dialog itself, so the reference captured by the lambda never
    // outlives it.
    QObject::connect(&dialogue, &QFileDialog::filterSelected, &dialogue,
                     [&dialogue](const QString &filtre) { dialogue.setDefaultSuffix(ExtensionDuFiltre(filtre)); });
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return QString();
    return dialogue.selectedFiles().first();
}
