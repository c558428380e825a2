/*
 * Builds the wait window: a tool window with the inherited hourglass and a bold white message
 * beside it, shrunk if needed to fit its area. The first one built is kept as FichePatientez. It
 * keeps the base closing rule, so its close button hides it and stops the hourglass.
 */
#include "shell/UnitFichePatientez.h"

#include <QFontMetrics>
#include <QLabel>

TFichePatientez *FichePatientez = nullptr;

namespace {

// The message fits its place in "MS Sans Serif"; where a wider font stands in for
// it, the size is reduced until the message fits again instead of being cut.
void AjusterALaZone(QLabel *etiquette)
{
    QFont police = etiquette->font();
    // Shrinks by one pixel a step and stops at 8 px even if the text still does not fit; a font
    // sized in points has a pixelSize of -1, so the loop does not run.
    while (police.pixelSize() > 8) {
        // A 1000 px tall box lets wrapping use the label's width with no height limit, so the
        // measured height shows whether the lines fit the label's 26 px.
        const QRect besoin = QFontMetrics(police).boundingRect(QRect(0, 0, etiquette->width(), 1000),
                                                              Qt::AlignCenter | Qt::TextWordWrap, etiquette->text());
        if (besoin.height() <= etiquette->height() && besoin.width() <= etiquette->width())
            break;
        police.setPixelSize(police.pixelSize() - 1);
    }
    etiquette->setFont(police);
}

} // namespace

TFichePatientez::TFichePatientez(QWidget *parent)
    : TFicheSablier(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FichePatientez"));
    setWindowTitle(QStringLiteral("Patientez ..."));
    setFixedSize(330, 47);

    Msg = new QLabel(QStringLiteral("Selon les performances du réseau et du serveur l'opération peut prendre "
                                    "quelques secondes"),
                     this);
    Msg->setObjectName(QStringLiteral("Msg"));
    Msg->setGeometry(40, 8, 276, 26);
    Msg->setAlignment(Qt::AlignCenter);
    Msg->setWordWrap(true);
    QFont police = Msg->font();
    police.setBold(true);
    Msg->setFont(police);
    // Measured after bolding, since bold glyphs are wider.
    AjusterALaZone(Msg);
    QPalette palette = Msg->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    Msg->setPalette(palette);

    // Set to the first wait window built; the destructor clears it only while it still points to
    // that window.
    if (!FichePatientez)
        FichePatientez = this;
}

TFichePatientez::~TFichePatientez()
{
    if (FichePatientez == this)
        FichePatientez = nullptr;
}
