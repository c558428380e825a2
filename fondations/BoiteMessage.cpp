#include "fondations/BoiteMessage.h"

#include <QDebug>

namespace {

TInterceptionMessage &Interception()
{
    static TInterceptionMessage interception;
    return interception;
}

TInterceptionMessage &Afficheur()
{
    static TInterceptionMessage afficheur;
    return afficheur;
}

} // namespace

void InterceptionMessages(TInterceptionMessage interception)
{
    Interception() = std::move(interception);
}

void AfficheurMessages(TInterceptionMessage afficheur)
{
    Afficheur() = std::move(afficheur);
}

void MessageErreur(const QString &texte)
{
    const QString titre = QStringLiteral("Erreur");
    if (Interception())
        Interception()(titre, texte);
    else if (Afficheur())
        Afficheur()(titre, texte);
    else
        qWarning().noquote() << titre + QStringLiteral(": ") + texte;
}
