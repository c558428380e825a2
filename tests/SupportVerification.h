#pragma once
// What the tests of the check before copying share, now in the tests' support
// library (support/): the digest of a tree, journals compared line by line, and
// each item's outcome read from a journal. Names kept here for the tests that
// still include this header.

#include "support/Fichiers.h"
#include "support/Journaux.h"

namespace SupportVerification {
using Support::ComparerLignes;
using Support::Empreinte;
using Support::Resumes;
using Support::TResume;
} // namespace SupportVerification
