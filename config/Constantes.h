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
}
