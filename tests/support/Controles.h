#pragma once
// A window's controls reached by their objectName, as the program names them.

#include <QObject>
#include <QString>
#include <QtGlobal>

// The control of that name and class among the window's children, at any depth.
// A missing one ends the test program with its name: no check on a control that
// is not there may pass.
template <class T>
T *Controle(const QObject &fenetre, const char *nom)
{
    T *controle = fenetre.findChild<T *>(QString::fromLatin1(nom));
    if (!controle)
        qFatal("No %s named %s", T::staticMetaObject.className(), nom);
    return controle;
}
