#include "shell/Application.h"

#include "fondations/BoiteMessage.h"
#include "fondations/Erreurs.h"
#include "transfer/AppelsFichiersNatifs.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {

char NomParDefaut[] = "Tramelo";

// Folders where Qt's translations may be, in the order they are tried.
QStringList DossiersTraductionsQt()
{
    QStringList dossiers;
    // Deployed with the program: windeployqt puts them there, and so does the
    // installation on Linux.
    dossiers << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
    dossiers << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return dossiers;
}

} // namespace

int AfficherBoite(const TMessage &message)
{
    const QMessageBox::Icon icone = message.Genre == TGenreMessage::Erreur        ? QMessageBox::Critical
                                    : message.Genre == TGenreMessage::Information ? QMessageBox::Information
                                                                                  : QMessageBox::Question;
    QMessageBox boite(icone, message.Titre, message.Texte, QMessageBox::NoButton, QApplication::activeWindow());
    // Paths and names from the files are shown as they stand, never as markup.
    boite.setTextFormat(Qt::PlainText);
    if (message.Boutons.isEmpty()) {
        boite.setStandardButtons(QMessageBox::Ok);
        boite.exec();
        return 0;
    }
    // One role for all: the buttons stay in the order given, on every platform.
    QList<QAbstractButton *> boutons;
    for (const QString &libelle : message.Boutons)
        boutons << boite.addButton(libelle, QMessageBox::AcceptRole);
    boite.setDefaultButton(qobject_cast<QPushButton *>(boutons.first()));
    boite.setEscapeButton(boutons.value(message.BoutonEchap));
    boite.exec();
    const int choisi = int(boutons.indexOf(boite.clickedButton()));
    return choisi >= 0 ? choisi : message.BoutonEchap;
}

TLigneCommandeVide::TLigneCommandeVide(int argc, char **argv)
{
    m_argv[0] = argc > 0 && argv && argv[0] ? argv[0] : NomParDefaut;
}

TApplication::TApplication(int &argc, char **argv) : TLigneCommandeVide(argc, argv), QApplication(m_argc, m_argv)
{
    setApplicationName(QStringLiteral("Tramelo"));
    ElargirDescripteursPermis();
    AfficheurBoites(&AfficherBoite);
    ChargerTraductionQt();
}

void TApplication::ChargerTraductionQt()
{
    // The catalogue of Qt's base modules; a deployment may hold it merged into
    // one catalogue of every module instead.
    const QLocale francais(QLocale::French, QLocale::France);
    for (const QString &dossier : DossiersTraductionsQt()) {
        for (const QString &catalogue : {QStringLiteral("qtbase"), QStringLiteral("qt")}) {
            if (m_traductionQt.load(francais, catalogue, QStringLiteral("_"), dossier)) {
                m_traductionQtChargee = installTranslator(&m_traductionQt);
                return;
            }
        }
    }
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
