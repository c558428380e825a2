#pragma once
// The application object, with the general error handler: an error that no
// handler catches ends that handler, its text is shown in a box, the program goes on.

#include <QApplication>

#include <exception>

class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receveur, QEvent *evenement) override;
};

// Shows the text of the error being handled (call from a catch block).
void AfficherErreurCourante();
