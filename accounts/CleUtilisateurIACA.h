#pragma once
// The account side of the IACA lookup: what of a user record is compared with the
// lines of the export.

#include "accounts/TypesAppli.h"
#include "source/ExportIACA.h"

// The four compared texts of a user, widened from the record's 8-bit texts. A user
// without secondary group compares with an empty group.
TCleUtilisateurIACA CleUtilisateur(const TUtilisateur &utilisateur);
