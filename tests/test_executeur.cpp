// The threads of a command: jobs in the order of their rank, a stop that cancels
// what has not begun, places given back by whoever holds them, steps in order.

#include "transfer/Executeur.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// Holds the executor's threads busy until it is opened.
class TBarriere
{
public:
    void Attendre()
    {
        std::unique_lock<std::mutex> verrou(Garde);
        ++Arrives;
        Change.notify_all();
        Change.wait(verrou, [this] { return Ouverte; });
    }
    void AttendreArrivees(int nombre)
    {
        std::unique_lock<std::mutex> verrou(Garde);
        Change.wait(verrou, [&] { return Arrives >= nombre; });
    }
    void Ouvrir()
    {
        {
            const std::lock_guard<std::mutex> verrou(Garde);
            Ouverte = true;
        }
        Change.notify_all();
    }

private:
    std::mutex Garde;
    std::condition_variable Change;
    int Arrives = 0;
    bool Ouverte = false;
};

} // namespace

class TestExecuteur : public QObject
{
    Q_OBJECT

private slots:
    void ordreDesRangs_data();
    void ordreDesRangs();
    void annulation();
    void places();
    void suiteOrdonnee();
};

void TestExecuteur::ordreDesRangs_data()
{
    QTest::addColumn<QList<TRang>>("rangs");
    QTest::addColumn<QList<int>>("ordre"); // indexes of rangs, in the order they run
    QTest::newRow("un niveau") << QList<TRang>{{3}, {1}, {2}} << QList<int>{1, 2, 0};
    // A folder's content comes before its next sibling: the order of a walk.
    QTest::newRow("profondeur d'abord") << QList<TRang>{{0, 2}, {1}, {0, 1, 5}, {0}}
                                        << QList<int>{3, 2, 0, 1};
    // The same rank twice: the first handed first.
    QTest::newRow("rangs égaux") << QList<TRang>{{1, 1}, {0}, {1, 1}} << QList<int>{1, 0, 2};
}

// With one thread held busy, the jobs handed meanwhile run in the order of their
// ranks, whatever the order they were handed in.
void TestExecuteur::ordreDesRangs()
{
    QFETCH(QList<TRang>, rangs);
    QFETCH(QList<int>, ordre);
    TExecuteur executeur(1);
    TBarriere barriere;
    const PTravail bloquant = executeur.Confier({}, [&] { barriere.Attendre(); });
    barriere.AttendreArrivees(1);
    std::mutex garde;
    QList<int> vus;
    std::vector<PTravail> travaux;
    for (int i = 0; i < rangs.size(); ++i)
        travaux.push_back(executeur.Confier(rangs[i], [&, i] {
            const std::lock_guard<std::mutex> verrou(garde);
            vus << i;
        }));
    barriere.Ouvrir();
    for (const PTravail &travail : travaux)
        QVERIFY(executeur.Attendre(*travail));
    QVERIFY(bloquant->Fait());
    QCOMPARE(vus, ordre);
}

// A stop cancels the jobs not begun and those handed afterwards; the job that
// runs ends; what a cancelled job held is given back before it reads cancelled.
void TestExecuteur::annulation()
{
    TExecuteur executeur(2);
    TBarriere barriere;
    std::atomic<int> faits{0};
    std::vector<PTravail> enCours;
    for (int i = 0; i < 2; ++i)
        enCours.push_back(executeur.Confier({0}, [&] {
            barriere.Attendre();
            ++faits;
        }));
    barriere.AttendreArrivees(2);
    const std::shared_ptr<int> tenu = std::make_shared<int>(0);
    std::vector<PTravail> enAttente;
    for (unsigned i = 1; i <= 5; ++i)
        enAttente.push_back(executeur.Confier({i}, [&, tenu] { ++faits; }));
    QCOMPARE(tenu.use_count(), 6L);
    executeur.Annuler();
    QVERIFY(executeur.Annule());
    for (const PTravail &travail : enAttente) {
        QVERIFY(executeur.Termine(*travail));
        QVERIFY(!executeur.Attendre(*travail));
    }
    QCOMPARE(tenu.use_count(), 1L);
    const PTravail apres = executeur.Confier({0}, [&] { ++faits; });
    QVERIFY(!executeur.Attendre(*apres));
    barriere.Ouvrir();
    for (const PTravail &travail : enCours)
        QVERIFY(executeur.Attendre(*travail));
    QCOMPARE(faits.load(), 2);
}

// A place comes back when the object that holds it goes, on any thread, once.
void TestExecuteur::places()
{
    TPlaces places(2);
    TPlace a = places.Prendre();
    TPlace b = places.Prendre();
    QVERIFY(a && b);
    QVERIFY(!places.Prendre());
    TPlace c = std::move(a); // moved: still one place
    QVERIFY(!a && c);
    QVERIFY(!places.Prendre());
    std::thread([p = std::move(b)]() mutable { p = TPlace(); }).join();
    TPlace d = places.Prendre();
    QVERIFY(d);
    QVERIFY(!places.Prendre());
    c.Rendre();
    c.Rendre();
    TPlace e = places.Prendre();
    QVERIFY(e);
    QVERIFY(!places.Prendre());
}

// Steps given after a job wait for it, and every step given after them waits too:
// what jobs at once tell reads in the order it was given.
void TestExecuteur::suiteOrdonnee()
{
    TExecuteur executeur(2);
    TSuiteOrdonnee suite(executeur);
    QStringList lignes;
    TBarriere barriere;
    suite.Faire([&] { lignes << "avant"; });
    QCOMPARE(lignes, QStringList{"avant"});
    const PTravail lent = executeur.Confier({0}, [&] { barriere.Attendre(); });
    suite.Apres(lent, [&] { lignes << "lent"; });
    const PTravail rapide = executeur.Confier({1}, [] {});
    suite.Apres(rapide, [&] { lignes << "rapide"; });
    suite.Faire([&] { lignes << "après"; });
    QCOMPARE(suite.TravauxEnCours(), 2);
    QVERIFY(executeur.Attendre(*rapide));
    suite.Avancer();
    QCOMPARE(lignes, QStringList{"avant"});
    barriere.Ouvrir();
    suite.Vider(nullptr);
    QCOMPARE(lignes, (QStringList{"avant", "lent", "rapide", "après"}));
    QCOMPARE(suite.TravauxEnCours(), 0);
}

QTEST_GUILESS_MAIN(TestExecuteur)
#include "test_executeur.moc"
