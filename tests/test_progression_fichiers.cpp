// The progress of large files: the registry of files under copy, which one is
// shown, and the sizes as the progress text gives them.

#include "transfer/ProgressionFichiers.h"
#include "transfer/Transferts.h"

#include <QtTest>

#include <memory>
#include <thread>

class TestProgressionFichiers : public QObject
{
    Q_OBJECT

private slots:
    void tailles_data();
    void tailles();
    void fichierLePlusLong();
};

void TestProgressionFichiers::tailles_data()
{
    QTest::addColumn<qint64>("octets");
    QTest::addColumn<QString>("texte");
    QTest::newRow("empty") << qint64(0) << "0 Ko";
    QTest::newRow("under a Mo, in Ko as the journal counts them") << qint64(850 * 1024 + 1) << "850 Ko";
    QTest::newRow("Mo with a decimal comma") << qint64(12.5 * 1024 * 1024) << "12,5 Mo";
    QTest::newRow("Go") << qint64(1288490189) << "1,2 Go";
}

void TestProgressionFichiers::tailles()
{
    QFETCH(qint64, octets);
    QFETCH(QString, texte);
    QCOMPARE(TexteTaille(octets), texte);
}

// The file copying the longest is the one shown, once it has for the time asked;
// a file whose copy ended is no longer there.
void TestProgressionFichiers::fichierLePlusLong()
{
    QVERIFY(!FichierLePlusLong(std::chrono::seconds(0)));
    auto ancien = std::make_unique<TSuiviFichier>(600LL * 1024 * 1024);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TSuiviFichier recent(1000);
    ancien->Avancer(100LL * 1024 * 1024);
    ancien->Avancer(20LL * 1024 * 1024);
    recent.Avancer(10);
    std::optional<TFichierLong> montre = FichierLePlusLong(std::chrono::milliseconds(10));
    QVERIFY(montre);
    QCOMPARE(montre->Taille, 600LL * 1024 * 1024);
    QCOMPARE(montre->Copies, 120LL * 1024 * 1024);
    QVERIFY(!FichierLePlusLong(std::chrono::hours(1)));
    // Under a second, the progress text adds nothing.
    QCOMPARE(SuiteProgressionFichierLong(), QString());
    ancien.reset();
    montre = FichierLePlusLong(std::chrono::seconds(0));
    QVERIFY(montre);
    QCOMPARE(montre->Taille, 1000);
}

QTEST_MAIN(TestProgressionFichiers)
#include "test_progression_fichiers.moc"
