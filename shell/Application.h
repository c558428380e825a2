#pragma once
// The application object, with the general error handler: an error that no
// handler catches ends that handler, its text is shown in a box, the program goes on.

#include <QApplication>

#include <exception>

class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receveur, QEvent *evenement) override;
};

// Shows the text of the error being handled (call from a catch block).
void AfficherErreurCourante();

// Connects a command to its handler. An error the handler lets out goes to the
// general error handler right there: it must not unwind through the toolkit's
// own code, which is built without exception support and would leak or worse.
template <typename Emetteur, typename Signal, typename Fiche>
void ConnecterCommande(Emetteur *emetteur, Signal signal, Fiche *fiche, void (Fiche::*gestionnaire)())
{
    QObject::connect(emetteur, signal, fiche, [fiche, gestionnaire] {
        try {
            (fiche->*gestionnaire)();
        } catch (...) {
            AfficherErreurCourante();
        }
    });
}
