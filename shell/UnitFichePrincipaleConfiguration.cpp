// The main window's settings page, its two file pickers and its apply button, and
// the IACA export in MCSV with the identifier lookup over it.

#include "shell/UnitFichePrincipale.h"

#include "accounts/CleUtilisateurIACA.h"
#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "shell/Application.h"
#include "shell/DialogueOuverture.h"
#include "source/ExportIACA.h"
#include "source/Utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <array>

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

// Entries of a field-number list: "Champ 1" to "Champ 30", then two empty entries
// (field numbers 31 and 32).
constexpr int NbChampsNommes = 30;
constexpr int NbEntreesChamps = 32;

// Spacing of the page, kept tight so that the whole page shows in the window's
// 752 x 544 client area.
constexpr int MargeGroupe = 6;
constexpr int EspaceLignes = 2;

QGroupBox *CreerGroupe(const QString &nom, const QString &titre, QWidget *parent)
{
    auto *groupe = new QGroupBox(titre, parent);
    groupe->setObjectName(nom);
    return groupe;
}

// The layout of a group box: its rows one under the other, a label close to
// the control it names.
QVBoxLayout *DispositionGroupe(QGroupBox *groupe)
{
    auto *disposition = new QVBoxLayout(groupe);
    disposition->setContentsMargins(MargeGroupe, EspaceLignes, MargeGroupe, 2 * EspaceLignes);
    disposition->setSpacing(EspaceLignes);
    return disposition;
}

// The page's content, in a scroll area filling the page: a style whose controls
// are taller, or settings added below, make the page scroll rather than the
// window grow past the screen.
QWidget *CreerContenuDefilant(QWidget *page)
{
    auto *disposition = new QVBoxLayout(page);
    disposition->setContentsMargins(0, 0, 0, 0);
    auto *defilement = new QScrollArea(page);
    defilement->setObjectName(QStringLiteral("DefilementConfiguration"));
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's own background shows through, as without the scroll area.
    defilement->viewport()->setAutoFillBackground(false);
    auto *contenu = new QWidget(defilement);
    contenu->setObjectName(QStringLiteral("ContenuConfiguration"));
    contenu->setAutoFillBackground(false);
    defilement->setWidget(contenu);
    disposition->addWidget(defilement);
    return contenu;
}

QLabel *CreerLibelle(const QString &nom, const QString &texte, QWidget *parent)
{
    auto *libelle = new QLabel(texte, parent);
    libelle->setObjectName(nom);
    libelle->setTextFormat(Qt::PlainText);
    return libelle;
}

QLineEdit *CreerTexte(const QString &nom, QWidget *parent)
{
    auto *texte = new QLineEdit(parent);
    texte->setObjectName(nom);
    return texte;
}

QCheckBox *CreerCase(const QString &nom, const QString &texte, QWidget *parent)
{
    auto *caseACocher = new QCheckBox(texte, parent);
    caseACocher->setObjectName(nom);
    return caseACocher;
}

QPushButton *CreerBouton(const QString &nom, const QString &texte, QWidget *parent)
{
    auto *bouton = new QPushButton(texte, parent);
    bouton->setObjectName(nom);
    return bouton;
}

// A drop-down list: the user picks one of its entries, no typing.
QComboBox *CreerListe(const QString &nom, const QStringList &entrees, QWidget *parent)
{
    auto *liste = new QComboBox(parent);
    liste->setObjectName(nom);
    liste->setEditable(false);
    liste->addItems(entrees);
    return liste;
}

// A path combo: typed text, presets offered in its list. Typing never adds an
// entry to the list.
QComboBox *CreerComboChemin(const QString &nom, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(nom);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return combo;
}

QStringList EntreesChamps()
{
    QStringList entrees;
    for (int i = 1; i <= NbChampsNommes; ++i)
        entrees.append(QStringLiteral("Champ %1").arg(i));
    while (entrees.size() < NbEntreesChamps)
        entrees.append(QString());
    return entrees;
}

