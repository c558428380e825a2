/*
 * Turns a generated TEcole into files on disk: an XML user base built in memory with
 * QXmlStreamWriter, a semicolon export in Windows-1252, per-user and per-class folders of random
 * bytes, and a configuration file whose path templates lead back to those folders. Every file is
 * opened through OuvrirNouveau with NewOnly, so an existing file makes the writer throw
 * ErreurTramelo instead of being replaced. File sizes and contents come from THasard streams
 * seeded by GraineDerivee from a stream constant and an item index, so one seed always yields the
 * same bytes. EcrireConfigurationTramelo fills the program's shared configuration variables, and
 * Generer calls it last.
 */
#include "EcritureEcole.h"

#include "Hasard.h"

#include "config/API_GestionFichierConf.h"
#include "config/Variables.h"
#include "fondations/BoiteMessage.h"
#include "fondations/CodePageAnsi.h"
#include "fondations/Erreurs.h"

#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Streams of random numbers for file contents (see GraineDerivee).
enum : quint64 { FluxFichiersUtilisateur = 11, FluxFichiersClasse = 12, FluxArbreSimple = 13 };

// Every name carries an extension, which NomFichier needs to put its counter before the last dot.
// The list's size sets when counters start: after ten files in one folder.
const QStringList NomsFichiers = {
    "Exposé histoire.odt", "Rédaction.docx",   "Résumé de lecture.txt", "Notes de cours.pdf",
    "Photo de classe.jpg", "Mesures.ods",      "Présentation.odp",      "Carte mentale.png",
    "Brouillon.txt",       "Devoir de français.docx"};
// An empty entry stands for the folder itself, since Chemin then returns it unchanged. With three
// entries, files 0, 3, 6... of a user go directly into the personal folder.
const QStringList SousDossiersUtilisateur = {QString(), "Mes documents", "Mes images"};
// Here the empty entry comes last, so files 2, 5, 8... of a class sit at the top of the class
// folder.
const QStringList SousDossiersClasse = {"Cours", "Devoirs", QString()};
// The leading dot hides it on POSIX systems. EcrireStockageIACA writes it once in each personal
// folder that gets files.
const QString FichierCache = QStringLiteral(".cache");

QString Chemin(const QString &dossier, const QString &nom)
{
    // An empty name yields dossier itself, without a trailing slash, which the empty sub-folder
    // entries rely on.
    return nom.isEmpty() ? dossier : dossier + u'/' + nom;
}

void CreerDossier(const QString &dossier)
{
    // mkpath also succeeds on a folder that already exists, so folders can be "created" again for
    // every file. Only a real failure throws.
    if (!QDir().mkpath(dossier))
        throw ErreurTramelo(QStringLiteral("Impossible de créer le dossier %1").arg(dossier));
}

// Opens a new file; an existing one is never replaced.
void OuvrirNouveau(QFile &fichier)
{
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ErreurTramelo(QStringLiteral("Impossible de créer le fichier %1 : %2")
                                .arg(fichier.fileName(), fichier.errorString()));
}

void Ecrire(QFile &fichier, const char *octets, qint64 taille)
{
    // A short write counts as a failure: any count other than taille throws with Qt's error text.
    if (fichier.write(octets, taille) != taille)
        throw ErreurTramelo(QStringLiteral("Impossible d'écrire le fichier %1 : %2")
                                .arg(fichier.fileName(), fichier.errorString()));
}

void EcrireFichier(const QString &chemin, const QByteArray &contenu)
{
    QFile fichier(chemin);
    OuvrirNouveau(fichier);
    Ecrire(fichier, contenu.constData(), contenu.size());
}

