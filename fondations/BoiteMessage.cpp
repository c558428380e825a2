#include "fondations/BoiteMessage.h"

#include <QApplication>
#include <QMessageBox>

static TInterceptionMessage &Interception()
{
    static TInterceptionMessage interception;
    return interception;
}

void InterceptionMessages(TInterceptionMessage interception)
{
    Interception() = std::move(interception);
}

void MessageErreur(const QString &texte)
{
    const QString titre = QStringLiteral("Erreur");
    if (Interception()) {
        Interception()(titre, texte);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), titre, texte, QMessageBox::Ok);
}
