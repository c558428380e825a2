#pragma once
// Every message box of the program goes through AfficherMessage, so tests can
// intercept them. The box itself belongs to the windows, which install it at
// start-up: this code knows no window.

#include <QString>
#include <QStringList>

#include <functional>

enum class TGenreMessage {
    Erreur,      // title "Erreur", one OK button
    Information, // one OK button
    Question,    // the buttons given, one of them chosen by Escape
};

// One box: its kind, title and text; a question's buttons' captions, in order,
// and the index of the one that Escape (or closing the box) chooses.
struct TMessage
{
    TGenreMessage Genre = TGenreMessage::Erreur;
    QString Titre;
    QString Texte;
    QStringList Boutons;
    int BoutonEchap = 0;
};

// Receives a box and gives the index of the button chosen (0 for one OK button).
using TReceptionMessage = std::function<int(const TMessage &message)>;

// Shows the box and returns the index of the button chosen: to the interception
// when one is set, otherwise to the box installed by the windows; without either,
// the message goes to the program's log and a question gets its Escape button.
int AfficherMessage(const TMessage &message);

// Error box: title "Erreur", one OK button.
void MessageErreur(const QString &texte);
// Information box: title "Information", one OK button.
void MessageInformation(const QString &texte);
// Question box; returns the index in boutons of the button chosen.
int MessageQuestion(const QString &titre, const QString &texte, const QStringList &boutons, int boutonEchap);

// When set, receives every box instead of the one installed (tests).
void InterceptionBoites(TReceptionMessage interception);
// Shows the boxes; installed once by the application.
void AfficheurBoites(TReceptionMessage afficheur);

// The same for a receiver that only reads (title, text): a question then gets its
// Escape button.
using TInterceptionMessage = std::function<void(const QString &titre, const QString &texte)>;
void InterceptionMessages(TInterceptionMessage interception);
void AfficheurMessages(TInterceptionMessage afficheur);
