#pragma once
// How a source file compares with the file already at its destination, for the
// options that leave a destination file alone: one already up to date, or one
// changed at the destination after the source.

#include "transfer/FichiersNatifs.h"

// Modification times compared to the resolution the destination keeps, in
// nanoseconds (ResolutionDates): a file system that keeps 100 ns units (NTFS, SMB
// shares), whole seconds or even seconds (FAT) cuts or rounds the time a copy
// gives it, so two times are equal when that unit cannot tell them apart. With a
// resolution of 0 (unknown), the coarsest unit either time shows stands for it.
bool DatesEgales(const TInfosEntree &source, const TInfosEntree &destination, qint64 resolutionDestination = 0);

// The destination file is a regular file of the same size and the same
// modification time as the source: a copy would change nothing.
bool FichierDejaAJour(const TInfosEntree &source, const TInfosEntree &destination, qint64 resolutionDestination = 0);

// The destination file was modified after the source (at the resolution it keeps).
bool DestinationPlusRecente(const TInfosEntree &source, const TInfosEntree &destination,
                            qint64 resolutionDestination = 0);

// The permission bits a copy carries differ (never on Windows, where no mode is
// carried over apart from the attributes a copy sets).
bool DroitsDifferents(const TInfosEntree &source, const TInfosEntree &destination);
