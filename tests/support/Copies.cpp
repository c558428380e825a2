/*
 * Runs the folder copy for the tests and turns its six counters into lists, so QCOMPARE shows
 * every counter at once when one differs.
 */
#include "support/Copies.h"

#include <QFile>

namespace Support {

QList<qint64> Compteurs(const TBilanCopie &bilan)
{
    // Same order as Attendus, or each counter would be compared with a different one.
    return {bilan.FichiersCopies,  bilan.DossiersCopies,    bilan.OctetsCopies,
            bilan.OctetsNonCopies, bilan.FichiersNonCopies, bilan.DossiersNonCopies};
}

QList<qint64> Attendus(qint64 fichiers, qint64 dossiers, qint64 octets, qint64 octetsNon, qint64 fichiersNon,
                       qint64 dossiersNon)
{
    return {fichiers, dossiers, octets, octetsNon, fichiersNon, dossiersNon};
}

TBilanCopie Copier(const QString &source, const QString &dest)
{
    TBilanCopie bilan;
    CopierArborescence(source, dest, bilan);
    return bilan;
}

TBilanCopie Copier(const QByteArray &source, const QByteArray &dest)
{
    return Copier(QFile::decodeName(source), QFile::decodeName(dest));
}

} // namespace Support