// A text box with its picker button at its right end.
QHBoxLayout *LigneAvecBouton(QLineEdit *texte, QPushButton *bouton)
{
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(texte, 1);
    ligne->addWidget(bouton);
    return ligne;
}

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
std::array<QComboBox *, 5> ListesChamps(const TFichePrincipale &fiche)
{
    return {fiche.CBGroupe, fiche.CBNom, fiche.CBPrenom, fiche.CBIdentifiantIACA, fiche.CBDateDeNaissance};
}

TNumerosChamps NumerosChamps(const TFichePrincipale &fiche)
{
    TNumerosChamps numeros;
    numeros.Groupe = NumeroSelectionne(fiche.CBGroupe);
    numeros.Nom = NumeroSelectionne(fiche.CBNom);
    numeros.Prenom = NumeroSelectionne(fiche.CBPrenom);
    numeros.IdentifiantIACA = NumeroSelectionne(fiche.CBIdentifiantIACA);
    numeros.DateDeNaissance = NumeroSelectionne(fiche.CBDateDeNaissance);
    return numeros;
}

} // namespace

void TFichePrincipale::CreerPageConfiguration()
{
    QWidget *contenu = CreerContenuDefilant(OngletConfiguration);
    auto *page = new QVBoxLayout(contenu);
    page->setContentsMargins(MargeGroupe, EspaceLignes, MargeGroupe, EspaceLignes);
    page->setSpacing(EspaceLignes);

    // Databases: the IACA export with its separator and field numbers, then the
    // Vemra Administrator user base.
    AdvGroupBox2 = CreerGroupe(QStringLiteral("AdvGroupBox2"), QStringLiteral(" Bases de données "), contenu);
    QVBoxLayout *bases = DispositionGroupe(AdvGroupBox2);
    page->addWidget(AdvGroupBox2);

    AdvGroupBox3 = CreerGroupe(QStringLiteral("AdvGroupBox3"), QStringLiteral(" Source CSV"), AdvGroupBox2);
    QVBoxLayout *source = DispositionGroupe(AdvGroupBox3);
    bases->addWidget(AdvGroupBox3);
    Label1 = CreerLibelle(QStringLiteral("Label1"), QStringLiteral("Fichier source (format CSV)"), AdvGroupBox3);
    EFichierSourceCSV = CreerTexte(QStringLiteral("EFichierSourceCSV"), AdvGroupBox3);
    BtnFichier = CreerBouton(QStringLiteral("BtnFichier"), QStringLiteral(" ... "), AdvGroupBox3);
    Label1->setBuddy(EFichierSourceCSV);
    source->addWidget(Label1);
    source->addLayout(LigneAvecBouton(EFichierSourceCSV, BtnFichier));

    Label4 = CreerLibelle(QStringLiteral("Label4"), QStringLiteral("Séparateur CSV"), AdvGroupBox3);
    CBSeparateur = CreerListe(QStringLiteral("CBSeparateur"),
                              {QStringLiteral("Point virgule"), QStringLiteral("Virgule"), QStringLiteral("Tabulation")},
                              AdvGroupBox3);
    Label4->setBuddy(CBSeparateur);
    source->addWidget(Label4);
    auto *ligneSeparateur = new QHBoxLayout;
    ligneSeparateur->addWidget(CBSeparateur);
    ligneSeparateur->addStretch(1);
    source->addLayout(ligneSeparateur);

    auto *champs = new QGridLayout;
    champs->setVerticalSpacing(EspaceLignes);
    source->addLayout(champs);
    const struct
    {
        QLabel **libelle;
        QString nomLibelle;
        QString texte;
        QComboBox **liste;
        QString nomListe;
    } colonnes[] = {
        {&Label14, QStringLiteral("Label14"), QStringLiteral("Groupe"), &CBGroupe, QStringLiteral("CBGroupe")},
        {&Label3, QStringLiteral("Label3"), QStringLiteral("Nom"), &CBNom, QStringLiteral("CBNom")},
        {&Label5, QStringLiteral("Label5"), QStringLiteral("Prénom"), &CBPrenom, QStringLiteral("CBPrenom")},
        {&Label7, QStringLiteral("Label7"), QStringLiteral("Identifiant IACA"), &CBIdentifiantIACA,
         QStringLiteral("CBIdentifiantIACA")},
        {&Label6, QStringLiteral("Label6"), QStringLiteral("Date de naissance"), &CBDateDeNaissance,
         QStringLiteral("CBDateDeNaissance")},
    };
    const QStringList entrees = EntreesChamps();
    int colonne = 0;
    for (const auto &c : colonnes) {
        *c.libelle = CreerLibelle(c.nomLibelle, c.texte, AdvGroupBox3);
        *c.liste = CreerListe(c.nomListe, entrees, AdvGroupBox3);
        (*c.libelle)->setBuddy(*c.liste);
        champs->addWidget(*c.libelle, 0, colonne);
        champs->addWidget(*c.liste, 1, colonne);
        ++colonne;
    }
    champs->setColumnStretch(5, 1);

    AdvGroupBox1 = CreerGroupe(QStringLiteral("AdvGroupBox1"), QStringLiteral(" Base Vemra Administrator "), AdvGroupBox2);
    QVBoxLayout *baseVemra = DispositionGroupe(AdvGroupBox1);
    bases->addWidget(AdvGroupBox1);
    Label2 = CreerLibelle(QStringLiteral("Label2"), QStringLiteral("Fichier des utilisateurs (format XML)"), AdvGroupBox1);
    EFichierUsersVemraAdm = CreerTexte(QStringLiteral("EFichierUsersVemraAdm"), AdvGroupBox1);
    BtnBaseVemra = CreerBouton(QStringLiteral("BtnBaseVemra"), QStringLiteral(" ... "), AdvGroupBox1);
    Label2->setBuddy(EFichierUsersVemraAdm);
    baseVemra->addWidget(Label2);
    baseVemra->addLayout(LigneAvecBouton(EFichierUsersVemraAdm, BtnBaseVemra));

    // Paths of the groups' shared folders.
    AdvGroupBox4 = CreerGroupe(QStringLiteral("AdvGroupBox4"), QStringLiteral(" Chemins des groupes "), contenu);
    QVBoxLayout *groupes = DispositionGroupe(AdvGroupBox4);
    page->addWidget(AdvGroupBox4);
    Label13 = CreerLibelle(
        QStringLiteral("Label13"),
        QStringLiteral("Chemin de base des stockages \"groupes\" IACA (exemple E:\\CLASSES\\E%SECONDARY_GROUP%)"),
        AdvGroupBox4);
    ECheminSourceGroupes = CreerTexte(QStringLiteral("ECheminSourceGroupes"), AdvGroupBox4);
    Label13->setBuddy(ECheminSourceGroupes);
    Label11 = CreerLibelle(QStringLiteral("Label11"),
                           QStringLiteral("Chemin de stockage des \"groupes secondaires\" Vemra Administrator "
                                          "(exemple : E:\\VemraData\\Classes\\%SECONDARY_GROUP%"),
                           AdvGroupBox4);
    CBCheminDestGroupes = CreerComboChemin(QStringLiteral("CBCheminDestGroupes"), AdvGroupBox4);
    Label11->setBuddy(CBCheminDestGroupes);
    groupes->addWidget(Label13);
    groupes->addWidget(ECheminSourceGroupes);
    groupes->addWidget(Label11);
    groupes->addWidget(CBCheminDestGroupes);

    // Paths of the users' personal folders, and the apply button.
    GBCheminDest = CreerGroupe(QStringLiteral("GBCheminDest"), QStringLiteral(" Chemins des utilisateurs "), contenu);
    QVBoxLayout *utilisateurs = DispositionGroupe(GBCheminDest);
    page->addWidget(GBCheminDest, 1);
    Label10 = CreerLibelle(
        QStringLiteral("Label10"),
        QStringLiteral("Chemin de base des stockages \"utilisateurs\" IACA (exemple E:\\IACA\\Perso\\%IACA_USER_ID%)"),
        GBCheminDest);
    ESourceIACA = CreerTexte(QStringLiteral("ESourceIACA"), GBCheminDest);
    Label10->setBuddy(ESourceIACA);
    Label9 = CreerLibelle(QStringLiteral("Label9"), QStringLiteral("Chemin destination (VemraAdm)"), GBCheminDest);
    CBCheminDest = CreerComboChemin(QStringLiteral("CBCheminDest"), GBCheminDest);
    Label9->setBuddy(CBCheminDest);
    BtnAppliquer = CreerBouton(QStringLiteral("BtnAppliquer"), QStringLiteral("Appliquer et sauver la configuration"),
                               GBCheminDest);
    BtnAppliquer->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    utilisateurs->addWidget(Label10);
    utilisateurs->addWidget(ESourceIACA);
    utilisateurs->addWidget(Label9);
    utilisateurs->addWidget(CBCheminDest);
    utilisateurs->addStretch(1);
    // The copy's options under the paths, on the left of the apply button: the
    // page keeps its height.
    CBFichiersIdentiques = CreerCase(QStringLiteral("CBFichiersIdentiques"),
                                     QStringLiteral("Ne pas recopier les fichiers identiques (même taille, même date)"),
                                     GBCheminDest);
    CBFichiersPlusRecents = CreerCase(QStringLiteral("CBFichiersPlusRecents"),
                                      QStringLiteral("Ne pas remplacer un fichier plus récent à la destination"),
                                      GBCheminDest);
    auto *options = new QVBoxLayout;
    options->setSpacing(EspaceLignes);
    options->addWidget(CBFichiersIdentiques);
    options->addWidget(CBFichiersPlusRecents);
    auto *ligneAppliquer = new QHBoxLayout;
    ligneAppliquer->addLayout(options);
    ligneAppliquer->addStretch(1);
    ligneAppliquer->addWidget(BtnAppliquer, 0, Qt::AlignBottom);
    utilisateurs->addLayout(ligneAppliquer);

    OpenDialog1 = new TDialogueOuverture(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));

    ConnecterCommande(BtnFichier, &QPushButton::clicked, this, &TFichePrincipale::BtnFichierClick);
    ConnecterCommande(BtnBaseVemra, &QPushButton::clicked, this, &TFichePrincipale::BtnBaseVemraClick);
    ConnecterCommande(BtnAppliquer, &QPushButton::clicked, this, &TFichePrincipale::BtnAppliquerClick);
    connect(MCSV->document(), &QTextDocument::contentsChanged, this, [this] { m_indexIACA.reset(); });
}

