#include "transfer/AttributionsDossiers.h"

#include "transfer/FichiersNatifs.h"

#include <QDir>

QStringList IdentitesDossier(const QString &dossier, const TIdentite *identite)
{
    QString chemin = QDir::cleanPath(QDir::fromNativeSeparators(dossier));
#ifdef Q_OS_WIN
    chemin = chemin.toCaseFolded(); // Windows names ignore letter case
#endif
    QStringList identites{QStringLiteral("chemin:") + chemin};
    if (identite)
        identites << QStringLiteral("disque:%1:%2").arg(identite->Volume).arg(identite->Index);
    return identites;
}

bool TAttributionsDossiers::AttribueAUnAutre(TRoleDossier role, const QString &dossier, const TIdentite *identite,
                                             const TProprietaireDossier &proprietaire) const
{
    const QHash<QString, TProprietaireDossier> &table = role == TRoleDossier::Source ? m_sources : m_destinations;
    for (const QString &cle : IdentitesDossier(dossier, identite)) {
        const auto trouve = table.constFind(cle);
        if (trouve != table.cend() && trouve.value() != proprietaire)
            return true;
    }
    return false;
}

void TAttributionsDossiers::Attribuer(TRoleDossier role, const QString &dossier, const TIdentite *identite,
                                      const TProprietaireDossier &proprietaire)
{
    QHash<QString, TProprietaireDossier> &table = Table(role);
    for (const QString &cle : IdentitesDossier(dossier, identite))
        table.insert(cle, proprietaire);
}
