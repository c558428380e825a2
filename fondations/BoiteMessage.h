#pragma once
// Every message box of the program goes through here, so tests can intercept them.
// The box itself belongs to the windows, which install it at start-up: this code
// knows no window.

#include <QString>

#include <functional>

// Error box: title "Erreur", one OK button.
void MessageErreur(const QString &texte);

// Receives (title, text) of a message.
using TInterceptionMessage = std::function<void(const QString &titre, const QString &texte)>;

// When set, receives every message instead of the box (tests).
void InterceptionMessages(TInterceptionMessage interception);

// Shows the box; installed once by the application. Without one, the message goes
// to the program's log.
void AfficheurMessages(TInterceptionMessage afficheur);
