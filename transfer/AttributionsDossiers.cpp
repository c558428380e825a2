/*
 * Records, per role, which owner each folder is used for, and stores the owner under every
 * identity text of the folder. AttribueAUnAutre looks up each of those texts in the role's table
 * and reports a clash on the first one held by a different owner. Attribuer writes the owner under
 * each text and replaces any earlier owner.
 */
#include "transfer/AttributionsDossiers.h"

#include "transfer/FichiersNatifs.h"

#include <QDir>

QStringList IdentitesDossier(const QString &dossier, const TIdentite *identite, unsigned long long naissance,
                             bool casseIgnoree)
{
    QString chemin = QDir::cleanPath(QDir::fromNativeSeparators(dossier));
#ifdef Q_OS_WIN
    casseIgnoree = true; // Windows names ignore letter case
#endif
    if (casseIgnoree)
        chemin = chemin.toCaseFolded();
    // The path key always comes first. For example, "C:/Data/" with casseIgnoree gives
    // "chemin:c:/data". The disk key is added only when the folder's identity is known.
    QStringList identites{QStringLiteral("chemin:") + chemin};
    if (identite)
        identites << QStringLiteral("disque:%1:%2:%3").arg(identite->Volume).arg(identite->Index).arg(naissance);
    return identites;
}

bool TAttributionsDossiers::AttribueAUnAutre(TRoleDossier role, const QString &dossier, const TIdentite *identite,
                                             const TProprietaireDossier &proprietaire,
                                             unsigned long long naissance, bool casseIgnoree) const
{
    const QHash<QString, TProprietaireDossier> &table = role == TRoleDossier::Source ? m_sources : m_destinations;
    for (const QString &cle : IdentitesDossier(dossier, identite, naissance, casseIgnoree)) {
        const auto trouve = table.constFind(cle);
        // A text that is absent, or held by this same owner, is no clash, so a folder used by no
        // one yet passes.
        if (trouve != table.cend() && trouve.value() != proprietaire)
            return true;
    }
    return false;
}

void TAttributionsDossiers::Attribuer(TRoleDossier role, const QString &dossier, const TIdentite *identite,
                                      const TProprietaireDossier &proprietaire, unsigned long long naissance,
                                      bool casseIgnoree)
{
    QHash<QString, TProprietaireDossier> &table = Table(role);
    // Storing under the disk key as well lets a later lookup through another path to the same
    // existing folder find this owner.
    for (const QString &cle : IdentitesDossier(dossier, identite, naissance, casseIgnoree))
        table.insert(cle, proprietaire);
}
