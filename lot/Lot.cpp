#include "lot/Lot.h"

#include "accounts/API_GestionUtilisateursVemraAdm.h"
#include "accounts/CleUtilisateurIACA.h"
#include "config/API_GestionFichierConf.h"
#include "config/Constantes.h"
#include "config/ParametresTransfert.h"
#include "config/Variables.h"
#include "fondations/Erreurs.h"
#include "journal/JournalEnregistre.h"
#include "journal/ValeursJournal.h"
#include "lot/JournalTerminal.h"
#include "lot/LigneCommandeLot.h"
#include "source/ExportIACA.h"
#include "source/Utils.h"
#include "transfer/AppelsFichiersNatifs.h"
#include "transfer/ElementsCommandes.h"
#include "transfer/Historique.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

void Ecrire(FILE *flux, const QString &texte)
{
    const QByteArray octets = texte.toUtf8();
    std::fwrite(octets.constData(), 1, size_t(octets.size()), flux);
    std::fflush(flux);
}

bool EstTerminal(FILE *flux)
{
    return isatty(fileno(flux)) != 0;
}

// --- Stop requests: SIGINT and SIGTERM ---------------------------------------

// Signals received so far. The first asks the command to stop between two items,
// as the progress window's stop button; the second stops the program at once.
volatile std::sig_atomic_t SignauxRecus = 0;
#ifndef Q_OS_WIN
int PriseSignaux[2] = {-1, -1};
#endif

extern "C" void RecevoirSignal(int)
{
    if (SignauxRecus < 2)
        SignauxRecus = SignauxRecus + 1;
    // Said at once, from the handler itself: the copy may be in the middle of a
    // large file. A system call that a signal handler may make.
    static const char ArretDemande[] = "Arrêt demandé : les éléments commencés se terminent ; un second signal arrête "
                                       "tout de suite.\n";
    if (SignauxRecus == 1) {
#ifdef Q_OS_WIN
        std::fputs(ArretDemande, stderr);
#else
        [[maybe_unused]] const ssize_t ecrit = ::write(STDERR_FILENO, ArretDemande, sizeof ArretDemande - 1);
#endif
    }
#ifndef Q_OS_WIN
    // Wakes the program up where it next handles its messages.
    const char octet = 1;
    [[maybe_unused]] const ssize_t ecrit = ::write(PriseSignaux[1], &octet, 1);
#endif
}

// --- The program around the engine ------------------------------------------

class THoteLot : public THoteTransfert
{
public:
    THoteLot(TJournalTerminal &journal, const TElementsTransfert &elements, const QStringList &lignesExport,
             const TReglages &reglages)
        : m_journal(journal), m_elements(elements),
          m_index(lignesExport, SeparateurDe(reglages), NumerosChampsDe(reglages)), m_progression(EstTerminal(stderr))
    {
        if (m_progression) {
            m_journal.AvantLigne = [this] { EffacerProgression(); };
            m_journal.ApresLigne = [this] { DessinerProgression(); };
            // Drawn again while an item takes long: a large file's progress moves.
            m_redessin.setInterval(500);
            QObject::connect(&m_redessin, &QTimer::timeout, [this] { DessinerProgression(); });
        }
    }

    TLignesJournal &Journal() override { return m_journal; }

    THistorique *Historique() override { return m_historique; }
    void FixerHistorique(THistorique *historique) { m_historique = historique; }

    // The progress line on standard error: the item under way among them all.
    void CommandeCommencee(TCommandeTransfert, int elements) override
    {
        m_maximum = elements;
        m_position = 0;
        m_chrono.start();
        if (m_progression)
            m_redessin.start();
    }
    void ElementCommence(int rang) override
    {
        m_position = rang + 1;
        DessinerProgression();
    }
    void CommandeTerminee(TCommandeTransfert) override
    {
        m_redessin.stop();
        EffacerProgression();
        m_position = 0;
        m_maximum = 0;
    }

