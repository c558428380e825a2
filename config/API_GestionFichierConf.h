#pragma once
// The configuration file "Tramelo.XML" beside the executable.

#include <QByteArray>
#include <QString>

#include "config/Reglages.h"

class TXmlParser;

// The settings a configuration file holds, over depart: what the file does not hold
// stays as in depart. A missing or unreadable file gives depart; a file cut short,
// what was read before the fault.
TReglages LireReglages(const QString &fichier, TReglages depart);
// The same over a configuration file's content already in memory.
TReglages LireReglagesDepuis(const QByteArray &contenu, TReglages depart);
// The file's content for these settings.
QByteArray ContenuReglages(const TReglages &reglages);

// Reads FichierConf over the settings in force; a missing or unreadable file changes nothing.
void LireConfiguration();

// The same reading over a configuration file's content already in memory.
void LireConfigurationDepuis(const QByteArray &contenu);

// Reads a TextDataBaseParams section from the scanner, positioned just after its
// start tag; returns after its end tag or at the end of the document.
void LireParametresBaseTexte(TXmlParser &scanner);
// The same into a settings value.
void LireParametresBaseTexte(TXmlParser &scanner, TReglages &reglages);

// Writes the settings in force to FichierConf, whole or not at all. A file that cannot be
// written shows the error box and leaves the previous file as it was. A file
// that can be written in a folder that cannot (no temporary file beside it) is
// written in place.
void EcrireConfiguration();

// The error box's text for a settings file that cannot be written: the file (the
// one a link leads to), the system's reason in French, and what to do.
QString TexteEchecConfiguration(const QString &fichier, int code);

// The text without the characters that the file cannot hold (control characters
// other than tab, line feed and carriage return, which XML 1.0 forbids even as
// references): what the configuration file keeps of a setting.
QString TexteEnregistrable(const QString &texte);
