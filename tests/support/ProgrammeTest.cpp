#include "support/ProgrammeTest.h"

#include "config/Variables.h"

#include <QSettings>

namespace Support {

namespace {

std::unique_ptr<QTemporaryDir> DossierTemporaire(const QString &dossier)
{
    return dossier.isEmpty() ? std::make_unique<QTemporaryDir>() : nullptr;
}

QString Chemin(const QString &dossier, const std::unique_ptr<QTemporaryDir> &temporaire)
{
    if (!temporaire)
        return dossier;
    return temporaire->isValid() ? temporaire->path() : QString();
}

} // namespace

TProgrammeTest::TProgrammeTest(const QString &dossier)
    : m_temporaire(DossierTemporaire(dossier)), m_dossier(Support::Chemin(dossier, m_temporaire)),
      m_dossierProgramme(DossierProgrammeImpose, m_dossier)
{
    // The user's own settings (the main window's shape) go to the program's folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dossier);
    InitialiserReglages();
    // The two settings InitialiserReglages leaves as they are: a program starts
    // without them.
    FichierSourceCSV.clear();
    IndexSeparateur = 0;
}

} // namespace Support