    TIdentifiantIACA IdentifiantIACA(const TUtilisateur &utilisateur) override
    {
        return m_index.Chercher(CleUtilisateur(utilisateur));
    }
    TAttributionsDossiers &Attributions() override { return m_attributions; }
    bool ArretDemande() override { return SignauxRecus > 0; }

    // Registered as the main window registers them, for the journal saved.
    void NonCopie(const QString &element, const TNonCopie &entree) override { Enregistrer(element, entree); }
    void NonCopiePrevue(const QString &element, const TNonCopie &entree) override
    {
        Enregistrer(ElementVerifie(element), entree);
    }
    void Difference(const QString &element, const TNonCopie &entree) override
    {
        Enregistrer(ElementCompare(element), entree);
    }

    TRegistreNonCopies NonCopies;

private:
    void Enregistrer(const QString &element, const TNonCopie &entree)
    {
        NonCopies.DebuterElement(element);
        NonCopies.Ajouter({entree.Chemin, TexteGenre(entree.Genre), entree.Raison});
    }

    QString NomElement(int position) const
    {
        if (position < 1 || position > int(m_elements.size()))
            return QString();
        const TElementTransfert &element = m_elements[size_t(position - 1)];
        if (element.Utilisateur)
            return QStringLiteral("%1 %2 (%3)")
                .arg(element.Utilisateur->Nom.Texte(), element.Utilisateur->Prenom.Texte(),
                     element.Utilisateur->Identifiant.Texte());
        return element.Groupe ? QStringLiteral("groupe secondaire ") + element.Groupe->Nom.Texte() : QString();
    }

