#include "shell/Application.h"

#include "fondations/BoiteMessage.h"
#include "fondations/Erreurs.h"

#include <QMessageBox>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tramelo"));
    AfficheurMessages([](const QString &titre, const QString &texte) {
        QMessageBox::critical(QApplication::activeWindow(), titre, texte, QMessageBox::Ok);
    });
}

bool TApplication::notify(QObject *receveur, QEvent *evenement)
{
    try {
        return QApplication::notify(receveur, evenement);
    } catch (...) {
        AfficherErreurCourante();
        return false;
    }
}

void AfficherErreurCourante()
{
    try {
        throw;
    } catch (const ErreurTramelo &erreur) {
        MessageErreur(erreur.Texte());
    } catch (const std::exception &erreur) {
        MessageErreur(QString::fromLocal8Bit(erreur.what()));
    } catch (...) {
        MessageErreur(QStringLiteral("Erreur inconnue."));
    }
}