// A file of taille random bytes from its own stream.
void EcrireFichierAuHasard(const QString &chemin, qint64 taille, quint64 graine, TBilanEcriture &bilan)
{
    QFile fichier(chemin);
    OuvrirNouveau(fichier);
    THasard hasard(graine);
    constexpr qint64 TailleTampon = 1 << 20;
    // The buffer holds at most 1 MiB, rounded up to whole 8-byte words. A 1500-byte file gets 188
    // words (1504 bytes), and only the first 1500 bytes are written. With taille 0 the buffer is
    // empty and the loop never runs, leaving an empty file.
    std::vector<quint64> tampon(size_t(std::min(taille, TailleTampon) + 7) / 8);
    for (qint64 reste = taille; reste > 0;) {
        const qint64 morceau = std::min(reste, TailleTampon);
        for (size_t i = 0; i < size_t(morceau + 7) / 8; ++i)
            tampon[i] = qToLittleEndian(hasard.Suivant());
        Ecrire(fichier, reinterpret_cast<const char *>(tampon.data()), morceau);
        reste -= morceau;
    }
    // Counted only once the whole content is written; a throw above leaves the summary unchanged.
    ++bilan.Fichiers;
    bilan.Octets += taille;
}

// File k of a folder: names of the list, then "Exposé histoire (2).odt" and so on.
QString NomFichier(int k)
{
    // With ten names, k = 23 gives index 3 and tour 2, so "Notes de cours (3).pdf". The counter is
    // inserted before the last dot.
    const QString nom = NomsFichiers[k % NomsFichiers.size()];
    const int tour = k / int(NomsFichiers.size());
    if (tour == 0)
        return nom;
    const int point = int(nom.lastIndexOf(u'.'));
    return nom.left(point) + QStringLiteral(" (%1)").arg(tour + 1) + nom.mid(point);
}

// nbFichiers files spread over the sub-folders, sizes drawn between the bounds.
void RemplirDossier(const QString &dossier, const QStringList &sousDossiers, int nbFichiers,
                    const TOptionsFichiers &options, quint64 graine, TBilanEcriture &bilan)
{
    CreerDossier(dossier);
    // One stream per folder. Each file draws its size, then its content seed, in that order;
    // swapping the two draws would change every file for a given seed.
    THasard hasard(graine);
    for (int k = 0; k < nbFichiers; ++k) {
        const QString sousDossier = Chemin(dossier, sousDossiers[k % sousDossiers.size()]);
        // Called for each file because its sub-folder may not exist yet. A folder with nbFichiers
        // 0 stays empty, with no sub-folders.
        CreerDossier(sousDossier);
        // Entre requires TailleMin <= TailleMax, which LireLigneDeCommande checks.
        const qint64 taille = hasard.Entre(options.TailleMin, options.TailleMax);
        EcrireFichierAuHasard(Chemin(sousDossier, NomFichier(k)), taille, hasard.Suivant(), bilan);
    }
}

// A section the account reader passes over: its Name must not rename anything.
void EcrireEspacePartage(QXmlStreamWriter &xml, const QString &nom, const QString &chemin)
{
    xml.writeStartElement("SharedSpaces");
    xml.writeStartElement("SharedSpace");
    xml.writeTextElement("Name", nom);
    xml.writeTextElement("Path", chemin);
    xml.writeEndElement();
    xml.writeEndElement();
}

void EcrireVariable(QXmlStreamWriter &xml, const QString &nom, const QString &valeur)
{
    xml.writeStartElement("Variables");
    xml.writeStartElement("Variable");
    xml.writeTextElement("Name", nom);
    xml.writeTextElement("Value", valeur);
    xml.writeEndElement();
    xml.writeEndElement();
}

void EcrireUtilisateur(QXmlStreamWriter &xml, const TUtilisateurEcole &u)
{
    xml.writeStartElement("User");
    xml.writeTextElement("UserId", u.Identifiant);
    xml.writeTextElement("Title", u.Titre);
    xml.writeTextElement("Name", u.Nom);
    xml.writeTextElement("FirstName", u.Prenom);
    xml.writeTextElement("Birthdate", u.DateNaissance);
    // Inside a User nothing is passed over: only elements without a user field here.
    xml.writeStartElement("AdditionalQualities");
    xml.writeTextElement("Quality", QStringLiteral("Élève"));
    xml.writeEndElement();
    xml.writeEndElement();
}