    // "12 / 40  DUPONT Jean (jdupont)  reste 00:03:10" on one line of the terminal,
    // the names escaped as in the journal: the base chose their characters, and a
    // control character would reach the administrator's terminal.
    void DessinerProgression()
    {
        if (!m_progression || m_position <= 0)
            return;
        QString reste = QStringLiteral("--:--:--");
        const int faits = m_position - 1;
        if (faits > 0) {
            const qint64 secondes = m_chrono.elapsed() * (m_maximum - faits) / faits / 1000;
            reste = QStringLiteral("%1:%2:%3")
                        .arg(secondes / 3600, 2, 10, QLatin1Char('0'))
                        .arg(secondes / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(secondes % 60, 2, 10, QLatin1Char('0'));
        }
        Ecrire(stderr, QStringLiteral("\r%1 / %2  %3  reste %4%5\x1b[K")
                           .arg(m_position)
                           .arg(m_maximum)
                           .arg(ValeurJournal(NomElement(m_position), TSorteValeur::Texte), reste,
                                SuiteProgressionFichierLong()));
        m_dessinee = true;
    }
    void EffacerProgression()
    {
        if (m_dessinee)
            Ecrire(stderr, QStringLiteral("\r\x1b[K"));
        m_dessinee = false;
    }

    TJournalTerminal &m_journal;
    const TElementsTransfert &m_elements;
    TIndexExportIACA m_index;
    THistorique *m_historique = nullptr;
    TAttributionsDossiers m_attributions;
    bool m_progression;
    bool m_dessinee = false;
    int m_position = 0;
    int m_maximum = 0;
    QElapsedTimer m_chrono;
    QTimer m_redessin;
};

// --- What the command covers --------------------------------------------------

struct TCommandeLot
{
    TCommandeTransfert Commande;
    TContenuCommande Contenu;
};

// The window's command for the same items: one user, one class, or several items.
TCommandeLot CommandeLot(const TOptionsLot &options)
{
    const TSelectionComptes &selection = options.Selection;
    const int nombre = int(selection.GroupesPrimaires.size() + selection.GroupesSecondaires.size() +
                           selection.Utilisateurs.size());
    if (options.Commande == QLatin1String("verifier"))
        return {TCommandeTransfert::Verification, TContenuCommande::Verification};
    if (options.Commande == QLatin1String("comparer"))
        return {TCommandeTransfert::Comparaison, TContenuCommande::Verification};
    if (options.Commande == QLatin1String("partages"))
        return {nombre == 1 && selection.GroupesSecondaires.size() == 1 ? TCommandeTransfert::PartageGroupeSecondaire
                                                                        : TCommandeTransfert::PartagesGroupePrimaire,
                TContenuCommande::Partages};
    TCommandeTransfert commande = TCommandeTransfert::DonneesGroupePrimaire;
    if (nombre == 1 && selection.Utilisateurs.size() == 1)
        commande = TCommandeTransfert::DonneesUtilisateur;
    else if (nombre == 1 && selection.GroupesSecondaires.size() == 1)
        commande = TCommandeTransfert::DonneesGroupeSecondaire;
    return {commande, TContenuCommande::Utilisateurs};
}

// What the history calls the items of a pass: the records named, or the whole base.
QString NoeudHistorique(const TOptionsLot &options)
{
    const TSelectionComptes &selection = options.Selection;
    if (selection.Vide())
        return QStringLiteral("Utilisateurs");
    return (selection.GroupesPrimaires + selection.GroupesSecondaires + selection.Utilisateurs).join(QStringLiteral(", "));
}

// Why an operation on a file failed, in French: Qt leaves the system's code in
// errno (cleared before the operation) but gives its text only in English.
QString RaisonEchec(const QFileDevice &fichier)
{
    return errno != 0 ? MessageErreurSystemeFrancais(errno) : fichier.errorString();
}

// Why a file the batch must read cannot be opened, in French; empty when it can.
QString RaisonIllisible(const QString &chemin)
{
    const QFileInfo info(chemin);
    if (!info.exists())
        return MessageErreurSystemeFrancais(ENOENT);
    if (info.isDir())
        return MessageErreurSystemeFrancais(EISDIR);
    QFile fichier(chemin);
    errno = 0;
    if (fichier.open(QIODevice::ReadOnly))
        return QString();
    return RaisonEchec(fichier);
}

// A file the batch must read: false, with the message on standard error, when it
// cannot be opened.
bool Lisible(const QString &quoi, const QString &chemin)
{
    const QString raison = chemin.isEmpty() ? QString() : RaisonIllisible(chemin);
    if (!chemin.isEmpty() && raison.isEmpty())
        return true;
    Ecrire(stderr, QStringLiteral("TrameloLot : %1 illisible : \"%2\"%3\n")
                       .arg(quoi, chemin, raison.isEmpty() ? QString() : QStringLiteral(" (") + raison + u')'));
    return false;
}

void SignalerEcritureImpossible(const QString &chemin, const QString &raison)
{
    Ecrire(stderr, QStringLiteral("TrameloLot : impossible d'écrire \"%1\" (%2)\n").arg(chemin, raison));
}

// A file the batch writes its results to, opened before the pass (created, or
// emptied), so that a path it cannot write fails at once rather than after hours of
// copying. A link is refused, not followed: run as root, the program must not
// write wherever a link in a folder others can write leads. Null, with the message
// on standard error, when it cannot be opened.
std::unique_ptr<QFile> OuvrirSortie(const QString &chemin)
{
    auto fichier = std::make_unique<QFile>(chemin);
#ifdef Q_OS_WIN
    if (fichier->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fichier;
    SignalerEcritureImpossible(chemin, fichier->errorString());
    return nullptr;
#else
    // Not blocking on a pipe put there; a link, a folder or a special file refused.
    const int fd = ::open(QFile::encodeName(chemin).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        SignalerEcritureImpossible(chemin, errno == ELOOP ? QStringLiteral("lien symbolique refusé")
                                                          : MessageErreurSystemeFrancais(errno));
        return nullptr;
    }
    struct stat etat;
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode) || ::ftruncate(fd, 0) != 0) {
        SignalerEcritureImpossible(chemin, QStringLiteral("pas un fichier ordinaire"));
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (fichier->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return fichier;
    SignalerEcritureImpossible(chemin, fichier->errorString());
    ::close(fd);
    return nullptr;
#endif
}

bool EcrireFichier(QFile &sortie, const QByteArray &octets)
{
    errno = 0;
    if (sortie.write(octets) == octets.size() && sortie.flush())
        return true;
    SignalerEcritureImpossible(sortie.fileName(), RaisonEchec(sortie));
    return false;
}

// The engine's command a batch command's result speaks of, as far as the texts of
// its items go.
TCommandeTransfert CommandeNommee(const QString &commande)
{
    if (commande == QLatin1String("verifier"))
        return TCommandeTransfert::Verification;
    if (commande == QLatin1String("comparer"))
        return TCommandeTransfert::Comparaison;
    return TCommandeTransfert::DonneesGroupePrimaire;
}

void AjouterComptes(QJsonObject &objet, const TBilanCopie &bilan)
{
    objet[QStringLiteral("dossiersCopies")] = bilan.DossiersCopies;
    objet[QStringLiteral("fichiersCopies")] = bilan.FichiersCopies;
    objet[QStringLiteral("dossiersNonCopies")] = bilan.DossiersNonCopies;
    objet[QStringLiteral("fichiersNonCopies")] = bilan.FichiersNonCopies;
    objet[QStringLiteral("octetsCopies")] = bilan.OctetsCopies;
    objet[QStringLiteral("octetsNonCopies")] = bilan.OctetsNonCopies;
    objet[QStringLiteral("koCopies")] = EnKo(bilan.OctetsCopies);
    objet[QStringLiteral("koNonCopies")] = EnKo(bilan.OctetsNonCopies);
    objet[QStringLiteral("fichiersIdentiques")] = bilan.FichiersDejaAJour;
    objet[QStringLiteral("fichiersPlusRecentsConserves")] = bilan.FichiersPlusRecentsConserves;
    objet[QStringLiteral("entreesEnEchec")] = bilan.EntreesEnEchec;
    objet[QStringLiteral("fichiersModifies")] = bilan.FichiersModifies;
}

void AjouterComptes(QJsonObject &objet, const TBilanComparaison &bilan)
{
    objet[QStringLiteral("fichiersIdentiques")] = bilan.Identiques;
    objet[QStringLiteral("fichiersDifferents")] = bilan.Differents;
    objet[QStringLiteral("fichiersAbsents")] = bilan.Absents;
    objet[QStringLiteral("fichiersPlusRecents")] = bilan.PlusRecents;
    objet[QStringLiteral("fichiersSeulementDestination")] = bilan.SeulementDestination;
    objet[QStringLiteral("entreesNonCopiables")] = bilan.NonCopiables;
    objet[QStringLiteral("entreesIllisibles")] = bilan.Illisibles;
    objet[QStringLiteral("differences")] = bilan.Differences();
}

// A compared item's destination holds its source's copy: both folders were there,
// read whole, and nothing differs.
bool Identique(const TResultatElement &element)
{
    return element.Devenir == TDevenirElement::Copie && element.Comparaison.Differences() == 0 &&
           element.Comparaison.Illisibles == 0;
}

// The options a pass ran with, as the JSON result gives them.
QJsonObject OptionsEnVigueur(const TOptionsLot &options, const TParametresTransfert &parametres)
{
    QJsonObject objet;
    objet[QStringLiteral("configuration")] = FichierConf;
    objet[QStringLiteral("fichiersIdentiques")] = parametres.FichiersIdentiques;
    objet[QStringLiteral("fichiersPlusRecents")] = parametres.FichiersPlusRecents;
    objet[QStringLiteral("destinationMontee")] = parametres.DestinationMontee;
    objet[QStringLiteral("travailleurs")] = parametres.Travailleurs;
    objet[QStringLiteral("comparerContenu")] = parametres.ComparerContenu;
    objet[QStringLiteral("groupesPrimaires")] = QJsonArray::fromStringList(options.Selection.GroupesPrimaires);
    objet[QStringLiteral("groupesSecondaires")] = QJsonArray::fromStringList(options.Selection.GroupesSecondaires);
    objet[QStringLiteral("utilisateurs")] = QJsonArray::fromStringList(options.Selection.Utilisateurs);
    objet[QStringLiteral("journal")] = options.Journal;
    return objet;
}

// A pass that did not end cleanly tells standard error, which cron mails and
// systemd keeps: its warning and error lines, and one closing line.
void SignalerSurErreurStandard(const TJournalTerminal &journal, const TResultatTransfert &resultat,
                               const QString &fichierJournal)
{
    for (const QByteArray &ligne : journal.Alertes) {
        std::fwrite(ligne.constData(), 1, size_t(ligne.size()), stderr);
        std::fputc('\n', stderr);
    }
    QString fin = QStringLiteral("TrameloLot : %1 avertissement(s), %2 erreur(s)")
                      .arg(resultat.Avertissements)
                      .arg(resultat.Erreurs);
    if (!fichierJournal.isEmpty())
        fin += QStringLiteral(" ; journal : ") + fichierJournal;
    Ecrire(stderr, fin + u'\n');
}

} // namespace

int StatutResultat(const TResultatTransfert &resultat)
{
    if (resultat.Arrete)
        return StatutLot::Arrete;
    if (resultat.Erreurs > 0)
        return StatutLot::Erreurs;
    return resultat.Avertissements > 0 ? StatutLot::Avertissements : StatutLot::Succes;
}

QJsonObject BilanJson(const QString &commande, const TResultatTransfert &resultat, const TContexteBilan &contexte)
{
    const bool verification = commande == QLatin1String("verifier");
    const bool comparaison = commande == QLatin1String("comparer");
    QJsonArray elements;
    for (const TResultatElement &element : resultat.Elements) {
        QJsonObject objet;
        objet[QStringLiteral("genre")] = element.Utilisateur ? QStringLiteral("utilisateur")
                                                             : QStringLiteral("groupe secondaire");
        if (element.Utilisateur) {
            objet[QStringLiteral("identifiant")] = element.Identifiant;
            objet[QStringLiteral("titre")] = element.Titre;
            objet[QStringLiteral("nom")] = element.Nom;
            objet[QStringLiteral("prenom")] = element.Prenom;
        }
        objet[QStringLiteral("groupeSecondaire")] = element.GroupeSecondaire;
        objet[QStringLiteral("groupePrimaire")] = element.GroupePrimaire;
        objet[QStringLiteral("source")] = element.Source;
        objet[QStringLiteral("destination")] = element.Destination;
        objet[QStringLiteral("devenir")] = TexteDevenir(element.Devenir, CommandeNommee(commande));
        if (comparaison) {
            AjouterComptes(objet, element.Comparaison);
            objet[QStringLiteral("identique")] = Identique(element);
        } else {
            AjouterComptes(objet, element.Bilan);
        }
        objet[QStringLiteral("avertissements")] = QJsonArray::fromStringList(element.Avertissements);
        objet[QStringLiteral("erreurs")] = QJsonArray::fromStringList(element.Erreurs);
        elements.append(objet);
    }
    QJsonObject totaux;
    totaux[QStringLiteral("elements")] = qint64(resultat.Elements.size());
    if (comparaison) {
        AjouterComptes(totaux, resultat.TotauxComparaison);
        totaux[QStringLiteral("identique")] =
            !resultat.Arrete && std::all_of(resultat.Elements.cbegin(), resultat.Elements.cend(), Identique);
    } else {
        AjouterComptes(totaux, resultat.Totaux);
    }
    totaux[QStringLiteral("avertissements")] = resultat.Avertissements;
    totaux[QStringLiteral("erreurs")] = resultat.Erreurs;
    totaux[QStringLiteral("arrete")] = resultat.Arrete;
    if (verification)
        totaux[QStringLiteral("prets")] = resultat.Prets;
    QJsonObject bilan;
    bilan[QStringLiteral("commande")] = commande;
    bilan[QStringLiteral("version")] = Constantes::Version;
    // ISO 8601 with the offset from UTC: the times of a night read the same anywhere.
    const auto horodatage = [](const QDateTime &instant) {
        return instant.toOffsetFromUtc(instant.offsetFromUtc()).toString(Qt::ISODateWithMs);
    };
    bilan[QStringLiteral("debut")] = horodatage(contexte.Debut);
    bilan[QStringLiteral("fin")] = horodatage(contexte.Fin);
    bilan[QStringLiteral("duree_s")] = double(contexte.Debut.msecsTo(contexte.Fin)) / 1000.0;
    bilan[QStringLiteral("options")] = contexte.Options;
    bilan[QStringLiteral("elements")] = elements;
    bilan[QStringLiteral("totaux")] = totaux;
    return bilan;
}

namespace {

// The command line read; the status to end with at once (help, version, a
// mistake), or nothing when a pass is to run.
std::optional<int> LireOptions(const QStringList &arguments, TOptionsLot &options)
{
    QString erreur;
    if (!LireLigneCommande(arguments, options, erreur)) {
        Ecrire(stderr, QStringLiteral("TrameloLot : %1\n\n").arg(erreur) + TexteAide());
        return StatutLot::Usage;
    }
    if (options.Action == TOptionsLot::TAction::Aide) {
        Ecrire(stdout, TexteAide());
        return StatutLot::Succes;
    }
    if (options.Action == TOptionsLot::TAction::Version) {
        Ecrire(stdout, QStringLiteral("TrameloLot %1\n").arg(Constantes::Version));
        return StatutLot::Succes;
    }
    return std::nullopt;
}

// What a pass reads before it starts.
struct TEntreesLot
{
    TReglages Reglages;
    TParametresTransfert Parametres;
    TBaseComptes Base;
    QStringList LignesExport;
};

// Reads the settings (as the window reads them at its start, the options of the
// command line over them), the base and the export; StatutLot::Illisible, said on
// standard error, when one cannot be read.
int LireEntrees(const TOptionsLot &options, TEntreesLot &entrees)
{
    InitialiserReglages();
    if (!options.Configuration.isEmpty())
        FichierConf = options.Configuration;
    if (!Lisible(QStringLiteral("fichier de configuration"), FichierConf))
        return StatutLot::Illisible;
    const TReglages &reglages = entrees.Reglages = LireReglages(FichierConf, TReglages());
    TParametresTransfert &parametres = entrees.Parametres = ParametresDeTransfert(reglages);
    parametres.FichiersIdentiques = parametres.FichiersIdentiques || options.FichiersIdentiques;
    parametres.FichiersPlusRecents = parametres.FichiersPlusRecents || options.FichiersPlusRecents;
    parametres.DestinationMontee = parametres.DestinationMontee || options.DestinationMontee;
    parametres.ComparerContenu = parametres.ComparerContenu || options.ComparerContenu;

    if (!Lisible(QStringLiteral("base Vemra Administrator"), reglages.FichierBaseUtilisateurs))
        return StatutLot::Illisible;
    entrees.Base = LireBaseComptes(reglages.FichierBaseUtilisateurs);
    if (!entrees.Base.Erreur.isEmpty()) {
        Ecrire(stderr, QStringLiteral("TrameloLot : %1\n")
                           .arg(TexteBaseIncomplete(reglages.FichierBaseUtilisateurs, entrees.Base.Erreur)));
        return StatutLot::Illisible;
    }
    // The export serves the users' lookup; a command over shared folders alone
    // does without it.
    if (options.Commande == QLatin1String("partages"))
        return StatutLot::Succes;
    if (!Lisible(QStringLiteral("export IACA"), reglages.FichierSourceCSV))
        return StatutLot::Illisible;
    try {
        entrees.LignesExport = LireLignesExport(reglages.FichierSourceCSV);
    } catch (const ErreurTramelo &echec) {
        Ecrire(stderr, QStringLiteral("TrameloLot : %1\n").arg(echec.Texte()));
        return StatutLot::Illisible;
    }
    return StatutLot::Succes;
}

} // namespace

int ExecuterLot(const QStringList &arguments)
{
    TOptionsLot options;
    if (const std::optional<int> fin = LireOptions(arguments, options))
        return *fin;
    TEntreesLot entrees;
    if (const int statut = LireEntrees(options, entrees); statut != StatutLot::Succes)
        return statut;
    const TBaseComptes &base = entrees.Base;
    const QStringList &lignesExport = entrees.LignesExport;
    const TReglages &reglages = entrees.Reglages;
    const TParametresTransfert &parametres = entrees.Parametres;

    const TCommandeLot commande = CommandeLot(options);
    QStringList introuvables;
    const TElementsTransfert elements = ElementsSelection(base, options.Selection, commande.Contenu, &introuvables);
    if (!introuvables.isEmpty()) {
        Ecrire(stderr, QStringLiteral("TrameloLot : introuvable dans la base : %1\n")
                           .arg(introuvables.join(QStringLiteral(", "))));
        return StatutLot::Erreurs;
    }
    if (elements.empty()) {
        Ecrire(stderr, QStringLiteral("TrameloLot : %1\n").arg(MessageRienATraiter(commande.Commande)));
        return StatutLot::Erreurs;
    }

    std::unique_ptr<QFile> sortieJournal, sortieBilan;
    if (!options.Journal.isEmpty() && !(sortieJournal = OuvrirSortie(options.Journal)))
        return StatutLot::Erreurs;
    if (!options.Bilan.isEmpty() && !(sortieBilan = OuvrirSortie(options.Bilan)))
        return StatutLot::Erreurs;

#ifndef Q_OS_WIN
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, PriseSignaux);
    QSocketNotifier reveil(PriseSignaux[0], QSocketNotifier::Read);
#endif
    TJournalTerminal journal(stdout, EstTerminal(stdout));
    journal.CouleursAlertes = EstTerminal(stderr);
    THoteLot hote(journal, elements, lignesExport, reglages);
    // The history beside the settings file, or in the folder named.
    THistorique historique(FichierHistorique(
        options.Historique.isEmpty() ? QFileInfo(FichierConf).absolutePath() : options.Historique));
    historique.Decrire(QStringLiteral("TrameloLot"), NoeudHistorique(options), TexteOptionsHistorique(parametres));
    hote.FixerHistorique(&historique);
#ifndef Q_OS_WIN
    // The second request stops at once: the temporary file of the copy under way
    // goes, and nothing else is written.
    QObject::connect(&reveil, &QSocketNotifier::activated, [&hote] {
        char octets[16];
        [[maybe_unused]] const ssize_t lus = ::read(PriseSignaux[0], octets, sizeof octets);
        if (SignauxRecus < 2)
            return;
        RetirerTemporaireEnCours();
        std::fflush(stdout); // the journal's lines still in its buffer
        Ecrire(stderr, QStringLiteral("\nTrameloLot : arrêt immédiat\n"));
        std::_Exit(StatutLot::Arrete);
    });
#endif
    std::signal(SIGINT, RecevoirSignal);
    std::signal(SIGTERM, RecevoirSignal);

