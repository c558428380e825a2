#pragma once
// The wait window, shown while a transfer works on a single item.

#include "shell/UnitFicheEnCours.h"

class TFichePatientez : public TFicheSablier
{
    Q_OBJECT
public:
    explicit TFichePatientez(QWidget *parent = nullptr);
    ~TFichePatientez() override;

    QLabel *Msg = nullptr;
};

extern TFichePatientez *FichePatientez;
