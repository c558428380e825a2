#include "shell/BarreProgression.h"

TBarreProgression::TBarreProgression(QWidget *parent) : QProgressBar(parent)
{
    connect(this, &QProgressBar::valueChanged, this, &TBarreProgression::MettreAJourCouleur);
    MettreAJourCouleur();
}

void TBarreProgression::MettreAJourCouleur()
{
    const int etendue = maximum() - minimum();
    const double part = etendue > 0 ? double(value() - minimum()) / etendue : 0.0;
    const int niveau = part >= 0.9 ? 2 : (part >= 0.7 ? 1 : 0);
    if (niveau == m_niveau)
        return;
    m_niveau = niveau;
    static const char *const couleurs[] = {"#3cb043", "#f0a30a", "#d62d20"};
    setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #8f8f91; text-align: center; }"
                                 "QProgressBar::chunk { background-color: %1; }")
                      .arg(QLatin1String(couleurs[niveau])));
}
