#pragma once
// Program-wide constants.

#include <QString>

namespace Constantes {
// Version written to the configuration file and shown by the about window.
inline const QString Version = QStringLiteral("1.3.0.0");
// Word that ends the configuration file's root element name (CONFIGURATION_Drumelin).
inline const QString NomRacineConfiguration = QStringLiteral("Drumelin");
// Distributor's copyright line, written to the configuration file.
inline const QString Copyright = QStringLiteral("Copyright (C) 2026 Tramelo. Tous droits réservés.");
// Name of the configuration file beside the executable.
inline const QString NomFichierConfiguration = QStringLiteral("Tramelo.XML");
// Distributor shown by the about window: its name, its web site, and the address
// that receives requests for technical support. Put the real distributor's here.
inline const QString NomDistributeur = QStringLiteral("Tramelo Logiciels");
inline const QString SiteDistributeur = QStringLiteral("https://www.tramelo.example/");
inline const QString AdresseSupport = QStringLiteral("support@tramelo.example");
}
