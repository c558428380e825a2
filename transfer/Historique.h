#pragma once
// The migration's history: every copy, check and comparison, by the window or the
// batch program, recorded in one SQLite database with each of its items as the item
// ends, so that who was copied when, who failed and who was never copied can be
// told across the days of a migration.
//
// One transaction per item: a run killed in the middle keeps every item that
// ended. Several programs may write at once (write-ahead log, a wait when the
// database is busy). The schema carries its version (PRAGMA user_version): a
// newer program brings an older database up to date; a database written by a newer
// program than this one is not touched.

#include <QDateTime>
#include <QHash>
#include <QString>

#include <memory>

enum class TCommandeTransfert;
struct TResultatElement;
struct TParametresTransfert;

// What a run counted, as its closing lines give it.
struct TBilanExecution
{
    qint64 Elements = 0;
    qint32 Avertissements = 0, Erreurs = 0;
    bool Arrete = false;
    qint64 FichiersCopies = 0, FichiersNonCopies = 0, OctetsCopies = 0;
    qint64 Differences = 0; // a comparison's
};

// The options of a run as the history keeps them: JSON text.
QString TexteOptionsHistorique(const TParametresTransfert &parametres);

// The file the history goes to: Tramelo.sqlite in that folder.
QString FichierHistorique(const QString &dossier);

// Where a user or a class stands after the runs recorded.
struct TEtatHistorique
{
    // The last copy that processed the item: when, and whether it had warnings or
    // errors (a copy refused counts as one with errors). Invalid: never copied.
    QDateTime DerniereCopie;
    bool CopieAvecAlertes = false;
    qint64 FichiersCopies = 0, FichiersNonCopies = 0;
    // The last comparison of the item: when, and how many differences it found.
    QDateTime DerniereComparaison;
    qint64 Differences = 0;
};

// Users are keyed by their identifier and class, classes by their name and primary
// group: two records of the base never share a key unless they are the same.
QString CleHistoriqueUtilisateur(const QString &identifiant, const QString &groupeSecondaire);
QString CleHistoriqueClasse(const QString &groupeSecondaire, const QString &groupePrimaire);

class THistorique
{
public:
    // The database file (made when first written); nothing is opened yet.
    explicit THistorique(const QString &fichier);
    ~THistorique();
    THistorique(const THistorique &) = delete;
    THistorique &operator=(const THistorique &) = delete;

    const QString &Fichier() const { return m_fichier; }
    // Why the last call that returned false failed, in French.
    const QString &Erreur() const { return m_erreur; }

    // What the next run is recorded as: the program, the node or selection it runs
    // on, and the options in force (JSON text).
    void Decrire(const QString &programme, const QString &noeud, const QString &options);

    // A run begins: its row is written at once.
    bool Commencer(TCommandeTransfert commande, const QDateTime &debut);
    // One item of the run has ended, in its own transaction.
    bool EnregistrerElement(const TResultatElement &element, TCommandeTransfert commande);
    // The run has ended: its end, counts and status.
    bool Terminer(const TBilanExecution &bilan);

    // The state of every user and class the history knows of, by key.
    QHash<QString, TEtatHistorique> Etats();

private:
    // The database is open from a run's start to its end (or for one reading) only:
    // a file moved or removed between two runs is not written to under its old name.
    bool Ouvrir();
    void Fermer();
    void LireEtats(QHash<QString, TEtatHistorique> &etats);
    bool Echouer(const QString &quoi, const QString &raison);

    // The statements each item runs, parsed once per run rather than per item.
    struct TRequetesElement;
    TRequetesElement &RequetesElement();

    const QString m_fichier;
    const QString m_connexion;
    bool m_ouvert = false;
    std::unique_ptr<TRequetesElement> m_requetesElement;
    QString m_erreur;
    QString m_programme, m_noeud, m_options;
    qint64 m_execution = 0;
};
