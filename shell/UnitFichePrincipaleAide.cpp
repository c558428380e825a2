// The main window's about command, its pictures and its focus highlighter.

#include "shell/UnitFichePrincipale.h"

#include "shell/Application.h"
#include "shell/PageConfiguration.h"
#include "shell/PanneauExportIACA.h"
#include "shell/PanneauJournal.h"
#include "shell/SurlignageFocus.h"
#include "shell/UnitFicheAPropos.h"

#include <QAction>
#include <QTabWidget>

namespace {

QIcon Icone(const char *nom)
{
    return QIcon(QStringLiteral(":/") + QLatin1String(nom));
}

} // namespace

// Needs the tab widgets, their pages and the menu actions to exist before it runs, since it
// dereferences each of them without a check.
void TFichePrincipale::CreerComposantsAide()
{
    setWindowIcon(Icone("ICONE_TRAMELO"));

    ImageOnglets = {Icone("ONGLET_UTILISATEURS"), Icone("ONGLET_JOURNAL"), Icone("ONGLET_CSV"),
                    Icone("ONGLET_CONFIGURATION")};
    // The journal page sits in OngletsBilan, the other three pages in OngletsGeneral; indexOf
    // gives -1 for a page not in that widget, which would leave its tab without an icon.
    OngletsGeneral->setTabIcon(OngletsGeneral->indexOf(OngletBaseDesUtilisateurs), ImageOnglets[0]);
    OngletsBilan->setTabIcon(OngletsBilan->indexOf(OngletJournal), ImageOnglets[1]);
    OngletsGeneral->setTabIcon(OngletsGeneral->indexOf(OngletFichierCSV), ImageOnglets[2]);
    OngletsGeneral->setTabIcon(OngletsGeneral->indexOf(OngletConfiguration), ImageOnglets[3]);

    // Menu items carry icons; the separator and the two top-level entries do not.
    ImageMenu = {Icone("MENU_RECHARGER"), Icone("MENU_QUITTER"), Icone("MENU_APROPOS"),
                 Icone("MENU_COPIER_UTILISATEURS"), Icone("MENU_INDICE"), Icone("MENU_COPIER_GROUPES")};
    // Each index follows the order of the list just above, so reordering one without the other
    // swaps icons between commands.
    RechargerlabasedeVemraAdministrator1->setIcon(ImageMenu[0]);
    Quitter1->setIcon(ImageMenu[1]);
    Aproposde1->setIcon(ImageMenu[2]);
    PopupCopier->setIcon(ImageMenu[3]);
    Cliquerdroitsurungroupeprimaire1->setIcon(ImageMenu[4]);
    Copierlesdonnesdesgroupessecondaires1->setIcon(ImageMenu[5]);

    // Parented to the window, so it is freed with it.
    AdvFocusHelper1 = new TSurlignageFocus(this);
    AdvFocusHelper1->setObjectName(QStringLiteral("AdvFocusHelper1"));
    AdvFocusHelper1->Opacite = 230;

    ConnecterCommande(Aproposde1, &QAction::triggered, this, &TFichePrincipale::Aproposde1Click);
}

void TFichePrincipale::Aproposde1Click()
{
    // Nothing happens when FicheAPropos was never created.
    if (FicheAPropos)
        FicheAPropos->exec();
}
