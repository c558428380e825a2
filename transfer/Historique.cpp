#include "transfer/Historique.h"

#include "transfer/Transferts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <iterator>

namespace {

// The schema this program writes. Each step brings a database of the version
// before it up to this one; a database of a later version is left alone.
constexpr int VersionSchema = 2;

const char *const SchemaVersion1[] = {
    "CREATE TABLE IF NOT EXISTS executions ("
    " id INTEGER PRIMARY KEY,"
    " debut TEXT NOT NULL, fin TEXT,"
    " programme TEXT NOT NULL, commande TEXT NOT NULL, noeud TEXT, options TEXT,"
    " elements INTEGER, avertissements INTEGER, erreurs INTEGER,"
    " fichiers_copies INTEGER, fichiers_non_copies INTEGER, octets_copies INTEGER, differences INTEGER,"
    " statut TEXT NOT NULL DEFAULT 'en cours')",
    "CREATE TABLE IF NOT EXISTS elements ("
    " id INTEGER PRIMARY KEY,"
    " execution INTEGER NOT NULL REFERENCES executions(id),"
    " fin TEXT NOT NULL,"
    " genre TEXT NOT NULL,"
    " identifiant TEXT, titre TEXT, nom TEXT, prenom TEXT, groupe_secondaire TEXT, groupe_primaire TEXT,"
    " source TEXT, destination TEXT,"
    " devenir TEXT NOT NULL,"
    " avertissements INTEGER, erreurs INTEGER,"
    " fichiers_copies INTEGER, fichiers_non_copies INTEGER, octets_copies INTEGER,"
    " fichiers_identiques INTEGER, differences INTEGER, entrees_illisibles INTEGER)",
    "CREATE INDEX IF NOT EXISTS elements_par_execution ON elements(execution)",
    "CREATE INDEX IF NOT EXISTS elements_par_personne ON elements(genre, identifiant, groupe_secondaire)",
};

// Where each person and class stands, without reading every night's items: the
// last item of each of them that copied it (or refused to) and the last that
// compared it, kept as items are written; filled from the items already there.
#define TRAMELO_CLE_DERNIER(e) \
    "(" e ".genre || char(10) || coalesce(" e ".identifiant, '') || char(10) || coalesce(" e \
    ".groupe_secondaire, '') || char(10) || coalesce(" e ".groupe_primaire, ''))"
const char *const SchemaVersion2[] = {
    "CREATE TABLE IF NOT EXISTS derniers ("
    " cle TEXT NOT NULL, comparaison INTEGER NOT NULL, element INTEGER NOT NULL REFERENCES elements(id),"
    " PRIMARY KEY (cle, comparaison)) WITHOUT ROWID",
    "INSERT OR REPLACE INTO derniers (cle, comparaison, element)"
    " SELECT " TRAMELO_CLE_DERNIER("e") ", x.commande = 'comparer', max(e.id)"
    " FROM elements e JOIN executions x ON x.id = e.execution"
    " WHERE x.commande IN ('utilisateurs', 'partages', 'comparer') AND e.devenir IN ('copie', 'refuse', 'compare')"
    " GROUP BY 1, 2",
};

// Times as ISO 8601 with the offset from UTC: sqlite3's date functions read them.
QString Horodatage(const QDateTime &instant)
{
    return instant.toOffsetFromUtc(instant.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// Each history its own connection, on the thread that runs the commands.
QString NouvelleConnexion()
{
    static std::atomic<int> numero{0};
    return QStringLiteral("historique-%1").arg(++numero);
}

// A statement that takes the write lock: another program holding it is waited for
// (the busy timeout), and a conflict that SQLite will not wait for is tried again.
bool Executer(QSqlQuery &requete, const QString &instruction = QString())
{
    for (int essai = 0; essai < 50; ++essai) {
        if (instruction.isEmpty() ? requete.exec() : requete.exec(instruction))
            return true;
        if (!requete.lastError().nativeErrorCode().startsWith(QLatin1String("5"))) // SQLITE_BUSY and its kin
            return false;
        QThread::msleep(20);
    }
    return false;
}

// Whether an item tells where its person or class stands: a copy that processed
// or refused it, or a comparison of it (the same as the filling of derniers).
bool CompteDansLesEtats(TDevenirElement devenir, TCommandeTransfert commande)
{
    const QString nomCommande = NomCommande(commande);
    const QString texteDevenir = TexteDevenir(devenir, commande);
    return (nomCommande == QLatin1String("utilisateurs") || nomCommande == QLatin1String("partages") ||
            nomCommande == QLatin1String("comparer")) &&
           (texteDevenir == QLatin1String("copie") || texteDevenir == QLatin1String("refuse") ||
            texteDevenir == QLatin1String("compare"));
}

QString StatutExecution(const TBilanExecution &bilan)
{
    if (bilan.Arrete)
        return QStringLiteral("arrete");
    if (bilan.Erreurs > 0)
        return QStringLiteral("erreurs");
    return bilan.Avertissements > 0 ? QStringLiteral("avertissements") : QStringLiteral("succes");
}

} // namespace

QString TexteOptionsHistorique(const TParametresTransfert &parametres)
{
    QJsonObject options;
    options[QStringLiteral("fichiersIdentiques")] = parametres.FichiersIdentiques;
    options[QStringLiteral("fichiersPlusRecents")] = parametres.FichiersPlusRecents;
    options[QStringLiteral("destinationMontee")] = parametres.DestinationMontee;
    options[QStringLiteral("travailleurs")] = parametres.Travailleurs;
    options[QStringLiteral("comparerContenu")] = parametres.ComparerContenu;
    return QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact));
}