// The users of each class, in the school's order.
std::vector<std::vector<const TUtilisateurEcole *>> UtilisateursParClasse(const TEcole &ecole)
{
    // One list per class index, filled in the order of ecole.Utilisateurs. u.Classe must be a
    // valid index into ecole.Classes, and the pointers stay valid only while ecole is left
    // unchanged.
    std::vector<std::vector<const TUtilisateurEcole *>> parClasse(ecole.Classes.size());
    for (const TUtilisateurEcole &u : ecole.Utilisateurs)
        parClasse[size_t(u.Classe)].push_back(&u);
    return parClasse;
}

void EcrireClasse(QXmlStreamWriter &xml, const TClasse &classe, const std::vector<const TUtilisateurEcole *> &utilisateurs)
{
    xml.writeStartElement("SecondaryGroup");
    xml.writeTextElement("Name", classe.Nom);
    xml.writeStartElement("Users");
    for (const TUtilisateurEcole *u : utilisateurs)
        EcrireUtilisateur(xml, *u);
    // The shared space sits inside Users, after the User elements, and takes its name from the
    // class's own name.
    EcrireEspacePartage(xml, QStringLiteral("Travaux ") + classe.Nom, QStringLiteral("\\\\SRV-VEMRA\\Travaux\\") + classe.Nom);
    xml.writeEndElement();
    xml.writeEndElement();
}

void EcrireGroupePrimaire(QXmlStreamWriter &xml, const TEcole &ecole, int groupe,
                          const std::vector<std::vector<const TUtilisateurEcole *>> &parClasse)
{
    const QString &nom = ecole.GroupesPrimaires[groupe];
    xml.writeStartElement("PrimaryGroup");
    xml.writeTextElement("Name", nom);
    // Within each primary group, the variable and the shared space come before the SecondaryGroups
    // list.
    EcrireVariable(xml, QStringLiteral("HOME_SERVER"), QStringLiteral("\\\\SRV-VEMRA\\") + nom);
    EcrireEspacePartage(xml, QStringLiteral("Commun ") + nom, QStringLiteral("\\\\SRV-VEMRA\\Commun\\") + nom);
    xml.writeStartElement("SecondaryGroups");
    // Each group scans all classes and keeps those whose GroupePrimaire is groupe, in the school's
    // class order. With 4 groups and 600 classes, that makes 2400 checks.
    for (int c = 0; c < int(ecole.Classes.size()); ++c) {
        if (ecole.Classes[size_t(c)].GroupePrimaire == groupe)
            EcrireClasse(xml, ecole.Classes[size_t(c)], parClasse[size_t(c)]);
    }
    xml.writeEndElement();
    // Passed over whole at this level, Name included.
    xml.writeStartElement("AdditionalQualities");
    xml.writeTextElement("Name", QStringLiteral("Délégué"));
    xml.writeEndElement();
    xml.writeEndElement();
}

QString LigneExport(const TEcole &ecole, const TUtilisateurEcole &u)
{
    // Seven fields in the header's order, joined by semicolons. Names use the export variants
    // NomExport and PrenomExport, and the class is looked up by the user's class index.
    return QStringList{u.IdentifiantIACA, u.PrenomExport, u.NomExport, u.Sexe,
                       ecole.Classes[size_t(u.Classe)].Nom, QStringLiteral("Élève"), u.DateNaissance}
        .join(u';');
}

// Export lines in IACA's order: by last name, first name, then identifier. A plain
// code-point comparison, so the order does not depend on the machine's locale.
std::vector<const TUtilisateurEcole *> PresentsDansExport(const TEcole &ecole)
{
    std::vector<const TUtilisateurEcole *> presents;
    for (const TUtilisateurEcole &u : ecole.Utilisateurs) {
        if (u.DansExport)
            presents.push_back(&u);
    }
    // stable_sort keeps the school's order for users who are equal on all three keys.
    std::stable_sort(presents.begin(), presents.end(), [](const auto *a, const auto *b) {
        if (int c = QString::compare(a->NomExport, b->NomExport, Qt::CaseInsensitive))
            return c < 0;
        if (int c = QString::compare(a->PrenomExport, b->PrenomExport, Qt::CaseInsensitive))
            return c < 0;
        // Identifiers compare as numbers, so "9" comes before "10", where text order would put
        // "10" first. Text that does not parse counts as 0.
        return a->IdentifiantIACA.toLongLong() < b->IdentifiantIACA.toLongLong();
    });
    return presents;
}

