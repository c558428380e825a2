#pragma once
// Every message box of the program goes through here, so tests can intercept them.

#include <QString>

#include <functional>

// Error box: title "Erreur", one OK button.
void MessageErreur(const QString &texte);

// When set, receives (title, text) instead of a box being shown.
using TInterceptionMessage = std::function<void(const QString &titre, const QString &texte)>;
void InterceptionMessages(TInterceptionMessage interception);