QString FichierHistorique(const QString &dossier)
{
    return QDir(dossier).filePath(QStringLiteral("Tramelo.sqlite"));
}

QString CleHistoriqueUtilisateur(const QString &identifiant, const QString &groupeSecondaire)
{
    return QStringLiteral("u\n") + identifiant + u'\n' + groupeSecondaire;
}

QString CleHistoriqueClasse(const QString &groupeSecondaire, const QString &groupePrimaire)
{
    return QStringLiteral("c\n") + groupeSecondaire + u'\n' + groupePrimaire;
}

struct THistorique::TRequetesElement
{
    explicit TRequetesElement(const QSqlDatabase &base)
        : Debut(base), Insertion(base), Dernier(base), Fin(base), Annulation(base)
    {
        Debut.prepare(QStringLiteral("BEGIN IMMEDIATE"));
        Insertion.prepare(QStringLiteral(
            "INSERT INTO elements (execution, fin, genre, identifiant, titre, nom, prenom, groupe_secondaire,"
            " groupe_primaire, source, destination, devenir, avertissements, erreurs, fichiers_copies,"
            " fichiers_non_copies, octets_copies, fichiers_identiques, differences, entrees_illisibles)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        Dernier.prepare(QStringLiteral("INSERT OR REPLACE INTO derniers (cle, comparaison, element)"
                                       " SELECT " TRAMELO_CLE_DERNIER("e") ", ?, e.id FROM elements e WHERE e.id = ?"));
        Fin.prepare(QStringLiteral("COMMIT"));
        Annulation.prepare(QStringLiteral("ROLLBACK"));
    }
    QSqlQuery Debut, Insertion, Dernier, Fin, Annulation;
};

THistorique::THistorique(const QString &fichier) : m_fichier(fichier), m_connexion(NouvelleConnexion()) {}

THistorique::~THistorique()
{
    Fermer();
    if (QSqlDatabase::contains(m_connexion))
        QSqlDatabase::removeDatabase(m_connexion);
}

THistorique::TRequetesElement &THistorique::RequetesElement()
{
    if (!m_requetesElement)
        m_requetesElement = std::make_unique<TRequetesElement>(QSqlDatabase::database(m_connexion, false));
    return *m_requetesElement;
}

void THistorique::Fermer()
{
    // The statements go before the connection they were prepared on.
    m_requetesElement.reset();
    if (QSqlDatabase::contains(m_connexion))
        QSqlDatabase::database(m_connexion, false).close();
    m_ouvert = false;
}

void THistorique::Decrire(const QString &programme, const QString &noeud, const QString &options)
{
    m_programme = programme;
    m_noeud = noeud;
    m_options = options;
}

bool THistorique::Echouer(const QString &quoi, const QString &raison)
{
    m_erreur = QStringLiteral("%1 (%2) : %3").arg(quoi, QDir::toNativeSeparators(m_fichier), raison);
    Fermer();
    return false;
}