// The configuration file is Windows-1252: a folder it cannot spell would lead the
// program elsewhere.
void VerifierCheminAnsi(const QString &chemin)
{
    // Converting to the code page and back changes any character it lacks, a Greek letter for
    // instance, so a mismatch means the path cannot be written as is.
    if (CodePageAnsi::VersUnicode(CodePageAnsi::DepuisUnicode(chemin)) != chemin)
        throw ErreurTramelo(
            QStringLiteral("Le chemin %1 contient des caractères que Tramelo.XML ne peut pas écrire.").arg(chemin));
}

} // namespace

void EcrireBaseVemra(const TEcole &ecole, const QString &fichier)
{
    QByteArray contenu;
    // The whole document is built in memory and written only at the end by EcrireFichier, where an
    // existing file makes it throw.
    QXmlStreamWriter xml(&contenu);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement("VemraAdministrator");
    EcrireVariable(xml, QStringLiteral("DOMAIN"), QStringLiteral("ecole.local"));
    xml.writeStartElement("PrimaryGroups");
    // Computed once, before the groups, so each group only looks up the lists of its classes.
    const auto parClasse = UtilisateursParClasse(ecole);
    for (int p = 0; p < int(ecole.GroupesPrimaires.size()); ++p)
        EcrireGroupePrimaire(xml, ecole, p, parClasse);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    EcrireFichier(fichier, contenu);
}

void EcrireExportIACA(const TEcole &ecole, const QString &fichier)
{
    // CR LF line ends throughout, header included. The text is converted to Windows-1252 only
    // once, at the end.
    QString texte = QStringLiteral("Identifiant;Prénom;Nom;Sexe;Classe;Profil;Date de naissance\r\n");
    for (const TUtilisateurEcole *u : PresentsDansExport(ecole))
        texte += LigneExport(ecole, *u) + QStringLiteral("\r\n");
    EcrireFichier(fichier, CodePageAnsi::VersCp1252(texte));
}

void EcrireStockageIACA(const TEcole &ecole, const TOptionsFichiers &fichiers, quint64 graine,
                        const QString &dossierIACA, TBilanEcriture &bilan)
{
    // Every user gets a personal folder, including those absent from the export. The "E" before
    // the class name matches the "/PERSO/E%SECONDARY_GROUP%" template written by
    // EcrireConfigurationTramelo, so the two must change together.
    for (size_t i = 0; i < ecole.Utilisateurs.size(); ++i) {
        const TUtilisateurEcole &u = ecole.Utilisateurs[i];
        const QString dossier = QStringLiteral("%1/PERSO/E%2/%3")
                                    .arg(dossierIACA, ecole.Classes[size_t(u.Classe)].Nom, u.IdentifiantIACA);
        // Seeded from the user's index i, so a user's files do not depend on how many files the
        // users before had.
        const quint64 graineUtilisateur = GraineDerivee(graine, FluxFichiersUtilisateur, i);
        RemplirDossier(dossier, SousDossiersUtilisateur, fichiers.ParUtilisateur, fichiers, graineUtilisateur, bilan);
        if (fichiers.ParUtilisateur > 0) {
            // A second stream taken from the user's seed, distinct from the one RemplirDossier
            // uses. The hidden file is 16 to 256 bytes long and is written only when the folder
            // also gets other files.
            THasard hasard(graineUtilisateur ^ 1);
            EcrireFichierAuHasard(Chemin(dossier, FichierCache), hasard.Entre(16, 256), hasard.Suivant(), bilan);
        }
    }
    for (size_t c = 0; c < ecole.Classes.size(); ++c) {
        // Class folders match the "/CLASSES/E%SECONDARY_GROUP%" source template in the same way.
        const QString dossier = QStringLiteral("%1/CLASSES/E%2").arg(dossierIACA, ecole.Classes[c].Nom);
        RemplirDossier(dossier, SousDossiersClasse, fichiers.ParClasse, fichiers,
                       GraineDerivee(graine, FluxFichiersClasse, c), bilan);
    }
}

