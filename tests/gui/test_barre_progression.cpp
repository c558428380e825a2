// The progress bar's text during a command over several items, timed by a clock
// the test moves.

#include "shell/BarreProgression.h"

#include <QtTest>

class TestBarreProgression : public QObject
{
    Q_OBJECT
private slots:
    void texte_data();
    void texte();
    void barreSuitLHorloge();
};

void TestBarreProgression::texte_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<qint64>("ecoule");
    QTest::addColumn<qint64>("ecouleAuPas");
    QTest::addColumn<QString>("attendu");
    QTest::newRow("start") << 0 << 740 << qint64(0) << qint64(0) << "0 / 740 — 0 s écoulé — reste : calcul…";
    QTest::newRow("one item done") << 2 << 740 << qint64(45'900) << qint64(45'000)
                                   << "2 / 740 — 45 s écoulé — reste : calcul…";
    // Two done in 10 s: 5 s each, 8 left to do, 1 s of the third spent already.
    QTest::newRow("two items done") << 3 << 10 << qint64(11'000) << qint64(10'000)
                                    << "3 / 10 — 11 s écoulé — reste environ 39 s";
    QTest::newRow("minutes with two digits of seconds")
        << 11 << 22 << qint64(65'000) << qint64(65'000) << "11 / 22 — 1 min 05 s écoulé — reste environ 1 min 18 s";
    QTest::newRow("hours") << 101 << 740 << qint64(3'725'000) << qint64(3'725'000)
                           << "101 / 740 — 1 h 02 min 05 s écoulé — reste environ 6 h 37 min 20 s";
    QTest::newRow("last item slower than the others")
        << 5 << 5 << qint64(100'000) << qint64(8'000) << "5 / 5 — 1 min 40 s écoulé — reste environ 0 s";
}

void TestBarreProgression::texte()
{
    QFETCH(int, position);
    QFETCH(int, maximum);
    QFETCH(qint64, ecoule);
    QFETCH(qint64, ecouleAuPas);
    QFETCH(QString, attendu);
    QCOMPARE(TexteProgression(position, maximum, ecoule, ecouleAuPas), attendu);
}

// On the bar: the text appears with the run, times the items by the clock given,
// changes at most twice a second however fast the items go, and goes away at the end.
void TestBarreProgression::barreSuitLHorloge()
{
    TBarreProgression barre;
    QVERIFY(!barre.isTextVisible());
    qint64 maintenant = 1'000'000;
    barre.setMaximum(10);
    barre.setValue(0);
    barre.DebuterSuivi([&maintenant] { return maintenant; });
    QVERIFY(barre.isTextVisible());
    QCOMPARE(barre.text(), QStringLiteral("0 / 10 — 0 s écoulé — reste : calcul…"));

    maintenant += 100;
    barre.setValue(1);
    QCOMPARE(barre.text(), QStringLiteral("0 / 10 — 0 s écoulé — reste : calcul…")); // too soon
    maintenant += 4'900;
    barre.setValue(2);
    maintenant += 5'000;
    barre.setValue(3);
    QCOMPARE(barre.text(), QStringLiteral("3 / 10 — 10 s écoulé — reste environ 40 s"));
    maintenant += 200;
    barre.setValue(4);
    QCOMPARE(barre.text(), QStringLiteral("3 / 10 — 10 s écoulé — reste environ 40 s")); // too soon
    barre.setValue(10);
    QCOMPARE(barre.text(), QStringLiteral("10 / 10 — 10 s écoulé — reste environ 1 s")); // the last one shows

    barre.ArreterSuivi();
    QVERIFY(!barre.isTextVisible());
}

QTEST_MAIN(TestBarreProgression)
#include "test_barre_progression.moc"