// Opens the database once, made or brought up to date.
bool THistorique::Ouvrir()
{
    if (m_ouvert)
        return true;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return Echouer(QStringLiteral("base SQLite"), QStringLiteral("le pilote SQLite de Qt est absent"));
    QSqlDatabase base = QSqlDatabase::contains(m_connexion)
                            ? QSqlDatabase::database(m_connexion, false)
                            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connexion);
    base.setDatabaseName(m_fichier);
    // Another program writing at the same moment is waited for.
    base.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!base.open())
        return Echouer(QStringLiteral("ouverture"), base.lastError().text());
    QSqlQuery requete(base);
    // The write-ahead log lets several programs read and write at once.
    requete.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // Each item's transaction is not flushed to the disk on its own: with the log,
    // a program killed keeps every item it recorded, and a power cut loses at most
    // the last ones, never the database. A flush per item cost a school's copy of
    // small folders more than the copy itself.
    requete.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // The version read and the schema made under the write lock: two programs
    // opening a new database at once make it once.
    if (!Executer(requete, QStringLiteral("BEGIN IMMEDIATE")))
        return Echouer(QStringLiteral("ouverture"), requete.lastError().text());
    const int version = requete.exec(QStringLiteral("PRAGMA user_version")) && requete.next() ? requete.value(0).toInt()
                                                                                              : -1;
    QString raison;
    if (version < 0)
        raison = requete.lastError().text();
    else if (version > VersionSchema)
        raison = QStringLiteral("écrite par une version plus récente de Tramelo (schéma %1)").arg(version);
    for (size_t i = 0; raison.isEmpty() && version < 1 && i < std::size(SchemaVersion1); ++i)
        if (!requete.exec(QString::fromLatin1(SchemaVersion1[i])))
            raison = requete.lastError().text();
    for (size_t i = 0; raison.isEmpty() && version < 2 && i < std::size(SchemaVersion2); ++i)
        if (!requete.exec(QString::fromLatin1(SchemaVersion2[i])))
            raison = requete.lastError().text();
    if (raison.isEmpty() && version < VersionSchema &&
        !requete.exec(QStringLiteral("PRAGMA user_version = %1").arg(VersionSchema)))
        raison = requete.lastError().text();
    if (raison.isEmpty() && !Executer(requete, QStringLiteral("COMMIT")))
        raison = requete.lastError().text();
    if (!raison.isEmpty()) {
        requete.exec(QStringLiteral("ROLLBACK"));
        return Echouer(QStringLiteral("ouverture"), raison);
    }
    m_ouvert = true;
    return true;
}

bool THistorique::Commencer(TCommandeTransfert commande, const QDateTime &debut)
{
    m_execution = 0;
    if (!Ouvrir())
        return false;
    QSqlQuery requete(QSqlDatabase::database(m_connexion, false));
    requete.prepare(QStringLiteral("INSERT INTO executions (debut, programme, commande, noeud, options) "
                                   "VALUES (?, ?, ?, ?, ?)"));
    requete.addBindValue(Horodatage(debut));
    // A run not described is recorded all the same, its program unnamed.
    requete.addBindValue(m_programme.isNull() ? QStringLiteral("") : m_programme);
    requete.addBindValue(NomCommande(commande));
    requete.addBindValue(m_noeud);
    requete.addBindValue(m_options);
    if (!requete.exec())
        return Echouer(QStringLiteral("écriture"), requete.lastError().text());
    m_execution = requete.lastInsertId().toLongLong();
    return true;
}

bool THistorique::EnregistrerElement(const TResultatElement &element, TCommandeTransfert commande)
{
    if (!m_execution)
        return false;
    TRequetesElement &requetes = RequetesElement();
    QSqlQuery &requete = requetes.Insertion;
    const bool comparaison = commande == TCommandeTransfert::Comparaison;
    int rang = 0;
    for (const QVariant &valeur :
         {QVariant(m_execution), QVariant(Horodatage(QDateTime::currentDateTime())),
          QVariant(element.Utilisateur ? QStringLiteral("utilisateur") : QStringLiteral("groupe secondaire")),
          QVariant(element.Identifiant), QVariant(element.Titre), QVariant(element.Nom), QVariant(element.Prenom),
          QVariant(element.GroupeSecondaire), QVariant(element.GroupePrimaire), QVariant(element.Source),
          QVariant(element.Destination), QVariant(TexteDevenir(element.Devenir, commande)),
          QVariant(qint64(element.Avertissements.size())), QVariant(qint64(element.Erreurs.size())),
          QVariant(element.Bilan.FichiersCopies), QVariant(element.Bilan.FichiersNonCopies),
          QVariant(element.Bilan.OctetsCopies),
          QVariant(comparaison ? element.Comparaison.Identiques : element.Bilan.FichiersDejaAJour),
          QVariant(element.Comparaison.Differences()), QVariant(element.Comparaison.Illisibles)})
        requete.bindValue(rang++, valeur);
    // Its own transaction: written whole or not at all, whatever happens next.
    if (!Executer(requetes.Debut))
        return Echouer(QStringLiteral("écriture"), requetes.Debut.lastError().text());
    bool ecrit = requete.exec();
    QSqlQuery *echouee = &requete;
    if (ecrit && CompteDansLesEtats(element.Devenir, commande)) {
        requetes.Dernier.bindValue(0, int(comparaison)); // as the filling writes it: 0 or 1
        requetes.Dernier.bindValue(1, requete.lastInsertId());
        ecrit = requetes.Dernier.exec();
        echouee = &requetes.Dernier;
    }
    if (!ecrit) {
        const QString raison = echouee->lastError().text();
        requetes.Annulation.exec();
        return Echouer(QStringLiteral("écriture"), raison);
    }
    if (!Executer(requetes.Fin)) {
        const QString raison = requetes.Fin.lastError().text();
        requetes.Annulation.exec();
        return Echouer(QStringLiteral("écriture"), raison);
    }
    return true;
}

