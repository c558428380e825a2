#include "transfer/AttributionsDossiers.h"

#include "transfer/FichiersNatifs.h"

#include <QDir>

QStringList IdentitesDossier(const QString &dossier)
{
    QString chemin = QDir::cleanPath(QDir::fromNativeSeparators(dossier));
#ifdef Q_OS_WIN
    chemin = chemin.toCaseFolded(); // Windows names ignore letter case
#endif
    QStringList identites{QStringLiteral("chemin:") + chemin};
    TDossierNatif ouvert;
    TInfosEntree infos;
    if (!OuvrirDossier(CheminNatif(dossier), ouvert, infos) && infos.Genre == TGenreEntree::Dossier)
        identites << QStringLiteral("disque:%1:%2").arg(infos.Identite.Volume).arg(infos.Identite.Index);
    return identites;
}

bool TAttributionsDossiers::AttribueAUnAutre(TRoleDossier role, const QString &dossier,
                                             const TProprietaireDossier &proprietaire) const
{
    const QHash<QString, TProprietaireDossier> &table = role == TRoleDossier::Source ? m_sources : m_destinations;
    for (const QString &identite : IdentitesDossier(dossier)) {
        const auto trouve = table.constFind(identite);
        if (trouve != table.cend() && trouve.value() != proprietaire)
            return true;
    }
    return false;
}

void TAttributionsDossiers::Attribuer(TRoleDossier role, const QString &dossier,
                                      const TProprietaireDossier &proprietaire)
{
    QHash<QString, TProprietaireDossier> &table = Table(role);
    for (const QString &identite : IdentitesDossier(dossier))
        table.insert(identite, proprietaire);
}
