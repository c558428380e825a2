#pragma once
// Splash window shown while the program starts: the program's picture, an activity
// indicator and one line of information on a white background that the start-up
// sequence makes transparent.

#include <QWidget>

class QLabel;
class TProgressionCirculaire;

class TFicheSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFicheSplash(QWidget *parent = nullptr);
    ~TFicheSplash() override;

    QLabel *Image1 = nullptr;
    TProgressionCirculaire *AdvCircularProgress1 = nullptr;
    QLabel *LInfo = nullptr;

public slots:
    void FormCreate();
};

// The splash while it exists (during start-up only), else null.
extern TFicheSplash *FicheSplash;

// Sets the splash's information line, when the splash exists.
void InformerSplash(const QString &texte);
