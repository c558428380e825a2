#include "shell/UnitFichePatientez.h"

#include <QLabel>

TFichePatientez *FichePatientez = nullptr;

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
    QPalette palette = Msg->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    Msg->setPalette(palette);

    if (!FichePatientez)
        FichePatientez = this;
}

TFichePatientez::~TFichePatientez()
{
    if (FichePatientez == this)
        FichePatientez = nullptr;
}
