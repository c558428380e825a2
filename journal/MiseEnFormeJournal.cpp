#include "journal/MiseEnFormeJournal.h"

#include "journal/advVemraLog.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

QList<TLigneMiseEnForme> LignesMisesEnForme(const QTextDocument &document)
{
    QList<TLigneMiseEnForme> lignes;
    for (QTextBlock bloc = document.begin(); bloc.isValid(); bloc = bloc.next())
        lignes.append(TLigneMiseEnForme{bloc.text(),
                                        bloc.layout() ? bloc.layout()->formats() : QList<QTextLayout::FormatRange>()});
    return lignes;
}

bool EstPageWeb(const QString &fichier)
{
    const QString suffixe = QFileInfo(fichier).suffix().toLower();
    return suffixe == QLatin1String("html") || suffixe == QLatin1String("htm");
}

QString ContenuJournal(const QString &fichier, const TEnTeteJournal &entete, const QTextDocument &document,
                       const TRegistreNonCopies &registre)
{
    return EstPageWeb(fichier) ? JournalEnHtml(entete, LignesMisesEnForme(document), registre)
                               : JournalEnTexte(entete, document.toPlainText().split(u'\n'), registre);
}

QString ContenuJournal(const QString &fichier, const TEnTeteJournal &entete, const QStringList &lignes,
                       const TRegistreNonCopies &registre)
{
    if (!EstPageWeb(fichier))
        return JournalEnTexte(entete, lignes, registre);
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    TAdvVemraLogMemoStyler styler;
    styler.setDocument(&document);
    document.setPlainText(lignes.join(u'\n'));
    // A document without layout tells its styler nothing: every line is formatted
    // here, each after the lines before it.
    styler.rehighlight();
    return ContenuJournal(fichier, entete, document, registre);
}
