#pragma once
// Progress bar whose colour changes at 70 % and at 90 % of its range.

#include <QProgressBar>

class TBarreProgression : public QProgressBar
{
    Q_OBJECT
public:
    explicit TBarreProgression(QWidget *parent = nullptr);

private:
    void MettreAJourCouleur();
    int m_niveau = -1;
};
