#pragma once
// The configuration file "Tramelo.XML" beside the executable.

#include <QByteArray>

class TXmlParser;

// Reads FichierConf over the settings; a missing or unreadable file changes nothing.
void LireConfiguration();

// The same reading over a configuration file's content already in memory.
void LireConfigurationDepuis(const QByteArray &contenu);

// Reads a TextDataBaseParams section from the scanner, positioned just after its
// start tag; returns after its end tag or at the end of the document.
void LireParametresBaseTexte(TXmlParser &scanner);

// Writes the settings to FichierConf, whole or not at all. A file that cannot be
// written shows the error box and leaves the previous file as it was.
void EcrireConfiguration();
