#pragma once
// What the tests of the check before copying share: a digest of a tree that any
// change moves, journals compared line by line, and each item's outcome read from
// a journal, check or copy alike, so that the two can be compared.

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <QtTest>

#include <sys/stat.h>

namespace SupportVerification {

// Every entry below dossier with what a change would move: kind, mode, size,
// owner, modification and change times, identity, a file's content, a link's
// target. A folder's times change when anything is created or removed in it.
inline QStringList Empreinte(const QString &dossier)
{
    QStringList lignes;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList chemins{dossier};
    while (it.hasNext())
        chemins << it.next();
    for (const QString &chemin : chemins) {
        struct stat etat;
        if (::lstat(QFile::encodeName(chemin).constData(), &etat) != 0) {
            lignes << chemin + QStringLiteral(" ?");
            continue;
        }
        QString ligne = QStringLiteral("%1 %2 %3 %4:%5 %6.%7 %8.%9 %10")
                            .arg(chemin)
                            .arg(etat.st_mode, 0, 8)
                            .arg(etat.st_size)
                            .arg(etat.st_uid)
                            .arg(etat.st_gid)
                            .arg(etat.st_mtim.tv_sec)
                            .arg(etat.st_mtim.tv_nsec)
                            .arg(etat.st_ctim.tv_sec)
                            .arg(etat.st_ctim.tv_nsec)
                            .arg(etat.st_ino);
        if (S_ISREG(etat.st_mode)) {
            QFile fichier(chemin);
            if (fichier.open(QIODevice::ReadOnly))
                ligne += u' ' + QString::fromLatin1(QCryptographicHash::hash(fichier.readAll(), QCryptographicHash::Sha1).toHex());
        } else if (S_ISLNK(etat.st_mode)) {
            ligne += QStringLiteral(" -> ") + QFileInfo(chemin).symLinkTarget();
        }
        lignes << ligne;
    }
    lignes.sort();
    return lignes;
}

inline void ComparerLignes(const QStringList &obtenues, const QStringList &attendues)
{
    for (int i = 0; i < qMin(obtenues.size(), attendues.size()); ++i)
        if (obtenues.at(i) != attendues.at(i))
            QFAIL(qPrintable(QStringLiteral("line %1:\n   got: %2\n  want: %3").arg(i).arg(obtenues.at(i), attendues.at(i))));
    QCOMPARE(obtenues.size(), attendues.size());
}

// What one item's lines say, check or copy alike: its refusal, or its figures.
struct TResume
{
    QString Refus;    // the [WARNING]/[ERROR] lines a copy writes for an item it does not copy
    QList<qint64> Chiffres; // folders, files, Ko copied, entries not copied
};

// The items of a journal by the item separator, keyed by their [INFO] text after
// "Copie des données de " / "Vérification des données de " or the class's name.
inline QMap<QString, TResume> Resumes(const QStringList &lignes)
{
    static const QRegularExpression info(QStringLiteral(
        "^\\[INFO\\] (?:Copie des données de |Vérification des données de |Copie des données du groupe secondaire |"
        "Vérification du dossier partagé du groupe secondaire )(.*)$"));
    static const QRegularExpression pret(
        QStringLiteral("^\\[INFO\\] Prêt : (\\d+) dossier\\(s\\), (\\d+) fichier\\(s\\), (\\d+) Ko à copier$"));
    static const QRegularExpression nonCopies(QStringLiteral("^\\[WARNING\\] (\\d+) élément\\(s\\) ne seront pas copiés"));
    static const QRegularExpression rapport(QStringLiteral("^\\[STORAGE_COPY\\] .* \\|\\| (.*) : (\\d+)( Ko)?$"));
    QMap<QString, TResume> resumes;
    QString courant;
    for (int i = 0; i < lignes.size(); ++i) {
        const QString &ligne = lignes.at(i);
        if (ligne == QString(100, u'#'))
            courant.clear();
        if (const auto m = info.match(ligne); m.hasMatch()) {
            courant = m.captured(1);
            resumes[courant].Chiffres = {0, 0, 0, 0};
            continue;
        }
        if (courant.isEmpty())
            continue;
        TResume &r = resumes[courant];
        if (const auto m = pret.match(ligne); m.hasMatch()) {
            r.Chiffres = {m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong(), 0};
        } else if (const auto m = nonCopies.match(ligne); m.hasMatch()) {
            r.Chiffres[3] = m.captured(1).toLongLong();
        } else if (const auto m = rapport.match(ligne); m.hasMatch()) {
            const QString quoi = m.captured(1);
            const qint64 n = m.captured(2).toLongLong();
            if (quoi == QStringLiteral("Nombre de dossiers copiés"))
                r.Chiffres[0] = n;
            else if (quoi == QStringLiteral("Nombre de fichiers copiés"))
                r.Chiffres[1] = n;
            else if (quoi == QStringLiteral("Taille totale copiée"))
                r.Chiffres[2] = n;
            else if (quoi.contains(QStringLiteral("non copiés")))
                r.Chiffres[3] += n;
        } else if (ligne.startsWith(QStringLiteral("[WARNING] l'")) || ligne.startsWith(QStringLiteral("[ERROR] "))) {
            r.Refus += ligne + u'\n';
        }
    }
    return resumes;
}

} // namespace SupportVerification
