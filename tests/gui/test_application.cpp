// The application object: Qt's own options are not taken from the command line.

#include "shell/Application.h"

#include <QGuiApplication>
#include <QStyle>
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
