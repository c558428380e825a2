/*
 * Holds the export's text in the MCSV box and answers lookups over its lines. Any change to the
 * text drops the cached index and emits TexteModifie. Rechercher and Bilan share one index, which
 * Index builds from Lignes on first use and rebuilds only when the separator or field numbers
 * differ. A left click on the summary label emits AbsentsDemandes, the same signal as the button.
 */
#include "shell/PanneauExportIACA.h"

#include "accounts/CleUtilisateurIACA.h"
#include "shell/PoliceMemo.h"

#include "ui_PanneauExportIACA.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

TPanneauExportIACA::TPanneauExportIACA(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::PanneauExportIACA>())
{
    m_ui->setupUi(this);
    m_ui->MCSV->setFont(PoliceMemo(11));
    // Loading, clearing and typing all change the document, so each one clears the index and the
    // next lookup rebuilds it from the new lines.
    connect(m_ui->MCSV->document(), &QTextDocument::contentsChanged, this, [this] {
        m_index.reset();
        emit TexteModifie();
    });
    connect(m_ui->BtnAbsents, &QPushButton::clicked, this, &TPanneauExportIACA::AbsentsDemandes);
    // A label has no clicked signal, so its mouse releases reach eventFilter instead.
    m_ui->LBilanExport->installEventFilter(this);
}

bool TPanneauExportIACA::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == m_ui->LBilanExport && evenement->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(evenement)->button() == Qt::LeftButton) {
        emit AbsentsDemandes();
        // Consumes the release so the label does nothing more with it.
        return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

TPanneauExportIACA::~TPanneauExportIACA() = default;

void TPanneauExportIACA::Charger(const QString &fichier)
{
    // A missing path or a directory returns quietly and leaves the pane as it is.
    if (!QFileInfo(fichier).isFile())
        return;
    // Read whole before the pane is touched: a read error leaves it as it was.
    const QStringList lignes = LireLignesExport(fichier);
    m_ui->MCSV->setPlainText(lignes.join(QLatin1Char('\n')));
}

void TPanneauExportIACA::Vider()
{
    m_ui->MCSV->clear();
}

QStringList TPanneauExportIACA::Lignes() const
{
    // Block by block: QTextDocument::toPlainText would turn no-break spaces into
    // blanks, and the lookup compares every character as it stands.
    QStringList lignes;
    const QTextDocument *document = m_ui->MCSV->document();
    // An empty document still holds one block, so without this test an empty pane would yield one
    // empty line instead of none.
    if (document->isEmpty())
        return lignes;
    lignes.reserve(document->blockCount());
    for (QTextBlock bloc = document->begin(); bloc.isValid(); bloc = bloc.next())
        lignes.append(bloc.text());
    return lignes;
}

const TIndexExportIACA &TPanneauExportIACA::Index(QChar separateur, const TNumerosChamps &numeros) const
{
    // For example, an index built with ';' is reused for ';' lookups, but asking with ',' builds a
    // new one and drops the old.
    if (!m_index || !m_index->ConstruitAvec(separateur, numeros))
        m_index = std::make_shared<const TIndexExportIACA>(Lignes(), separateur, numeros);
    return *m_index;
}

TIdentifiantIACA TPanneauExportIACA::Rechercher(const TUtilisateur &utilisateur, QChar separateur,
                                                const TNumerosChamps &numeros) const
{
    return Index(separateur, numeros).Chercher(CleUtilisateur(utilisateur));
}

TBilanExport TPanneauExportIACA::Bilan(const std::vector<PUtilisateur> &utilisateurs, QChar separateur,
                                       const TNumerosChamps &numeros) const
{
    return BilanExport(Index(separateur, numeros), utilisateurs);
}

void TPanneauExportIACA::MontrerBilan(const TBilanExport &bilan)
{
    m_ui->LBilanExport->setText(QStringLiteral("%1 utilisateur(s) sur %2 trouvé(s) dans l'export, %3 absent(s), "
                                               "%4 en double")
                                    .arg(bilan.Trouves)
                                    .arg(bilan.Utilisateurs)
                                    .arg(bilan.Absents)
                                    .arg(bilan.Ambigus));
}

QString TPanneauExportIACA::PremiereLigneDonnees() const
{
    // Blocks holding only blanks are skipped, and the line found is returned untrimmed.
    for (QTextBlock bloc = m_ui->MCSV->document()->begin(); bloc.isValid(); bloc = bloc.next())
        if (!bloc.text().trimmed().isEmpty())
            return bloc.text();
    return QString();
}
