#pragma once
// Errors raised to the application's general error handler, which shows their text.

#include <QString>

#include <stdexcept>

class ErreurTramelo : public std::runtime_error
{
public:
    explicit ErreurTramelo(const QString &texte) : std::runtime_error(texte.toStdString()), m_texte(texte) {}
    const QString &Texte() const { return m_texte; }

private:
    QString m_texte;
};
