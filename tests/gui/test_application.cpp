// The application object: Qt's own options are not taken from the command line;
// the message box it installs for the whole program.

#include "fondations/BoiteMessage.h"
#include "shell/Application.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include <vector>

namespace {

// What the program is started with: its path, then Qt's own options, each of
// which would change something that can be seen if it were taken.
std::vector<QByteArray> g_ligneCommande;
// The array handed to the application object, and its count, as they are after it.
std::vector<char *> g_arguments;
int g_nombreArguments = 0;

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void optionsDeQtIgnorees();
    void ligneCommandeIntacte();
    void boiteQuestion_data();
    void boiteQuestion();
    void boiteErreur();
};

void TestApplication::optionsDeQtIgnorees()
{
    // The platform comes from the test's environment, not from "-platform minimal".
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QVERIFY(QApplication::style()->name().compare(QStringLiteral("windows"), Qt::CaseInsensitive) != 0);
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(QCoreApplication::arguments(), QStringList{QString::fromLocal8Bit(g_ligneCommande.front())});
}

void TestApplication::ligneCommandeIntacte()
{
    // Qt takes the options it reads out of the array it is given: the program's
    // own array is not that one, and is left whole.
    QCOMPARE(g_nombreArguments, int(g_ligneCommande.size()));
    for (size_t i = 0; i < g_ligneCommande.size(); ++i)
        QCOMPARE(static_cast<const char *>(g_arguments[i]), g_ligneCommande[i].constData());
}

// The real question box: its buttons in the order given, left to right, its text as
// plain text; the index of the button clicked comes back, Escape gives "Annuler".
void TestApplication::boiteQuestion_data()
{
    QTest::addColumn<int>("clic"); // -1: Escape
    QTest::addColumn<int>("reponse");
    QTest::newRow("first button") << 0 << 0;
    QTest::newRow("second button") << 1 << 1;
    QTest::newRow("third button") << 2 << 2;
    QTest::newRow("Escape") << -1 << 2;
}

void TestApplication::boiteQuestion()
{
    QFETCH(int, clic);
    QFETCH(int, reponse);
    const QStringList boutons{QStringLiteral("Appliquer et continuer"), QStringLiteral("Continuer sans appliquer"),
                              QStringLiteral("Annuler")};
    QStringList vus;
    QString texte;
    QTimer::singleShot(0, [&] {
        auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!boite)
            return;
        texte = boite->text();
        QList<QAbstractButton *> parOrdre = boite->buttons();
        std::sort(parOrdre.begin(), parOrdre.end(),
                  [](QAbstractButton *a, QAbstractButton *b) { return a->x() < b->x(); });
        for (QAbstractButton *bouton : parOrdre)
            vus << bouton->text();
        if (clic < 0)
            QTest::keyClick(boite, Qt::Key_Escape);
        else
            parOrdre.at(clic)->click();
    });
    QCOMPARE(MessageQuestion(QStringLiteral("Titre"), QStringLiteral("<b>texte</b>"), boutons, 2), reponse);
    QCOMPARE(vus, boutons);
    QCOMPARE(texte, QStringLiteral("<b>texte</b>"));
}

void TestApplication::boiteErreur()
{
    QString titre;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QStringList boutons;
    QTimer::singleShot(0, [&] {
        auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!boite)
            return;
        titre = boite->windowTitle();
        icone = boite->icon();
        for (QAbstractButton *bouton : boite->buttons())
            boutons << QString::number(boite->standardButton(bouton));
        boite->buttons().first()->click();
    });
    MessageErreur(QStringLiteral("Le fichier est illisible."));
    QCOMPARE(titre, QStringLiteral("Erreur"));
    QCOMPARE(icone, QMessageBox::Critical);
    QCOMPARE(boutons, QStringList{QString::number(QMessageBox::Ok)});
}

int main(int argc, char *argv[])
{
    g_ligneCommande = {argv[0], "-reverse", "-style", "windows", "-platform", "minimal", "-stylesheet",
                       "QWidget { color: red; }"};
    for (QByteArray &argument : g_ligneCommande)
        g_arguments.push_back(argument.data());
    g_arguments.push_back(nullptr);
    g_nombreArguments = int(g_ligneCommande.size());
    TApplication application(g_nombreArguments, g_arguments.data());
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_application.moc"