void TFichePrincipale::RemplirPageConfiguration()
{
    EFichierSourceCSV->setText(FichierSourceCSV);
    EFichierUsersVemraAdm->setText(FichierBaseUtilisateurs);
    CBCheminDest->setEditText(CheminDestUtilisateurs);
    ESourceIACA->setText(CheminSourceUtilisateurs);
    ECheminSourceGroupes->setText(CheminSourceGroupes);
    CBCheminDestGroupes->setEditText(CheminDestGroupes);
    CBFichiersIdentiques->setChecked(IgnorerFichiersIdentiques);
    CBFichiersPlusRecents->setChecked(ConserverFichiersPlusRecents);

    AjouterPreselections(CBCheminDest, PreselectionsCheminDest);
    AjouterPreselections(CBCheminDestGroupes, PreselectionsCheminDestGroupes);

    // An index outside the list (only from a hand-edited file) selects no entry;
    // CodeSeparateur then gives ";", the default separator.
    SelectionnerEntree(CBSeparateur, IndexSeparateur);
    CarSeparateur = CodeSeparateur(IndexSeparateur);

    // Each list on its own: a field that is not an integer selects "Champ 1", a
    // number outside 1..32 selects no entry.
    const std::array<QComboBox *, 5> listes = ListesChamps(*this);
    for (int k = 0; k < 5; ++k) {
        bool entier = false;
        int numero = ExtraireChampPointVirgule(OrdreChamps, k + 1).toInt(&entier);
        if (!entier)
            numero = 1;
        SelectionnerEntree(listes[k], numero >= 1 ? numero - 1 : -1);
    }
}

