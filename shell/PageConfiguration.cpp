#include "shell/PageConfiguration.h"

#include "config/API_GestionFichierConf.h"
#include "config/ParametresTransfert.h"
#include "config/Variables.h"
#include "shell/DialogueOuverture.h"
#include "source/Utils.h"

#include "ui_PageConfiguration.h"

#include <QStyle>

#include <array>
#include <utility>

namespace {

const QStringList PreselectionsCheminDest = {
    QStringLiteral("E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_ID%\\Documents"),
    QStringLiteral("E:\\VemraData\\ELEVES_COLLEGE\\%SECONDARY_GROUP%\\%USER_ID%\\Documents"),
    QStringLiteral("E:\\VemraData\\ELEVES_LYCEE\\%SECONDARY_GROUP%\\%USER_ID%\\Documents"),
    QStringLiteral("E:\\VemraData\\%PRIMARY_GROUP%\\%SECONDARY_GROUP%\\%USER_LAST_NAME%_%USER_FIRST_NAME%_(%USER_ID%)\\Documents"),
    QStringLiteral("E:\\VemraData\\ELEVES_COLLEGE\\%SECONDARY_GROUP%\\%USER_LAST_NAME%_%USER_FIRST_NAME%_(%USER_ID%)\\Documents"),
    QStringLiteral("E:\\VemraData\\ELEVES_LYCEE\\%SECONDARY_GROUP%\\%USER_LAST_NAME%_%USER_FIRST_NAME%_(%USER_ID%)\\Documents"),
};

const QStringList PreselectionsCheminDestGroupes = {
    QStringLiteral("E:\\VemraData\\CLASSES\\%SECONDARY_GROUP%\\Espace d'échange"),
    QStringLiteral("E:\\VemraData\\CLASSES_COLLEGE\\%SECONDARY_GROUP%\\Espace d'échange"),
    QStringLiteral("E:\\VemraData\\CLASSES_LYCEE\\%SECONDARY_GROUP%\\Espace d'échange"),
};

// Appends the presets to a path combo and leaves its text as it was, with no entry
// selected (a text equal to a preset does not select it).
void AjouterPreselections(QComboBox *combo, const QStringList &preselections)
{
    const QString texte = combo->currentText();
    combo->addItems(preselections);
    combo->setCurrentIndex(-1);
    combo->setEditText(texte);
}

// Selects entry `index` (from 0) of a list; none when out of the list's range.
void SelectionnerEntree(QComboBox *liste, int index)
{
    liste->setCurrentIndex(index >= 0 && index < liste->count() ? index : -1);
}

// Number from 1 of the selected entry; 0 when none is selected.
int NumeroSelectionne(const QComboBox *liste)
{
    return liste->currentIndex() + 1;
}

// The text of a control as it is applied: without the characters the
// configuration file cannot hold, which the control no longer shows either.
QString TexteApplique(QLineEdit *texte)
{
    const QString enregistrable = TexteEnregistrable(texte->text());
    if (enregistrable != texte->text())
        texte->setText(enregistrable);
    return enregistrable;
}

QString TexteApplique(QComboBox *combo)
{
    const QString enregistrable = TexteEnregistrable(combo->currentText());
    if (enregistrable != combo->currentText())
        combo->setEditText(enregistrable);
    return enregistrable;
}

// The five field-number lists, in the order of OrdreChamps.
std::array<QComboBox *, 5> ListesChamps(const Ui::PageConfiguration &ui)
{
    return {ui.CBGroupe, ui.CBNom, ui.CBPrenom, ui.CBIdentifiantIACA, ui.CBDateDeNaissance};
}

} // namespace

TPageConfiguration::TPageConfiguration(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::PageConfiguration>())
{
    m_ui->setupUi(this);
    // The page's own background shows through, as without the scroll area.
    m_ui->DefilementConfiguration->viewport()->setAutoFillBackground(false);
    // The style's own save icon: a form can name theme icons only.
    m_ui->BtnAppliquer->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    m_dialogueOuverture = new TDialogueOuverture(this);
    m_dialogueOuverture->setObjectName(QStringLiteral("OpenDialog1"));

    connect(m_ui->BtnFichier, &QPushButton::clicked, this, &TPageConfiguration::FichierDemande);
    connect(m_ui->BtnBaseVemra, &QPushButton::clicked, this, &TPageConfiguration::BaseVemraDemandee);
    connect(m_ui->BtnAppliquer, &QPushButton::clicked, this, &TPageConfiguration::AppliquerDemande);
    for (QComboBox *liste : ListesChamps(*m_ui)) {
        connect(liste, &QComboBox::currentIndexChanged, this, &TPageConfiguration::MontrerApercu);
        connect(liste, &QComboBox::currentIndexChanged, this, &TPageConfiguration::ChampsModifies);
    }
    connect(m_ui->CBSeparateur, &QComboBox::currentIndexChanged, this, &TPageConfiguration::MontrerApercu);
}

