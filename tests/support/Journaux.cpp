/*
 * Builds the journal lines a transfer or a check writes, so a test can spell out what it expects,
 * and compares journals line by line. Resumes reads a journal back into one summary per item. It
 * walks the lines in order and tracks the current item from its [INFO] line to the next Bloc. It
 * fills that item's figures from the ready line, the not-copied warning and the report lines, and
 * its Refus from warnings and errors.
 */
#include "support/Journaux.h"

#include <QRegularExpression>
#include <QtTest>

namespace Support {

QString Bloc()
{
    return QString(100, u'#');
}

QString Element()
{
    return QString(100, u'-');
}

QString InfoUtilisateur(const QString &titre, const QString &nom, const QString &prenom, const QString &identifiant,
                        const QString &classe)
{
    return QStringLiteral("[INFO] Copie des données de ") + titre + u' ' + nom + u' ' + prenom + QStringLiteral(" (") +
           identifiant + QStringLiteral(") du groupe secondaire ") + classe;
}

QString InfoGroupe(const QString &classe)
{
    return QStringLiteral("[INFO] Copie des données du groupe secondaire ") + classe;
}

QString CopieDe(const QString &source, const QString &destination)
{
    return QStringLiteral("Copie de \"%1*.*\" vers \"%2\"").arg(source, destination);
}

QString SourceIntrouvable(const QString &source)
{
    return QStringLiteral("[ERROR] Le dossier source \"%1\" est introuvable !").arg(source);
}

QString DestinationIntrouvable(const QString &destination)
{
    return QStringLiteral("[ERROR] Le dossier destination \"%1\" est introuvable !").arg(destination);
}

QString DestinationDUnAutre(const QString &destination)
{
    return QStringLiteral("[ERROR] Le dossier destination \"%1\" a déjà reçu les données d'un autre utilisateur !")
        .arg(destination);
}

QString NomRefuse(const QString &valeur)
{
    return QStringLiteral("[ERROR] Le nom \"%1\" ne peut pas figurer dans un chemin !").arg(valeur);
}

QString Absent()
{
    return QStringLiteral("[WARNING] l'utilisateur ne figure pas dans la base IACA");
}

QString Ambigu()
{
    return QStringLiteral("[WARNING] l'utilisateur figure plusieurs fois dans la base IACA");
}

QStringList Rapport(const QString &prefixe, const QList<qint64> &nombres)
{
    const QString debut = QStringLiteral("[STORAGE_COPY] ") + prefixe + QStringLiteral(" || ");
    // value gives 0 for a missing index, so a shorter list leaves the later figures at 0.
    return {debut + QStringLiteral("Nombre de dossiers copiés : %1").arg(nombres.value(0)),
            debut + QStringLiteral("Nombre de dossiers non copiés : %1").arg(nombres.value(1)),
            debut + QStringLiteral("Nombre de fichiers copiés : %1").arg(nombres.value(2)),
            debut + QStringLiteral("Nombre de fichiers non copiés : %1").arg(nombres.value(3)),
            debut + QStringLiteral("Taille totale copiée : %1 Ko").arg(nombres.value(4)),
            debut + QStringLiteral("Taille totale non copiée : %1 Ko").arg(nombres.value(5))};
}

QStringList Rapport(const QString &prefixe, qint64 dossiers, qint64 fichiers, qint64 ko)
{
    // Rapport("P", 3, 5, 12) gives 3 folders copied, 0 not, 5 files copied, 0 not, 12 Ko copied, 0
    // Ko not.
    return Rapport(prefixe, {dossiers, 0, fichiers, 0, ko, 0});
}

QStringList RapportOptions(const QString &prefixe, qint64 dejaAJour, qint64 conserves)
{
    const QString debut = QStringLiteral("[STORAGE_COPY] ") + prefixe + QStringLiteral(" || ");
    return {debut + QStringLiteral("Nombre de fichiers déjà à jour : %1").arg(dejaAJour),
            debut + QStringLiteral("Nombre de fichiers plus récents conservés : %1").arg(conserves)};
}

QStringList Conclusion(const QString &fin, int avertissements, int erreurs)
{
    return {fin, QStringLiteral("Il y a eu %1 avertissement(s)").arg(avertissements),
            QStringLiteral("Il y a eu %1 erreur(s)").arg(erreurs)};
}

void ComparerLignes(const QStringList &obtenues, const QStringList &attendues)
{
    // Comparing the pairs first makes a failure name the first line that differs; only when the
    // common part matches does the size check report extra or missing lines.
    for (int i = 0; i < qMin(obtenues.size(), attendues.size()); ++i)
        if (obtenues.at(i) != attendues.at(i))
            QFAIL(qPrintable(QStringLiteral("line %1:\n   got: %2\n  want: %3").arg(i).arg(obtenues.at(i), attendues.at(i))));
    QCOMPARE(obtenues.size(), attendues.size());
}

QMap<QString, TResume> Resumes(const QStringList &lignes)
{
    // An item's [INFO] line, check or copy, user or group: capture 1, the text after the fixed
    // opening, becomes the item's key.
    static const QRegularExpression info(QStringLiteral(
        "^\\[INFO\\] (?:Copie des données de |Vérification des données de |Copie des données du groupe secondaire |"
        "Vérification du dossier partagé du groupe secondaire )(.*)$"));
    static const QRegularExpression pret(
        QStringLiteral("^\\[INFO\\] Prêt : (\\d+) dossier\\(s\\), (\\d+) fichier\\(s\\), (\\d+) Ko à copier$"));
    static const QRegularExpression nonCopies(QStringLiteral("^\\[WARNING\\] (\\d+) élément\\(s\\) ne seront pas copiés"));
    // Capture 1 is the figure's label and capture 2 its number; sizes carry an optional " Ko".
    static const QRegularExpression rapport(QStringLiteral("^\\[STORAGE_COPY\\] .* \\|\\| (.*) : (\\d+)( Ko)?$"));
    QMap<QString, TResume> resumes;
    QString courant;
    for (int i = 0; i < lignes.size(); ++i) {
        const QString &ligne = lignes.at(i);
        // A Bloc ends the current item, so the run's totals after it count toward no item.
        if (ligne == Bloc())
            courant.clear();
        if (const auto m = info.match(ligne); m.hasMatch()) {
            courant = m.captured(1);
            // Meeting an item again starts its figures over from zero but keeps the Refus gathered
            // so far.
            resumes[courant].Chiffres = {0, 0, 0, 0};
            continue;
        }
        if (courant.isEmpty())
            continue;
        TResume &r = resumes[courant];
        if (const auto m = pret.match(ligne); m.hasMatch()) {
            // "Prêt : 2 dossier(s), 7 fichier(s), 30 Ko à copier" gives {2, 7, 30, 0}; a later
            // warning fills the last figure.
            r.Chiffres = {m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong(), 0};
        } else if (const auto m = nonCopies.match(ligne); m.hasMatch()) {
            r.Chiffres[3] = m.captured(1).toLongLong();
        } else if (const auto m = rapport.match(ligne); m.hasMatch()) {
            const QString quoi = m.captured(1);
            const qint64 n = m.captured(2).toLongLong();
            // "Nombre de dossiers non copiés" and "Nombre de fichiers non copiés" both add to the
            // last figure, while "Taille totale non copiée" contains no "non copiés" and is left
            // out.
            if (quoi == QStringLiteral("Nombre de dossiers copiés"))
                r.Chiffres[0] = n;
            else if (quoi == QStringLiteral("Nombre de fichiers copiés"))
                r.Chiffres[1] = n;
            else if (quoi == QStringLiteral("Taille totale copiée"))
                r.Chiffres[2] = n;
            else if (quoi.contains(QStringLiteral("non copiés")))
                r.Chiffres[3] += n;
        } else if (ligne.startsWith(QStringLiteral("[WARNING] l'")) || ligne.startsWith(QStringLiteral("[ERROR] "))) {
            // Matches the Absent and Ambigu lines and every error; each is kept on a line of its
            // own, ending in a newline.
            r.Refus += ligne + u'\n';
        }
    }
    return resumes;
}

} // namespace Support