void TFichePrincipale::BtnFichierClick()
{
    OpenDialog1->Titre = QStringLiteral("Ouvrir la base de données au format texte");
    OpenDialog1->ExtensionParDefaut = QStringLiteral(".CSV");
    OpenDialog1->Filtre = QStringLiteral("Fichier CSV|*.CSV|Fichier texte |*.TXT|Tous |*.*");
    const QString chemin = OpenDialog1->Executer();
    if (chemin.isEmpty())
        return;
    EFichierSourceCSV->setText(chemin);
    FichierSourceCSV = chemin;
    ChargerBaseCSV();
}

void TFichePrincipale::BtnBaseVemraClick()
{
    OpenDialog1->Titre = QStringLiteral("Ouvrir la base de données de Vemra Administrator");
    OpenDialog1->ExtensionParDefaut = QStringLiteral(".XML");
    OpenDialog1->Filtre = QStringLiteral("Fichier XML |*.XML|Tous les fichiers |*.*");
    const QString chemin = OpenDialog1->Executer();
    if (chemin.isEmpty())
        return;
    EFichierUsersVemraAdm->setText(chemin);
    FichierBaseUtilisateurs = chemin;
    ChargerBaseVemraAdm();
}

void TFichePrincipale::BtnAppliquerClick()
{
    // The texts as they stand, but for the characters the file cannot hold: in
    // memory as in the file, so the next start reads back the same.
    FichierBaseUtilisateurs = TexteApplique(EFichierUsersVemraAdm);
    FichierSourceCSV = TexteApplique(EFichierSourceCSV);
    CheminDestUtilisateurs = TexteApplique(CBCheminDest);
    CheminSourceUtilisateurs = TexteApplique(ESourceIACA);
    CheminSourceGroupes = TexteApplique(ECheminSourceGroupes);
    CheminDestGroupes = TexteApplique(CBCheminDestGroupes);
    IndexSeparateur = CBSeparateur->currentIndex();
    CarSeparateur = CodeSeparateur(IndexSeparateur);
    const TNumerosChamps numeros = NumerosChamps(*this);
    OrdreChamps = QString::asprintf("%d;%d;%d;%d;%d", numeros.Groupe, numeros.Nom, numeros.Prenom,
                                    numeros.IdentifiantIACA, numeros.DateDeNaissance);
    IgnorerFichiersIdentiques = CBFichiersIdentiques->isChecked();
    ConserverFichiersPlusRecents = CBFichiersPlusRecents->isChecked();
    EcrireConfiguration();
}