TPageConfiguration::~TPageConfiguration() = default;

void TPageConfiguration::Remplir()
{
    const TReglages &reglages = Reglages;
    m_ui->EFichierSourceCSV->setText(reglages.FichierSourceCSV);
    m_ui->EFichierUsersVemraAdm->setText(reglages.FichierBaseUtilisateurs);
    m_ui->CBCheminDest->setEditText(reglages.CheminDestUtilisateurs);
    m_ui->ESourceIACA->setText(reglages.CheminSourceUtilisateurs);
    m_ui->ECheminSourceGroupes->setText(reglages.CheminSourceGroupes);
    m_ui->CBCheminDestGroupes->setEditText(reglages.CheminDestGroupes);
    m_ui->CBFichiersIdentiques->setChecked(reglages.IgnorerFichiersIdentiques);
    m_ui->CBFichiersPlusRecents->setChecked(reglages.ConserverFichiersPlusRecents);
    m_ui->CBDestinationMontee->setChecked(reglages.DestinationMontee);
    m_ui->CBComparerContenu->setChecked(reglages.ComparerContenu);
    m_ui->SEWorkers->setRange(1, TravailleursMax);
    m_ui->SEWorkers->setValue(reglages.Travailleurs);

    AjouterPreselections(m_ui->CBCheminDest, PreselectionsCheminDest);
    AjouterPreselections(m_ui->CBCheminDestGroupes, PreselectionsCheminDestGroupes);

    // An index outside the list (only from a hand-edited file) selects no entry;
    // CodeSeparateur then gives ";", the default separator.
    SelectionnerEntree(m_ui->CBSeparateur, reglages.IndexSeparateur);
    CarSeparateur = SeparateurDe(reglages);

    const TNumerosChamps numeros = NumerosChampsDe(reglages);
    const std::array<int, 5> ordre{numeros.Groupe, numeros.Nom, numeros.Prenom, numeros.IdentifiantIACA,
                                   numeros.DateDeNaissance};
    const std::array<QComboBox *, 5> listes = ListesChamps(*m_ui);
    for (int k = 0; k < 5; ++k)
        SelectionnerEntree(listes[k], ordre[k] - 1);
}

TReglages TPageConfiguration::ReglagesDeLaPage() const
{
    // The texts as they stand, but for the characters the file cannot hold: in
    // memory as in the file, so the next start reads back the same.
    TReglages reglages = Reglages;
    reglages.FichierBaseUtilisateurs = TexteApplique(m_ui->EFichierUsersVemraAdm);
    reglages.FichierSourceCSV = TexteApplique(m_ui->EFichierSourceCSV);
    reglages.CheminDestUtilisateurs = TexteApplique(m_ui->CBCheminDest);
    reglages.CheminSourceUtilisateurs = TexteApplique(m_ui->ESourceIACA);
    reglages.CheminSourceGroupes = TexteApplique(m_ui->ECheminSourceGroupes);
    reglages.CheminDestGroupes = TexteApplique(m_ui->CBCheminDestGroupes);
    reglages.IndexSeparateur = m_ui->CBSeparateur->currentIndex();
    const TNumerosChamps numeros = NumerosChamps();
    reglages.OrdreChamps = QString::asprintf("%d;%d;%d;%d;%d", numeros.Groupe, numeros.Nom, numeros.Prenom,
                                             numeros.IdentifiantIACA, numeros.DateDeNaissance);
    reglages.IgnorerFichiersIdentiques = m_ui->CBFichiersIdentiques->isChecked();
    reglages.ConserverFichiersPlusRecents = m_ui->CBFichiersPlusRecents->isChecked();
    reglages.DestinationMontee = m_ui->CBDestinationMontee->isChecked();
    reglages.ComparerContenu = m_ui->CBComparerContenu->isChecked();
    reglages.Travailleurs = m_ui->SEWorkers->value();
    return reglages;
}

void TPageConfiguration::Appliquer()
{
    Reglages = ReglagesDeLaPage();
    CarSeparateur = SeparateurDe(Reglages);
    EcrireConfiguration();
}

