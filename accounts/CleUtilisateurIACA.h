#pragma once
// The account side of the IACA lookup: what of a user record is compared with the
// lines of the export.

#include "accounts/TypesAppli.h"
#include "source/ExportIACA.h"

#include <vector>

// The four compared texts of a user, widened from the record's 8-bit texts. A user
// without secondary group compares with an empty group.
TCleUtilisateurIACA CleUtilisateur(const TUtilisateur &utilisateur);

// What that export matches of these users (null entries are passed over).
TBilanExport BilanExport(const TIndexExportIACA &index, const std::vector<PUtilisateur> &utilisateurs);
