#pragma once
// TrameloLot: a command of the transfer engine run without windows, from the
// command line, over the account base, the IACA export and the settings file that
// the program uses.

#include "transfer/Transferts.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Exit statuses.
namespace StatutLot {
constexpr int Succes = 0; // no warning and no error
constexpr int Avertissements = 1;
constexpr int Erreurs = 2;
constexpr int Arrete = 3;     // stopped on request
constexpr int Usage = 64;     // a usage error
constexpr int Illisible = 66; // the base, the export or the settings file cannot be read
constexpr int Occupe = 75;    // another copy into the same destination is running
} // namespace StatutLot

// Runs TrameloLot with these arguments (the program's name excluded) and returns
// its exit status. Needs the application object.
int ExecuterLot(const QStringList &arguments);

// The exit status of a command that ran.
int StatutResultat(const TResultatTransfert &resultat);

// When a pass ran, and with what options.
struct TContexteBilan
{
    QDateTime Debut, Fin;
    QJsonObject Options; // the options in force
};
// The result as the --bilan file holds it: one object per item, the totals, and
// the pass's times, version and options.
QJsonObject BilanJson(const QString &commande, const TResultatTransfert &resultat,
                      const TContexteBilan &contexte = TContexteBilan());
