#pragma once
// The application object, with the general error handler: an error that no
// handler catches ends that handler, its text is shown in a box, the program goes on.

#include <QApplication>
#include <QTranslator>

#include <exception>

// The program's command line as Qt sees it: the program's path alone. There is
// no command line, so Qt's own options (-style, -reverse, -platform...) typed
// after the program's name are not taken either.
class TLigneCommandeVide
{
protected:
    explicit TLigneCommandeVide(int argc, char **argv);

    int m_argc = 1;
    char *m_argv[2] = {nullptr, nullptr};
};

class TApplication : private TLigneCommandeVide, public QApplication
{
public:
    // argc and argv are read, never changed: the program's path is all Qt is given.
    TApplication(int &argc, char **argv);
    bool notify(QObject *receveur, QEvent *evenement) override;

    // True once Qt's own texts (standard context menus, file dialog, its
    // warnings) were given their French translation.
    bool TraductionQtChargee() const { return m_traductionQtChargee; }

private:
    void ChargerTraductionQt();

    QTranslator m_traductionQt;
    bool m_traductionQtChargee = false;
};

struct TMessage;

// The program's message box, installed by the application for every box: an error,
// an information or a question with its buttons in the order given; returns the
// index of the button chosen (the Escape button when the box is closed).
int AfficherBoite(const TMessage &message);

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
