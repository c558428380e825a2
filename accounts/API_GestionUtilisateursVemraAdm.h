#pragma once
// The Vemra Administrator user base: the reader that turns it into records, held
// in a base that owns them, in the order the account tree shows them.
//
// The base has three levels below its whole: primary groups, secondary groups
// (classes) and users. Each level keeps the text its tree node shows.

#include "accounts/TypesAppli.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <vector>

class TXmlParser;

// A secondary group as read: its record, the text its node shows (the whole name,
// which the record keeps cut to 100 bytes) and its users.
struct TClasseLue
{
    PGroupeSecondaire Enregistrement = nullptr;
    QString Texte;
    std::vector<PUtilisateur> Utilisateurs;
};

// A primary group as read: its record, its node's text and its secondary groups.
struct TGroupePrimaireLu
{
    PGroupePrimaire Enregistrement = nullptr;
    QString Texte;
    std::vector<TClasseLue> Classes;
};

// The records of one read of the user base, freed with it. Groups and users are
// in the tree's order: the children of every level sorted by their texts (French
// linguistic order, case-sensitive), users by their node text.
class TBaseComptes
{
public:
    TBaseComptes() = default;
    ~TBaseComptes();
    TBaseComptes(TBaseComptes &&autre) noexcept;
    TBaseComptes &operator=(TBaseComptes &&autre) noexcept;
    TBaseComptes(const TBaseComptes &) = delete;
    TBaseComptes &operator=(const TBaseComptes &) = delete;

    std::vector<TGroupePrimaireLu> GroupesPrimaires;
    // Complete users read (those with an identifier).
    int NbUtilisateurs = 0;
    // Why the file could not be read to its end (where the reading stopped, for a
    // malformed document); empty when it was read whole. What came before stays.
    QString Erreur;

    // The level that holds the record; null when it is not one of this base's.
    const TGroupePrimaireLu *GroupePrimaire(const TGroupePrimaire *groupe) const;
    const TClasseLue *Classe(const TGroupeSecondaire *groupe) const;

private:
    void Liberer();
};

// Reads the user base at chemin and sorts what it read; sets NbUtilisateurs to the
// number of complete users. Raises nothing and shows nothing: a missing file gives
// an empty base; an unreadable or malformed one whatever was read before the
// problem, and the reason in Erreur.
TBaseComptes LireBaseComptes(const QString &chemin);
// The same reading over a user base's content already in memory.
TBaseComptes LireBaseComptesDepuis(const QByteArray &contenu);
// What the window's error box and the batch program say of a base at chemin that
// could not be read to its end, erreur telling where and why.
QString TexteBaseIncomplete(const QString &chemin, const QString &erreur);

// The nested readers. Each takes parts from the shared scanner up to and including
// its own element's end tag, or up to the end of the document.
void LireGroupePrimaire(TXmlParser &scanner, TGroupePrimaireLu &groupe);
void LireGroupesSecondaires(TXmlParser &scanner, TGroupePrimaireLu &groupePrimaire);
void LireGroupeSecondaire(TXmlParser &scanner, TClasseLue &groupe);
void LireUtilisateurs(TXmlParser &scanner, TClasseLue &groupeSecondaire);
// Reads a user's fields up to its end tag, where the user counts in NbUtilisateurs
// if its identifier is not empty. False when the document ended first.
bool LireUtilisateur(TXmlParser &scanner, PUtilisateur utilisateur);
// Passes over the rest of a section: parts up to the first end tag named nom.
void SauterSection(TXmlParser &scanner, QLatin1StringView nom);

// False when the title holds "Mme", "Mle" or "Mrs" (ASCII letters in any case).
bool TitreMasculin(const TTexteFixe<10> &titre);
// Text of a user's node: "Titre Nom Prenom (Identifiant)" without blanks or
// control characters at either end.
QString TexteUtilisateur(const TUtilisateur &utilisateur);

// The users of the base whose identifier (UserId, compared exactly) another user
// of the base has too, in the base's order.
std::vector<PUtilisateur> UtilisateursIdentifiantEnDouble(const TBaseComptes &base);