void TFichePrincipale::ChargerBaseCSV()
{
    if (!QFileInfo(FichierSourceCSV).isFile())
        return;
    // Read whole before MCSV is touched: a read error leaves the pane as it was.
    const QStringList lignes = LireLignesExport(FichierSourceCSV);
    MCSV->setPlainText(lignes.join(QLatin1Char('\n')));
}

QStringList TFichePrincipale::LignesCSV() const
{
    // Block by block: QTextDocument::toPlainText would turn no-break spaces into
    // blanks, and the lookup compares every character as it stands.
    QStringList lignes;
    const QTextDocument *document = MCSV->document();
    if (document->isEmpty())
        return lignes;
    lignes.reserve(document->blockCount());
    for (QTextBlock bloc = document->begin(); bloc.isValid(); bloc = bloc.next())
        lignes.append(bloc.text());
    return lignes;
}

QString TFichePrincipale::GetIACA_ID(PUtilisateur utilisateur) const
{
    return RechercherIACA_ID(utilisateur).Identifiant;
}

TIdentifiantIACA TFichePrincipale::RechercherIACA_ID(PUtilisateur utilisateur) const
{
    if (!utilisateur)
        return TIdentifiantIACA();
    // The pane, the separator and the lists may change between two calls (edits
    // made while a transfer lets messages through): each call sees them as they are.
    const TNumerosChamps numeros = NumerosChamps(*this);
    if (!m_indexIACA || !m_indexIACA->ConstruitAvec(CarSeparateur, numeros))
        m_indexIACA = std::make_shared<const TIndexExportIACA>(LignesCSV(), CarSeparateur, numeros);
    return m_indexIACA->Chercher(CleUtilisateur(*utilisateur));
}
