/*
 * Builds the application, runs the startup sequence, then enters its event loop.
 */
#include "shell/Application.h"
#include "shell/Demarrage.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    SequenceDemarrage();
    return application.exec();
}
