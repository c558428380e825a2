// The main window's tree: the users missing from the IACA export marked, and the
// search box above the tree.

#include "shell/UnitFichePrincipale.h"

#include "shell/NoeudsArbre.h"
#include "config/Variables.h"
#include "shell/MarquesArbre.h"
#include "shell/PageConfiguration.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pane's text and the field lists change a character or an entry at a time:
// the marks follow once they rest.
constexpr int DelaiMarquesMs = 300;

// Escape in the search box empties it.
class TEchapVide : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        auto *texte = qobject_cast<QLineEdit *>(objet);
        if (texte && evenement->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(evenement)->key() == Qt::Key_Escape && !texte->text().isEmpty()) {
            texte->clear();
            return true;
        }
        return QObject::eventFilter(objet, evenement);
    }
};

// The expanded nodes under racine, racine included.
void AjouterDeplies(QTreeWidgetItem *noeud, QSet<QTreeWidgetItem *> &deplies)
{
    if (!noeud)
        return;
    if (noeud->isExpanded())
        deplies.insert(noeud);
    for (int i = 0; i < noeud->childCount(); ++i)
        AjouterDeplies(noeud->child(i), deplies);
}

void Deplier(QTreeWidgetItem *noeud, const QSet<QTreeWidgetItem *> &deplies)
{
    if (!noeud)
        return;
    noeud->setExpanded(deplies.contains(noeud));
    for (int i = 0; i < noeud->childCount(); ++i)
        Deplier(noeud->child(i), deplies);
}

// Where a node comes in the tree's order: its row at each level from the top.
// Compared as vectors, a node comes after its parent and before its next sibling.
std::vector<int> PlaceDansLArbre(const QTreeWidgetItem *noeud)
{
    std::vector<int> place;
    for (; noeud && noeud->parent(); noeud = noeud->parent())
        place.insert(place.begin(), noeud->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(noeud)));
    return place;
}

} // namespace

// The search box above the tree; the tree goes into parent below it.
void TFichePrincipale::CreerRecherche(QWidget *parent)
{
    ERecherche = new QLineEdit(parent);
    ERecherche->setObjectName(QStringLiteral("ERecherche"));
    ERecherche->setPlaceholderText(QStringLiteral("Rechercher un utilisateur (nom, prénom, identifiant)"));
    ERecherche->setClearButtonEnabled(true);
    ERecherche->installEventFilter(new TEchapVide(ERecherche));
    connect(ERecherche, &QLineEdit::textChanged, this, &TFichePrincipale::RechercherUtilisateurs);
    connect(ERecherche, &QLineEdit::returnPressed, this, &TFichePrincipale::SelectionnerResultatSuivant);

    RechercherUtilisateur1 = new QAction(QStringLiteral("Rechercher un utilisateur"), this);
    RechercherUtilisateur1->setObjectName(QStringLiteral("RechercherUtilisateur1"));
    RechercherUtilisateur1->setShortcut(QKeySequence::Find);
    addAction(RechercherUtilisateur1);
    connect(RechercherUtilisateur1, &QAction::triggered, this, [this] {
        OngletsGeneral->setCurrentWidget(OngletBaseDesUtilisateurs);
        ERecherche->setFocus(Qt::ShortcutFocusReason);
        ERecherche->selectAll();
    });

    CBFiltre = new QComboBox(parent);
    CBFiltre->setObjectName(QStringLiteral("CBFiltre"));
    CBFiltre->addItems(TextesFiltres(nullptr));
    connect(CBFiltre, &QComboBox::currentIndexChanged, this, [this] { RechercherUtilisateurs(ERecherche->text()); });

    m_minuterieMarques = new QTimer(this);
    m_minuterieMarques->setSingleShot(true);
    m_minuterieMarques->setInterval(DelaiMarquesMs);
    connect(m_minuterieMarques, &QTimer::timeout, this, &TFichePrincipale::MettreAJourMarques);
}

void TFichePrincipale::MettreAJourMarquesPlusTard()
{
    m_minuterieMarques->start();
}

void TFichePrincipale::MettreAJourMarques()
{
    m_minuterieMarques->stop();
    // One lookup per user, in the export's index, rebuilt once if the pane or the
    // settings changed.
    MarquerSelonExport(NoeudRacine, [this](const TUtilisateur &utilisateur) {
        return RechercherIACA_ID(const_cast<PUtilisateur>(&utilisateur));
    });
    MarquerSelonHistorique();
}

void TFichePrincipale::MarquerSelonHistorique()
{
    THistorique &historique = Historique();
    // No history yet: no run was ever recorded, nobody is marked.
    if (QFileInfo::exists(historique.Fichier()))
        ::MarquerSelonHistorique(NoeudRacine, historique.Etats());
    const QStringList textes = TextesFiltres(NoeudRacine);
    for (int i = 0; i < textes.size(); ++i)
        CBFiltre->setItemText(i, textes.at(i));
    if (m_rechercheActive)
        RechercherUtilisateurs(ERecherche->text());
}

void TFichePrincipale::RechercherUtilisateurs(const QString &texteSaisi)
{
    // Blanks around a name typed or pasted would find nobody.
    const QString texte = texteSaisi.trimmed();
    const auto filtre = TFiltreUtilisateurs(std::max(0, CBFiltre->currentIndex()));
    if (texte.isEmpty() && filtre == TFiltreUtilisateurs::Tous) {
        m_resultats.clear();
        if (!m_rechercheActive)
            return;
        m_rechercheActive = false;
        MontrerTousLesNoeuds(NoeudRacine);
        Deplier(NoeudRacine, m_depliesAvantRecherche);
        m_depliesAvantRecherche.clear();
        if (QTreeWidgetItem *noeud = Arbre->currentItem())
            Arbre->scrollToItem(noeud);
        return;
    }
    if (!m_rechercheActive) {
        m_rechercheActive = true;
        AjouterDeplies(NoeudRacine, m_depliesAvantRecherche);
    }
    m_resultats = FiltrerUtilisateurs(NoeudRacine, texte, filtre);
}

void TFichePrincipale::SelectionnerResultatSuivant()
{
    if (m_resultats.empty())
        return;
    // The results are in tree order: the next one after the selected node, which
    // may itself be a user shown, a group, or nothing.
    QTreeWidgetItem *courant = Arbre->currentItem();
    auto suivant = m_resultats.begin();
    if (courant) {
        const auto position = std::find(m_resultats.begin(), m_resultats.end(), courant);
        if (position != m_resultats.end()) {
            suivant = std::next(position);
        } else {
            const std::vector<int> place = PlaceDansLArbre(courant);
            suivant = std::find_if(m_resultats.begin(), m_resultats.end(),
                                   [&](QTreeWidgetItem *noeud) { return PlaceDansLArbre(noeud) > place; });
        }
    }
    if (suivant == m_resultats.end())
        suivant = m_resultats.begin();
    Arbre->setCurrentItem(*suivant);
    Arbre->scrollToItem(*suivant);
}