void EcrireConfigurationTramelo(const QString &dossier)
{
    // Made absolute so that the paths written into the configuration do not depend on the working
    // directory.
    const QString racine = QDir(dossier).absolutePath();
    VerifierCheminAnsi(racine);
    const QString iaca = racine + u'/' + SortieEcole::DossierIACA;
    const QString vemra = racine + u'/' + SortieEcole::DossierVemra;
    // These assignments set the program's shared configuration variables, which
    // EcrireConfiguration writes out. The file name is checked right after, before any folder is
    // made.
    FichierConf = racine + u'/' + SortieEcole::Configuration;
    if (QFileInfo::exists(FichierConf))
        throw ErreurTramelo(QStringLiteral("Le fichier %1 existe déjà.").arg(FichierConf));

    FichierBaseUtilisateurs = racine + u'/' + SortieEcole::BaseVemra;
    FichierSourceCSV = racine + u'/' + SortieEcole::ExportIACA;
    // The templates mirror the folders EcrireStockageIACA writes; the percent-sign placeholders
    // stand for the group, the class and the identifiers.
    CheminSourceUtilisateurs = iaca + QStringLiteral("/PERSO/E%SECONDARY_GROUP%/%IACA_USER_ID%");
    CheminDestUtilisateurs = vemra + QStringLiteral("/%PRIMARY_GROUP%/%SECONDARY_GROUP%/%USER_ID%/Documents");
    CheminSourceGroupes = iaca + QStringLiteral("/CLASSES/E%SECONDARY_GROUP%");
    CheminDestGroupes = vemra + QStringLiteral("/CLASSES/%SECONDARY_GROUP%/Espace d'échange");
    IndexSeparateur = 0;
    OrdreChamps = Defauts::OrdreChamps;

    // Created before the configuration file, so the destination root it names already exists.
    CreerDossier(vemra);

    // The program's own writer, so the file is exactly what the program writes; its
    // error box becomes an exception here. Written last: a school with its
    // Tramelo.XML is complete.
    QString erreur;
    InterceptionMessages([&erreur](const QString &, const QString &texte) { erreur = texte; });
    EcrireConfiguration();
    // Removed before any throw: the interceptor captures the local erreur by reference and must
    // not outlive this call.
    InterceptionMessages(nullptr);
    if (!erreur.isEmpty())
        throw ErreurTramelo(erreur);
}

void EcrireArbreSimple(const QString &dossier, int nbDossiers, int nbFichiers, qint64 tailleMin,
                       qint64 tailleMax, quint64 graine, TBilanEcriture &bilan)
{
    // Widths taken from the digit count keep names sorting in order: 2000 folders give "Dossier
    // 0001" to "Dossier 2000".
    const int largeur = int(QString::number(nbDossiers).size());
    auto nomDossier = [&](int d) {
        return Chemin(dossier, QStringLiteral("Dossier %1").arg(d + 1, largeur, 10, QLatin1Char('0')));
    };
    for (int d = 0; d < nbDossiers; ++d)
        CreerDossier(nomDossier(d));
    const int largeurFichier = int(QString::number(nbFichiers).size());
    for (int f = 0; f < nbFichiers; ++f) {
        // Each file's stream depends only on its index f, so file f has the same size and bytes
        // whatever nbDossiers is. nbDossiers must be at least 1 for the modulo below, which the
        // command line ensures.
        THasard hasard(GraineDerivee(graine, FluxArbreSimple, quint64(f)));
        const QString nom = QStringLiteral("Fichier %1.bin").arg(f + 1, largeurFichier, 10, QLatin1Char('0'));
        // Files are dealt round-robin: with 3 folders, files 1, 4, 7... go into the first.
        EcrireFichierAuHasard(Chemin(nomDossier(f % nbDossiers), nom), hasard.Entre(tailleMin, tailleMax),
                              hasard.Suivant(), bilan);
    }
}
