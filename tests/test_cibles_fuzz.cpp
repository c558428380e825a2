// Inputs kept from the fuzz targets, replayed through the very code of the targets
// (tests/fuzz/CiblesFuzz.h), so that they run with every build of the test suite,
// the sanitizer build included. An input that made a target fail goes into
// tests/data/fuzz/<target>/ under a name that says what it showed.

#include "tests/fuzz/CiblesFuzz.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

using TCible = bool (*)(const uint8_t *, size_t);

const QMap<QString, TCible> Cibles = {
    {QStringLiteral("fuzz_configuration"), &CiblesFuzz::Configuration},
    {QStringLiteral("fuzz_base_utilisateurs"), &CiblesFuzz::BaseUtilisateurs},
    {QStringLiteral("fuzz_export"), &CiblesFuzz::Export},
};

const QString DossierEntrees = QStringLiteral(TRAMELO_TEST_DATA "/fuzz");

} // namespace

class TestCiblesFuzz : public QObject
{
    Q_OBJECT

private slots:
    void dossiersConnus();
    void entrees_data();
    void entrees();
};

void TestCiblesFuzz::dossiersConnus()
{
    // An input kept under a folder that names no target would never be replayed.
    const QStringList dossiers = QDir(DossierEntrees).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(!dossiers.isEmpty());
    for (const QString &dossier : dossiers)
        QVERIFY2(Cibles.contains(dossier), qPrintable(dossier));
}

void TestCiblesFuzz::entrees_data()
{
    QTest::addColumn<QString>("cible");
    QTest::addColumn<QString>("chemin");
    for (auto it = Cibles.begin(); it != Cibles.end(); ++it) {
        const QDir dossier(DossierEntrees + QLatin1Char('/') + it.key());
        for (const QString &nom : dossier.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            QTest::newRow(qPrintable(it.key() + QLatin1Char('/') + nom)) << it.key() << dossier.filePath(nom);
    }
}

void TestCiblesFuzz::entrees()
{
    QFETCH(QString, cible);
    QFETCH(QString, chemin);
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QByteArray octets = fichier.readAll();
    QVERIFY(Cibles.value(cible)(reinterpret_cast<const uint8_t *>(octets.constData()), size_t(octets.size())));
}

QTEST_MAIN(TestCiblesFuzz)
#include "test_cibles_fuzz.moc"