bool THistorique::Terminer(const TBilanExecution &bilan)
{
    if (!m_execution)
        return false;
    QSqlQuery requete(QSqlDatabase::database(m_connexion, false));
    requete.prepare(QStringLiteral(
        "UPDATE executions SET fin = ?, elements = ?, avertissements = ?, erreurs = ?, fichiers_copies = ?,"
        " fichiers_non_copies = ?, octets_copies = ?, differences = ?, statut = ? WHERE id = ?"));
    requete.addBindValue(Horodatage(QDateTime::currentDateTime()));
    requete.addBindValue(bilan.Elements);
    requete.addBindValue(bilan.Avertissements);
    requete.addBindValue(bilan.Erreurs);
    requete.addBindValue(bilan.FichiersCopies);
    requete.addBindValue(bilan.FichiersNonCopies);
    requete.addBindValue(bilan.OctetsCopies);
    requete.addBindValue(bilan.Differences);
    requete.addBindValue(StatutExecution(bilan));
    requete.addBindValue(m_execution);
    m_execution = 0;
    if (!requete.exec())
        return Echouer(QStringLiteral("écriture"), requete.lastError().text());
    Fermer();
    return true;
}

QHash<QString, TEtatHistorique> THistorique::Etats()
{
    QHash<QString, TEtatHistorique> etats;
    // Read between runs only, and never made by a reading.
    if (m_execution || !QFileInfo::exists(m_fichier) || !Ouvrir())
        return etats;
    LireEtats(etats);
    Fermer();
    return etats;
}

void THistorique::LireEtats(QHash<QString, TEtatHistorique> &etats)
{
    QSqlQuery requete(QSqlDatabase::database(m_connexion, false));
    requete.setForwardOnly(true);
    // Only the last copy and the last comparison of each person or class, read in
    // the order they were written (a later item says where its person stands): a
    // migration of many nights records each of them again every night.
    if (!requete.exec(QStringLiteral(
            "SELECT e.genre, e.identifiant, e.groupe_secondaire, e.groupe_primaire, x.commande, e.fin, e.devenir,"
            " e.avertissements, e.erreurs, e.fichiers_copies, e.fichiers_non_copies, e.differences,"
            " e.entrees_illisibles FROM derniers d JOIN elements e ON e.id = d.element"
            " JOIN executions x ON x.id = e.execution ORDER BY e.id"))) {
        Echouer(QStringLiteral("lecture"), requete.lastError().text());
        return;
    }
    while (requete.next()) {
        const bool utilisateur = requete.value(0).toString() == QLatin1String("utilisateur");
        const QString cle = utilisateur ? CleHistoriqueUtilisateur(requete.value(1).toString(), requete.value(2).toString())
                                        : CleHistoriqueClasse(requete.value(2).toString(), requete.value(3).toString());
        TEtatHistorique &etat = etats[cle];
        const QDateTime fin = QDateTime::fromString(requete.value(5).toString(), Qt::ISODateWithMs);
        const bool refuse = requete.value(6).toString() == QLatin1String("refuse");
        if (requete.value(4).toString() == QLatin1String("comparer")) {
            etat.DerniereComparaison = fin;
            // A destination that could not be compared is not the source's copy.
            etat.Differences = requete.value(11).toLongLong() + requete.value(12).toLongLong() + (refuse ? 1 : 0);
            continue;
        }
        etat.DerniereCopie = fin;
        etat.CopieAvecAlertes = refuse || requete.value(7).toLongLong() > 0 || requete.value(8).toLongLong() > 0;
        etat.FichiersCopies = requete.value(9).toLongLong();
        etat.FichiersNonCopies = requete.value(10).toLongLong();
    }
}
