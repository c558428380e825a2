/*
 * Implements the hourglass window base and the progress window. TFicheSablier loads numbered
 * pixmap frames into a label and cycles them on a 100 ms timer that Montrer starts and that Fermer
 * or any accepted close stops. Both Montrer and Fermer process pending events through
 * TraiterMessages, so the window is drawn or removed while a long transfer holds the thread.
 * Fermer raises m_fermetureParFermer around close(), and TFicheEnCours accepts a close only then.
 * Its stop button closes the window and sets ArretDemande, and each show the program asks for
 * clears that flag.
 */
#include "shell/UnitFicheEnCours.h"

#include "config/Variables.h"
#include "shell/Centrage.h"
#include "fondations/TraitementMessages.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

TFicheEnCours *FicheEnCours = nullptr;

bool ChargerImageSablier(QLabel *image, int n)
{
    const QPixmap trame(QStringLiteral(":/SABLIER%1").arg(n));
    // On failure the label keeps its current picture, so a missing frame just holds the previous
    // one.
    if (trame.isNull())
        return false;
    image->setPixmap(trame);
    return true;
}

// ---------------------------------------------------------------- TFicheSablier

TFicheSablier::TFicheSablier(QWidget *parent, Qt::WindowFlags drapeaux) : QWidget(parent, drapeaux)
{
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPixelSize(11);
    setFont(police);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 28, 28);
    Image1->setAlignment(Qt::AlignCenter);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TFicheSablier::Timer1Timer);

    FormCreate();
}

void TFicheSablier::FormCreate()
{
    // The light blue of the main window's account tree.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xB7, 0xD1, 0xEC));
    setPalette(palette);
    setAutoFillBackground(true);
}

void TFicheSablier::Montrer()
{
    NumeroSablier = 1;
    ChargerImageSablier(Image1, 1);
    // The first tick shows frame 1 again: it stays twice as long at the start.
    NumeroSablier = 1;
    // Each tick loads NumeroSablier and then advances it, so after the frame loaded here the ticks
    // show 1, 2, … 8, 1, 2, …
    Timer1->start();
    show();
    // Drawn before the transfer goes on.
    TraiterMessages();
}

void TFicheSablier::Fermer()
{
    Timer1->stop();
    TraiterMessages();
    // True only for the length of this close() call, so closeEvent can tell this path from the
    // title bar or the system.
    m_fermetureParFermer = true;
    close();
    m_fermetureParFermer = false;
}

void TFicheSablier::Timer1Timer()
{
    ChargerImageSablier(Image1, NumeroSablier);
    ++NumeroSablier;
    // Wraps after the last frame: 8 becomes 9, then 1.
    if (NumeroSablier > 8)
        NumeroSablier = 1;
}

void TFicheSablier::showEvent(QShowEvent *evenement)
{
    if (!evenement->spontaneous())
        CentrerSurFichePrincipale(this);
    QWidget::showEvent(evenement);
}

void TFicheSablier::closeEvent(QCloseEvent *evenement)
{
    if (!FermetureAutorisee()) {
        // A refused close leaves the timer running and the window shown.
        evenement->ignore();
        return;
    }
    // A hidden window keeps its hourglass still (the wait window's close box too).
    Timer1->stop();
    QWidget::closeEvent(evenement);
}

// ---------------------------------------------------------------- TFicheEnCours

TFicheEnCours::TFicheEnCours(QWidget *parent)
    : TFicheSablier(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FicheEnCours"));
    setWindowTitle(QStringLiteral("Opération en cours ..."));
    setFixedSize(212, 43);

    BtnArret = new QPushButton(QStringLiteral("&Arrêter"), this);
    BtnArret->setObjectName(QStringLiteral("BtnArret"));
    BtnArret->setGeometry(72, 8, 105, 22);
    BtnArret->setToolTip(QStringLiteral("Cliquer ici pour arrêter le processus"));
    BtnArret->setFocusPolicy(Qt::StrongFocus);
    connect(BtnArret, &QPushButton::clicked, this, &TFicheEnCours::BtnArretClick);

    // Set to the first progress window built; the destructor clears it only while it still points
    // to that window.
    if (!FicheEnCours)
        FicheEnCours = this;
}

TFicheEnCours::~TFicheEnCours()
{
    if (FicheEnCours == this)
        FicheEnCours = nullptr;
}

void TFicheEnCours::FormShow()
{
    ArretDemande = false;
}

void TFicheEnCours::BtnArretClick()
{
    Fermer();
    // Set after Fermer has closed the window; the next show the program asks for clears it through
    // FormShow.
    ArretDemande = true;
}

void TFicheEnCours::showEvent(QShowEvent *evenement)
{
    TFicheSablier::showEvent(evenement);
    // The base has already centred the window; a spontaneous show keeps a pending stop request.
    if (!evenement->spontaneous())
        FormShow();
}