// The blanks before some "|" of the two filters are deliberate: the entries show
// them ("Fichier texte ", "Tous "); keep the texts as they are.
bool TPageConfiguration::ChoisirExportIACA()
{
    return Choisir(m_ui->EFichierSourceCSV, FichierSourceCSV, QStringLiteral("Ouvrir la base de données au format texte"),
                   QStringLiteral(".CSV"), QStringLiteral("Fichier CSV|*.CSV|Fichier texte |*.TXT|Tous |*.*"));
}

bool TPageConfiguration::ChoisirBaseVemra()
{
    return Choisir(m_ui->EFichierUsersVemraAdm, FichierBaseUtilisateurs,
                   QStringLiteral("Ouvrir la base de données de Vemra Administrator"), QStringLiteral(".XML"),
                   QStringLiteral("Fichier XML |*.XML|Tous les fichiers |*.*"));
}

bool TPageConfiguration::Choisir(QLineEdit *texte, QString &reglage, const QString &titre, const QString &extension,
                                 const QString &filtre)
{
    m_dialogueOuverture->Titre = titre;
    m_dialogueOuverture->ExtensionParDefaut = extension;
    m_dialogueOuverture->Filtre = filtre;
    const QString chemin = m_dialogueOuverture->Executer();
    if (chemin.isEmpty())
        return false;
    texte->setText(chemin);
    reglage = chemin;
    return true;
}

TNumerosChamps TPageConfiguration::NumerosChamps() const
{
    TNumerosChamps numeros;
    numeros.Groupe = NumeroSelectionne(m_ui->CBGroupe);
    numeros.Nom = NumeroSelectionne(m_ui->CBNom);
    numeros.Prenom = NumeroSelectionne(m_ui->CBPrenom);
    numeros.IdentifiantIACA = NumeroSelectionne(m_ui->CBIdentifiantIACA);
    numeros.DateDeNaissance = NumeroSelectionne(m_ui->CBDateDeNaissance);
    return numeros;
}

void TPageConfiguration::ActiverCommandes(bool actives)
{
    for (QPushButton *bouton : {m_ui->BtnFichier, m_ui->BtnBaseVemra, m_ui->BtnAppliquer})
        bouton->setEnabled(actives);
}

bool TPageConfiguration::DiffereDesReglages() const
{
    TReglages page = ReglagesDeLaPage();
    page.OrdreChamps = Reglages.OrdreChamps;
    return page != Reglages;
}

void TPageConfiguration::ApercevoirLigne(const QString &ligne)
{
    m_ligneApercu = ligne;
    MontrerApercu();
}

// Each value as the lookup extracts it, with the separator chosen on the page even
// before it is applied: what the lists and the separator pick shows at once.
void TPageConfiguration::MontrerApercu()
{
    if (m_ligneApercu.isEmpty()) {
        m_ui->LApercuChamps->clear();
        m_ui->LApercuChamps->setToolTip(QString());
        return;
    }
    const QChar separateur = CodeSeparateur(m_ui->CBSeparateur->currentIndex());
    const TNumerosChamps numeros = NumerosChamps();
    const std::pair<const char16_t *, int> champs[] = {{u"Groupe", numeros.Groupe},
                                                       {u"Nom", numeros.Nom},
                                                       {u"Prénom", numeros.Prenom},
                                                       {u"Identifiant IACA", numeros.IdentifiantIACA},
                                                       {u"Date de naissance", numeros.DateDeNaissance}};
    // A line that the separator does not split is its own field five times over:
    // each value is cut short, to keep the label to one or two lines.
    constexpr qsizetype Longueur = 60;
    QStringList parties;
    for (const auto &[libelle, numero] : champs) {
        QString valeur = ExtraireChamp(m_ligneApercu, separateur, numero);
        if (valeur.size() > Longueur)
            valeur = valeur.left(Longueur) + u'\u2026';
        parties << QString::fromUtf16(libelle) + QStringLiteral(" : ") + valeur;
    }
    m_ui->LApercuChamps->setText(parties.join(QStringLiteral(" \u00B7 ")));
    // The tooltip takes markup: the values are escaped, shown as they stand.
    m_ui->LApercuChamps->setToolTip(QStringLiteral("<p>") + m_ui->LApercuChamps->text().toHtmlEscaped() +
                                    QStringLiteral("</p>"));
}

void TPageConfiguration::RetablirExportIACA(const QString &texte, const QString &reglage)
{
    m_ui->EFichierSourceCSV->setText(texte);
    FichierSourceCSV = reglage;
}

QString TPageConfiguration::TexteExportIACA() const
{
    return m_ui->EFichierSourceCSV->text();
}
