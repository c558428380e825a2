/*
 * Shows a read-only table with one row per TAbsentExport and exports it two ways: Copier puts
 * tab-separated text on the clipboard, and Enregistrer writes the whole table as a CSV file. Both
 * exports read the cells back through Ligne, so they give exactly what the table shows. Both start
 * with the Colonnes heading.
 */
#include "shell/ListeAbsents.h"

#include "fondations/BoiteMessage.h"
#include "shell/DialogueEnregistrement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The column order must match the fields the constructor builds for each row, because Ligne reads
// the cells back by column index.
const QStringList Colonnes{QStringLiteral("Classe"), QStringLiteral("Nom"), QStringLiteral("Prénom"),
                           QStringLiteral("Identifiant"), QStringLiteral("Situation")};

// Quotes a field only when it holds the separator, a quote or a line break, and doubles any inner
// quote. For example, a"b becomes "a""b", while Dupont is left as it is.
QString ChampCsv(const QString &champ)
{
    if (!champ.contains(u';') && !champ.contains(u'"') && !champ.contains(u'\n') && !champ.contains(u'\r'))
        return champ;
    // A copy is needed because replace changes the string in place, and champ is a const
    // reference.
    QString cite = champ;
    return u'"' + cite.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A tab or line break inside a field would split the row where it is pasted.
QString ChampCopie(QString champ)
{
    return champ.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

} // namespace

// The table gets its final row and column counts here, and the loop below gives every cell an
// item; Ligne relies on that when it reads text back.
TListeAbsents::TListeAbsents(const std::vector<TAbsentExport> &absents, QWidget *parent)
    : QDialog(parent), m_table(new QTableWidget(int(absents.size()), int(Colonnes.size()), this))
{
    setObjectName(QStringLiteral("ListeAbsents"));
    setWindowTitle(QStringLiteral("Utilisateurs absents de l'export IACA (%1)").arg(absents.size()));
    m_table->setObjectName(QStringLiteral("TableAbsents"));
    m_table->setHorizontalHeaderLabels(Colonnes);
    // With editing off, the exported text is always what the constructor put in from absents.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    for (int rangee = 0; rangee < int(absents.size()); ++rangee) {
        const TAbsentExport &absent = absents[size_t(rangee)];
        const QStringList champs{absent.Classe, absent.Nom, absent.Prenom, absent.Identifiant,
                                 absent.PlusieursLignes ? QStringLiteral("plusieurs lignes")
                                                        : QStringLiteral("absent")};
        for (int colonne = 0; colonne < champs.size(); ++colonne)
            m_table->setItem(rangee, colonne, new QTableWidgetItem(champs.at(colonne)));
    }
    m_table->resizeColumnsToContents();

    // The action is attached to the table with WidgetWithChildrenShortcut, so Ctrl+C copies only
    // while the table or one of its children has focus.
    auto *copier = new QAction(QStringLiteral("Copier"), m_table);
    copier->setShortcut(QKeySequence::Copy);
    copier->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copier, &QAction::triggered, this, &TListeAbsents::Copier);
    m_table->addAction(copier);

    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *copie = boutons->addButton(QStringLiteral("Copier"), QDialogButtonBox::ActionRole);
    copie->setObjectName(QStringLiteral("BtnCopierAbsents"));
    QPushButton *enregistrer =
        boutons->addButton(QStringLiteral("Enregistrer en CSV..."), QDialogButtonBox::ActionRole);
    enregistrer->setObjectName(QStringLiteral("BtnEnregistrerAbsents"));
    connect(copie, &QPushButton::clicked, this, &TListeAbsents::Copier);
    connect(enregistrer, &QPushButton::clicked, this, &TListeAbsents::Enregistrer);
    // The Close button emits rejected, which closes the dialog; the two ActionRole buttons do not
    // close it.
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *disposition = new QVBoxLayout(this);
    disposition->addWidget(m_table);
    disposition->addWidget(boutons);
    resize(560, 400);
}

// Assumes every cell of the row has an item, as the constructor guarantees. A missing item would
// make item() return null.
QStringList TListeAbsents::Ligne(int rangee) const
{
    QStringList champs;
    for (int colonne = 0; colonne < m_table->columnCount(); ++colonne)
        champs << m_table->item(rangee, colonne)->text();
    return champs;
}

// The selection model returns rows in the order they were picked, so they are sorted to keep table
// order. For example, picking row 3 and then row 1 gives the heading, then row 1, then row 3. With
// no selection, every row is taken.
QString TListeAbsents::TexteCopie() const
{
    QList<int> rangees;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        rangees << index.row();
    std::sort(rangees.begin(), rangees.end());
    if (rangees.isEmpty())
        for (int rangee = 0; rangee < m_table->rowCount(); ++rangee)
            rangees << rangee;
    // The heading is not passed through ChampCopie, since the Colonnes texts hold no tab or line
    // break.
    QStringList lignes{Colonnes.join(u'\t')};
    for (int rangee : rangees) {
        QStringList champs = Ligne(rangee);
        for (QString &champ : champs)
            champ = ChampCopie(champ);
        lignes << champs.join(u'\t');
    }
    // The trailing newline ends the last row too, so pasting below existing data starts on a fresh
    // line.
    return lignes.join(u'\n') + u'\n';
}

// Unlike TexteCopie, this ignores the selection and always writes every row.
QString TListeAbsents::TexteCsv() const
{
    QStringList lignes{Colonnes.join(u';')};
    for (int rangee = 0; rangee < m_table->rowCount(); ++rangee) {
        QStringList champs = Ligne(rangee);
        for (QString &champ : champs)
            champ = ChampCsv(champ);
        lignes << champs.join(u';');
    }
    // Lines end with CRLF, the last one included.
    return lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TListeAbsents::Copier()
{
    QApplication::clipboard()->setText(TexteCopie());
}

void TListeAbsents::Enregistrer()
{
    TDialogueEnregistrement dialogue(this);
    dialogue.Titre = QStringLiteral("Enregistrer la liste des absents");
    dialogue.Filtre = QStringLiteral("Fichier CSV (*.csv)|*.csv");
    dialogue.FichierPropose = QStringLiteral("absents-export-iaca.csv");
    const QString fichier = dialogue.Executer();
    // An empty name means the dialog was cancelled, so nothing is written.
    if (fichier.isEmpty())
        return;
    // Written whole or not at all; UTF-8 with its mark, as spreadsheets read it.
    QSaveFile sortie(fichier);
    const QByteArray octets = QByteArray("\xEF\xBB\xBF") + TexteCsv().toUtf8();
    // A short write counts as a failure. commit only replaces the target file when everything
    // before it succeeded; without it, QSaveFile discards the temporary file.
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(octets) != octets.size() || !sortie.commit())
        MessageErreur(QStringLiteral("La liste n'a pas pu être enregistrée dans \"%1\" : %2")
                          .arg(fichier, sortie.errorString()));
}