    const QDateTime debut = QDateTime::currentDateTime();
    const TResultatTransfert resultat = ExecuterTransfert(hote, parametres, commande.Commande, elements);
    const QDateTime fin = QDateTime::currentDateTime();
    if (!resultat.DestinationOccupee.isEmpty()) {
        Ecrire(stderr, MessageDestinationOccupee(resultat.DestinationOccupee) + u'\n');
        return StatutLot::Occupe;
    }

    int statut = StatutResultat(resultat);
    const TEnTeteJournal entete{Constantes::Version, QDateTime::currentDateTime(), QSysInfo::machineHostName()};
    if (sortieJournal &&
        !EcrireFichier(*sortieJournal,
                       ContenuJournal(options.Journal, entete, journal.Lignes(), hote.NonCopies).toUtf8()))
        statut = std::max(statut, StatutLot::Erreurs);
    if (sortieBilan &&
        !EcrireFichier(*sortieBilan,
                       QJsonDocument(BilanJson(options.Commande, resultat,
                                               {debut, fin, OptionsEnVigueur(options, parametres)}))
                           .toJson()))
        statut = std::max(statut, StatutLot::Erreurs);
    if (statut != StatutLot::Succes)
        SignalerSurErreurStandard(journal, resultat, options.Journal);
    return statut;
}
