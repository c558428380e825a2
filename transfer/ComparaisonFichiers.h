#pragma once
// How a source file compares with the file already at its destination, for the
// options that leave a destination file alone: one already up to date, or one
// changed at the destination after the source.

#include "transfer/FichiersNatifs.h"

// Modification times compared to the resolution both sides keep: a file system
// that keeps whole seconds (FAT, many SMB and NTFS shares seen through Samba)
// rounds, so two times are equal when their common resolution cannot tell them
// apart.
bool DatesEgales(const TInfosEntree &source, const TInfosEntree &destination);

// The destination file is a regular file of the same size and the same
// modification time as the source: a copy would change nothing.
bool FichierDejaAJour(const TInfosEntree &source, const TInfosEntree &destination);

// The destination file was modified after the source (at the resolution both keep).
bool DestinationPlusRecente(const TInfosEntree &source, const TInfosEntree &destination);
