/*
 * Batch entry point with no window: after ElargirDescripteursPermis and naming the application, it
 * runs ExecuterLot on the arguments without the program name.
 */
#include "lot/Lot.h"
#include "transfer/AppelsFichiersNatifs.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    ElargirDescripteursPermis();
    QCoreApplication::setApplicationName(QStringLiteral("TrameloLot"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return ExecuterLot(arguments);
}
