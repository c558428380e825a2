/*
 * Builds the frameless modal about dialog: a painted panel with a gradient, a caption bar and a
 * rich-text document giving the version, a distributor link and a support mail link, with a
 * picture over it and a close button. The dialog's constructor creates the panel and its children,
 * then FormCreate fills the panel with TexteAPropos(). The panel draws the document below its
 * caption and finds links by moving the mouse point into document coordinates. It opens a link on
 * press and emits clic on release; either clic or the button closes the dialog. Links go through a
 * hook that tests can replace.
 */
#include "shell/UnitFicheAPropos.h"

#include "config/Constantes.h"
#include "shell/Centrage.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QUrl>

// Set to the first dialog built; the destructor clears it only while it still points to that
// dialog.
TFicheAPropos *FicheAPropos = nullptr;

namespace {

// Empty until InterceptionLiens sets it; OuvrirLien tests it for each link.
TInterceptionLien g_interceptionLien;

void OuvrirLien(const QString &cible)
{
    const QUrl lien(cible);
    if (g_interceptionLien)
        g_interceptionLien(lien);
    else
        QDesktopServices::openUrl(lien);
}

// Only web and mail targets are opened.
bool LienOuvrable(const QString &cible)
{
    // Plain substring tests, so a target holding "://" or "mailto:" anywhere qualifies; any other
    // anchor does nothing on a click.
    return cible.contains(QLatin1String("://")) || cible.contains(QLatin1String("mailto:"));
}

// The picture lies over the panel but does not take part in its click.
class TImageSansClic : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Accepting the press keeps it from going on to the panel, so a click on the picture neither
    // opens a link nor emits clic.
    void mousePressEvent(QMouseEvent *evenement) override { evenement->accept(); }
    void mouseReleaseEvent(QMouseEvent *evenement) override { evenement->accept(); }
};

const QColor GrisBordure(128, 128, 128);

} // namespace

void InterceptionLiens(TInterceptionLien interception)
{
    g_interceptionLien = std::move(interception);
}

QString TexteAPropos()
{
    // One pass over the five values, so a "%" inside one of them stays as it is.
    return QStringLiteral("<p></p><p></p><p></p><p></p><p></p><p></p><p></p><p></p><p></p><p></p>"
                          "<P align=\"center\">Version %1<br><br>Distributeur<br><A href=\"%2\">%3</A><br><br>"
                          "Support technique<br><A href=\"mailto:%4?subject=Demande de support\">%5</A></P>")
        .arg(Constantes::Version, Constantes::SiteDistributeur, Constantes::NomDistributeur,
             Constantes::AdresseSupport, Constantes::AdresseSupport);
}

// ---------------------------------------------------------------- TPanneauAPropos

TPanneauAPropos::TPanneauAPropos(QWidget *parent) : QWidget(parent), m_document(new QTextDocument(this))
{
    // Mouse tracking delivers mouseMoveEvent with no button held, so the cursor can change over
    // links.
    setMouseTracking(true);
    m_document->setDocumentMargin(0);
    // Empty paragraphs keep one line each, and paragraphs have no extra margins.
    m_document->setDefaultStyleSheet(QStringLiteral("p { margin: 0px; } a { color: #0000FF; }"));
}

void TPanneauAPropos::FixerTexte(const QString &texte)
{
    // Texte() returns this markup as given; only the document receives the &nbsp; replacement.
    m_texte = texte;
    // An empty paragraph takes one empty line, as in the panel's markup.
    QString html = texte;
    html.replace(QLatin1String("<p></p>"), QLatin1String("<p>&nbsp;</p>"));
    m_document->setHtml(html);
    // Font and width are read at each call, so the text wraps to the panel's size at that moment.
    MettreEnPage();
    update();
}

QPointF TPanneauAPropos::OrigineTexte() const
{
    // Text starts 2 px inside the border and below the caption: with Bordure 5 and HauteurLegende
    // 20, at (7, 27).
    return QPointF(Bordure + 2, Bordure + HauteurLegende + 2);
}

void TPanneauAPropos::MettreEnPage()
{
    m_document->setDefaultFont(font());
    // Both sides lose the same 7 px: the 294-wide panel of the dialog gives a text width of 280.
    m_document->setTextWidth(width() - 2 * OrigineTexte().x());
}

QString TPanneauAPropos::LienA(const QPoint &position) const
{
    // anchorAt works in document coordinates, hence the shift by the text origin; outside any link
    // it returns an empty string.
    return m_document->documentLayout()->anchorAt(position - OrigineTexte());
}

