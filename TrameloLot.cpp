#include "lot/Lot.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TrameloLot"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return ExecuterLot(arguments);
}
