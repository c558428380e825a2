// Fuzz target: the IACA export's decoding and line splitting, and the identifier
// lookup, by the plain scan and by the index, which must always agree.

#include "accounts/TypesAppli.h"
#include "source/CodePageAnsi.h"
#include "source/ExportIACA.h"
#include "source/Utils.h"

#include <QCoreApplication>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

namespace {

// A field number: mostly the selectors' 0..32, sometimes anything.
int NumeroChamp(FuzzedDataProvider &fournisseur)
{
    return fournisseur.ConsumeBool() ? fournisseur.ConsumeIntegralInRange(0, 32) : fournisseur.ConsumeIntegral<int>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    FuzzedDataProvider fournisseur(donnees, taille);
    const QChar separateur = fournisseur.ConsumeBool() ? CodeSeparateur(fournisseur.ConsumeIntegralInRange(0, 2))
                                                       : QChar(fournisseur.ConsumeIntegral<char16_t>());
    TNumerosChamps numeros;
    numeros.Groupe = NumeroChamp(fournisseur);
    numeros.Nom = NumeroChamp(fournisseur);
    numeros.Prenom = NumeroChamp(fournisseur);
    numeros.IdentifiantIACA = NumeroChamp(fournisseur);
    numeros.DateDeNaissance = NumeroChamp(fournisseur);
    const bool utilisateurDUneLigne = fournisseur.ConsumeBool();
    const size_t ligneChoisie = fournisseur.ConsumeIntegral<uint16_t>();
    TGroupeSecondaire groupe;
    TUtilisateur utilisateur;
    groupe.Nom = QByteArray::fromStdString(fournisseur.ConsumeRandomLengthString(120));
    utilisateur.Nom = QByteArray::fromStdString(fournisseur.ConsumeRandomLengthString(60));
    utilisateur.Prenom = QByteArray::fromStdString(fournisseur.ConsumeRandomLengthString(60));
    utilisateur.ID_DateDeNaissance = QByteArray::fromStdString(fournisseur.ConsumeRandomLengthString(30));
    if (fournisseur.ConsumeBool())
        utilisateur.P_GroupeSecondaire = &groupe;
    const std::string fichier = fournisseur.ConsumeRemainingBytesAsString();

    const QStringList lignes =
        DecouperLignes(DecoderTexteExport(QByteArray::fromRawData(fichier.data(), qsizetype(fichier.size()))));
    // Most often the user is the one a line describes, as the account base holds it
    // (8-bit texts cut to their capacity), so that lines do match.
    if (utilisateurDUneLigne && !lignes.isEmpty()) {
        const QString &ligne = lignes[qsizetype(ligneChoisie % size_t(lignes.size()))];
        groupe.Nom = CodePageAnsi::DepuisUnicode(ExtraireChamp(ligne, separateur, numeros.Groupe));
        utilisateur.Nom = CodePageAnsi::DepuisUnicode(ExtraireChamp(ligne, separateur, numeros.Nom));
        utilisateur.Prenom = CodePageAnsi::DepuisUnicode(PremierMot(ExtraireChamp(ligne, separateur, numeros.Prenom)));
        utilisateur.ID_DateDeNaissance =
            CodePageAnsi::DepuisUnicode(ExtraireChamp(ligne, separateur, numeros.DateDeNaissance));
        utilisateur.P_GroupeSecondaire = &groupe;
    }

    const QString parLeParcours = ChercherIdentifiantIACA(lignes, separateur, numeros, utilisateur);
    const TIndexExportIACA index(lignes, separateur, numeros);
    if (!index.ConstruitAvec(separateur, numeros) || index.Chercher(utilisateur) != parLeParcours)
        abort();
    return 0;
}