void TPanneauAPropos::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF tout = rect();

    // Body: gradient inside a grey border.
    p.fillRect(tout, GrisBordure);
    // Only the 5 px band outside corps keeps the grey fill.
    const QRectF corps = tout.adjusted(Bordure, Bordure, -Bordure, -Bordure);
    QLinearGradient fond(corps.topLeft(), corps.bottomLeft());
    fond.setColorAt(0, QColor(0xDA, 0xEA, 0xFD));
    fond.setColorAt(1, QColor(0x88, 0xAE, 0xE4));
    p.fillRect(corps, fond);

    // Caption bar: "A propos" in bold white.
    const QRectF legende(corps.left(), corps.top(), corps.width(), HauteurLegende);
    QLinearGradient barre(legende.topLeft(), legende.bottomLeft());
    barre.setColorAt(0, QColor(0x59, 0x87, 0xD6));
    barre.setColorAt(1, QColor(0x03, 0x38, 0x93));
    p.fillRect(legende, barre);
    QFont gras = font();
    gras.setBold(true);
    p.setFont(gras);
    p.setPen(Qt::white);
    p.drawText(legende.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("A propos"));

    p.setRenderHint(QPainter::TextAntialiasing);
    // The translation puts the document at its own origin, the same mapping LienA uses, so what is
    // drawn and what is clicked agree.
    p.translate(OrigineTexte());
    m_document->drawContents(&p, QRectF(QPointF(0, 0), corps.size()));
}

void TPanneauAPropos::mousePressEvent(QMouseEvent *evenement)
{
    if (evenement->button() == Qt::LeftButton) {
        // A link opens on the press; the release that follows still emits clic, so the dialog
        // closes as well.
        const QString cible = LienA(evenement->position().toPoint());
        if (LienOuvrable(cible))
            OuvrirLien(cible);
    }
    evenement->accept();
}

void TPanneauAPropos::mouseReleaseEvent(QMouseEvent *evenement)
{
    evenement->accept();
    // A release dragged outside the panel emits nothing.
    if (evenement->button() == Qt::LeftButton && rect().contains(evenement->position().toPoint()))
        emit clic();
}

void TPanneauAPropos::mouseMoveEvent(QMouseEvent *evenement)
{
    // Pointing hand over any anchor, arrow elsewhere.
    setCursor(LienA(evenement->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(evenement);
}

// ---------------------------------------------------------------- TFicheAPropos

TFicheAPropos::TFicheAPropos(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FicheAPropos"));
    setModal(true);
    setFixedSize(294, 298);
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPixelSize(11);
    setFont(police);

    Panel1 = new TPanneauAPropos(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The dialog has a fixed size, so taking rect() once makes the panel cover the whole dialog.
    Panel1->setGeometry(rect());
    connect(Panel1, &TPanneauAPropos::clic, this, &TFicheAPropos::Panel1Click);

    Image2 = new TImageSansClic(Panel1);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 25, 193, 112);
    Image2->setAlignment(Qt::AlignCenter);
    // A missing resource gives a null pixmap and leaves the label empty.
    Image2->setPixmap(QPixmap(QStringLiteral(":/APROPOS")));

    BtnFermer = new QPushButton(QIcon(QStringLiteral(":/BOUTON_FERMER")), QStringLiteral("&Fermer"), this);
    BtnFermer->setObjectName(QStringLiteral("BtnFermer"));
    BtnFermer->setGeometry(109, 264, 84, 25);
    BtnFermer->setToolTip(QStringLiteral("Informations système"));
    connect(BtnFermer, &QPushButton::clicked, this, &TFicheAPropos::BtnFermerClick);

    if (!FicheAPropos)
        FicheAPropos = this;
    FormCreate();
}

TFicheAPropos::~TFicheAPropos()
{
    if (FicheAPropos == this)
        FicheAPropos = nullptr;
}

void TFicheAPropos::FormCreate()
{
    Panel1->FixerTexte(TexteAPropos());
}

void TFicheAPropos::Panel1Click()
{
    close();
}

void TFicheAPropos::BtnFermerClick()
{
    close();
}

void TFicheAPropos::keyPressEvent(QKeyEvent *evenement)
{
    // Only a click on the panel and the "Fermer" button close the window: the
    // dialog's Escape key does not.
    if (evenement->key() == Qt::Key_Escape) {
        // Accepting and returning without calling QDialog::keyPressEvent keeps the dialog's Escape
        // handling from running; every other key goes on to it.
        evenement->accept();
        return;
    }
    QDialog::keyPressEvent(evenement);
}

void TFicheAPropos::showEvent(QShowEvent *evenement)
{
    // Only a show the program asks for centres the dialog; a spontaneous show from the window
    // system leaves its place.
    if (!evenement->spontaneous())
        CentrerSurFichePrincipale(this);
    QDialog::showEvent(evenement);
}
