#pragma once
// The folder copy as the tests run it, and its six counters as one list that
// QCOMPARE shows whole.

#include "transfer/CopieArborescence.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Support {

// The six counters in the order of the record: fichiers, dossiers, octets copiés;
// octets, fichiers, dossiers non copiés.
QList<qint64> Compteurs(const TBilanCopie &bilan);
QList<qint64> Attendus(qint64 fichiers, qint64 dossiers, qint64 octets, qint64 octetsNon = 0,
                       qint64 fichiersNon = 0, qint64 dossiersNon = 0);

// A copy without options nor observer.
TBilanCopie Copier(const QString &source, const QString &dest);
// The same on the system's own names.
TBilanCopie Copier(const QByteArray &source, const QByteArray &dest);

} // namespace Support
