#pragma once
// What each fuzz target does with one input, shared by the libFuzzer targets
// (tests/fuzz/fuzz_*.cpp) and by the ordinary test that replays the inputs kept
// under tests/data/fuzz/<target>/. Each returns false when the code under test
// broke one of its own rules; crashes, sanitizer reports and leaks show by
// themselves.

#include "accounts/API_GestionUtilisateursVemraAdm.h"
#include "accounts/CleUtilisateurIACA.h"
#include "accounts/TypesAppli.h"
#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "fondations/CodePageAnsi.h"
#include "source/ExportIACA.h"
#include "source/Utils.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace CiblesFuzz {

// The configuration reader over any bytes, from the defaults.
inline bool Configuration(const uint8_t *donnees, size_t taille)
{
    InitialiserReglages();
    LireConfigurationDepuis(QByteArray::fromRawData(reinterpret_cast<const char *>(donnees), qsizetype(taille)));
    return true;
}

// The XML scanner and the account base reader, then the release of every record.
// Every user counted is in the base; only a user cut short by the end of the
// document may be there without being counted. Every user has an identifier and
// is linked to its class, every class to its primary group. Nothing stays
// allocated.
inline bool BaseUtilisateurs(const uint8_t *donnees, size_t taille)
{
    const int vivantsAvant = EnregistrementsVivants();
    int utilisateurs = 0;
    bool coherent = true;
    int lus = 0;
    {
        const TBaseComptes base = LireBaseComptesDepuis(
            QByteArray::fromRawData(reinterpret_cast<const char *>(donnees), qsizetype(taille)));
        lus = base.NbUtilisateurs;
        coherent = lus == NbUtilisateurs && lus >= 0;
        for (const TGroupePrimaireLu &primaire : base.GroupesPrimaires) {
            coherent = coherent && primaire.Enregistrement;
            for (const TClasseLue &classe : primaire.Classes) {
                coherent = coherent && classe.Enregistrement &&
                           classe.Enregistrement->P_GroupePrimaire == primaire.Enregistrement;
                for (const PUtilisateur utilisateur : classe.Utilisateurs) {
                    coherent = coherent && utilisateur && !utilisateur->Identifiant.EstVide() &&
                               utilisateur->P_GroupeSecondaire == classe.Enregistrement;
                    ++utilisateurs;
                }
            }
        }
    }
    coherent = coherent && utilisateurs >= lus && utilisateurs <= lus + 1;
    return coherent && EnregistrementsVivants() == vivantsAvant;
}

namespace Detail {

// Takes the choices of a target from the front of its input, and the rest as its
// file; past the end, every choice is zero and every text empty.
class TChoix
{
public:
    TChoix(const uint8_t *donnees, size_t taille) : m_donnees(donnees), m_taille(taille) {}

    template <typename T>
    T Entier()
    {
        static_assert(std::is_integral_v<T>);
        using TNonSigne = std::make_unsigned_t<T>;
        TNonSigne valeur = 0;
        for (size_t i = 0; i < sizeof(T) && m_position < m_taille; ++i)
            valeur = TNonSigne((valeur << 8) | m_donnees[m_position++]);
        T resultat;
        std::memcpy(&resultat, &valeur, sizeof resultat);
        return resultat;
    }
    bool Oui() { return Entier<uint8_t>() & 1; }
    int EntreBornes(int min, int max) { return min + int(Entier<uint8_t>() % unsigned(max - min + 1)); }
    // A text of at most max bytes, its length given by the byte before it.
    QByteArray Texte(int max)
    {
        const size_t annoncee = Entier<uint8_t>();  // moves on: read before what is left is measured
        const size_t longueur = std::min({annoncee, size_t(max), m_taille - m_position});
        const QByteArray texte(reinterpret_cast<const char *>(m_donnees + m_position), qsizetype(longueur));
        m_position += longueur;
        return texte;
    }
    QByteArray Reste()
    {
        const QByteArray reste(reinterpret_cast<const char *>(m_donnees + m_position), qsizetype(m_taille - m_position));
        m_position = m_taille;
        return reste;
    }

private:
    const uint8_t *m_donnees;
    size_t m_taille;
    size_t m_position = 0;
};

// A field number: mostly the selectors' 0..32, sometimes anything.
inline int NumeroChamp(TChoix &choix)
{
    return choix.Oui() ? choix.EntreBornes(0, 32) : choix.Entier<int>();
}

} // namespace Detail

// The IACA export's decoding and line splitting, and the identifier lookup: the
// plain scan and the index must always give the same answer. The first bytes
// choose the separator, the five field numbers and the user; the rest is the file.
inline bool Export(const uint8_t *donnees, size_t taille)
{
    Detail::TChoix choix(donnees, taille);
    const QChar separateur =
        choix.Oui() ? CodeSeparateur(choix.EntreBornes(0, 2)) : QChar(choix.Entier<char16_t>());
    TNumerosChamps numeros;
    numeros.Groupe = Detail::NumeroChamp(choix);
    numeros.Nom = Detail::NumeroChamp(choix);
    numeros.Prenom = Detail::NumeroChamp(choix);
    numeros.IdentifiantIACA = Detail::NumeroChamp(choix);
    numeros.DateDeNaissance = Detail::NumeroChamp(choix);
    const bool utilisateurDUneLigne = choix.Oui();
    const size_t ligneChoisie = choix.Entier<uint16_t>();
    TGroupeSecondaire groupe;
    TUtilisateur utilisateur;
    groupe.Nom = choix.Texte(120);
    utilisateur.Nom = choix.Texte(60);
    utilisateur.Prenom = choix.Texte(60);
    utilisateur.ID_DateDeNaissance = choix.Texte(30);
    if (choix.Oui())
        utilisateur.P_GroupeSecondaire = &groupe;
    const QByteArray fichier = choix.Reste();

    const QStringList lignes =
        DecouperLignes(DecoderTexteExport(fichier));
    // Most often the user is the one a line describes, as the account base holds
    // it (8-bit texts cut to their capacity), so that lines do match.
    if (utilisateurDUneLigne && !lignes.isEmpty()) {
        const QString &ligne = lignes[qsizetype(ligneChoisie % size_t(lignes.size()))];
        groupe.Nom = CodePageAnsi::DepuisUnicode(ExtraireChamp(ligne, separateur, numeros.Groupe));
        utilisateur.Nom = CodePageAnsi::DepuisUnicode(ExtraireChamp(ligne, separateur, numeros.Nom));
        utilisateur.Prenom = CodePageAnsi::DepuisUnicode(PremierMot(ExtraireChamp(ligne, separateur, numeros.Prenom)));
        utilisateur.ID_DateDeNaissance =
            CodePageAnsi::DepuisUnicode(ExtraireChamp(ligne, separateur, numeros.DateDeNaissance));
        utilisateur.P_GroupeSecondaire = &groupe;
    }

    const TIdentifiantIACA parLeParcours =
        ChercherIdentifiantIACA(lignes, separateur, numeros, CleUtilisateur(utilisateur));
    const TIndexExportIACA index(lignes, separateur, numeros);
    return index.ConstruitAvec(separateur, numeros) && index.Chercher(CleUtilisateur(utilisateur)) == parLeParcours;
}

} // namespace CiblesFuzz
