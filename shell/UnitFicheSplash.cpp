#include "shell/UnitFicheSplash.h"

#include "shell/ProgressionCirculaire.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

TFicheSplash *FicheSplash = nullptr;

TFicheSplash::TFicheSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FicheSplash"));
    setWindowTitle(QStringLiteral("."));
    setFixedSize(269, 227);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    // Text drawn without smoothing: the white around the letters is cut out, and
    // blended edges would leave pale dots around them.
    QFont police(QStringLiteral("Tahoma"));
    police.setPointSize(8);
    police.setStyleStrategy(QFont::NoAntialias);
    setFont(police);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 0, 267, 161);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/SPLASH")));

    AdvCircularProgress1 = new TProgressionCirculaire(this);
    AdvCircularProgress1->setObjectName(QStringLiteral("AdvCircularProgress1"));
    AdvCircularProgress1->setGeometry(112, 179, 40, 40);

    LInfo = new QLabel(QStringLiteral("."), this);
    LInfo->setObjectName(QStringLiteral("LInfo"));
    // Room for a line up to the right edge; the text starts at (8, 164).
    LInfo->setGeometry(8, 164, width() - 16, 14);
    LInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    if (const QScreen *ecran = QApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());

    if (!FicheSplash)
        FicheSplash = this;
    FormCreate();
}

TFicheSplash::~TFicheSplash()
{
    if (FicheSplash == this)
        FicheSplash = nullptr;
}

void TFicheSplash::FormCreate()
{
    // Nothing to do: the start-up sequence makes the window layered.
}

void InformerSplash(const QString &texte)
{
    if (FicheSplash)
        FicheSplash->LInfo->setText(texte);
}
