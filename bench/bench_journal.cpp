// Appends transfer-like lines to the main window's journal with the styler attached
// and without it, runs alternated, and prints the table's row: median processor
// times and their ratio.
// Usage: bench_journal [number of lines, 200000 by default] [runs, 5 by default] [hidden | document]
// With "hidden" the window is not shown; with "document" the lines go to a bare
// document with no pane at all, which leaves the styler's own cost bare.

#include "Mesures.h"

#include "journal/advVemraLog.h"
#include "shell/UnitFichePrincipale.h"

#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QStringList>

#include <cstdio>

namespace {

// The lines of one user's copy, as the transfers write them.
QStringList LignesUtilisateur(int numero)
{
    const QString destination = QStringLiteral("/mnt/vemra/PERSO/E3A/eleve%1/").arg(numero);
    const QString etiquette = QStringLiteral("[STORAGE_COPY] ");
    QStringList lignes{
        QString(100, QLatin1Char('-')),
        QStringLiteral("[INFO] Copie des données de M. DUPONT Jean (eleve%1) du groupe secondaire 3A").arg(numero),
        QStringLiteral("Copie de \"/mnt/iaca/PERSO/E3A/%1/*.*\" vers \"%2\"").arg(10000 + numero).arg(destination),
    };
    const char *textes[] = {" || Nombre de dossiers copiés : %1", " || Nombre de dossiers non copiés : %1",
                            " || Nombre de fichiers copiés : %1", " || Nombre de fichiers non copiés : %1",
                            " || Taille totale copiée : %1 Ko", " || Taille totale non copiée : %1 Ko"};
    for (const char *texte : textes)
        lignes << etiquette + destination + QString::fromUtf8(texte).arg(numero * 7 % 1000);
    if (numero % 10 == 0)
        lignes << QStringLiteral("[WARNING] l'utilisateur ne figure pas dans la base IACA");
    return lignes;
}

// Processor time (steadier than the wall clock on a shared machine) to append
// `nombre` lines to a fresh main window, shown, with pending events handled every
// 50 lines as a transfer does.
double Mesurer(int nombre, bool avecStyler, bool cachee)
{
    TFichePrincipale fiche;
    if (!cachee)
        fiche.show();
    QApplication::processEvents();
    if (!avecStyler)
        fiche.StylerJournal()->setDocument(nullptr);

    const double debut = Mesures::SecondesProcesseur();
    int ecrites = 0;
    for (int numero = 0; ecrites < nombre; ++numero) {
        for (const QString &ligne : LignesUtilisateur(numero)) {
            fiche.AjouterJournal(ligne);
            if (++ecrites % 50 == 0)
                QApplication::processEvents();
            if (ecrites == nombre)
                break;
        }
    }
    QApplication::processEvents();
    const double duree = Mesures::SecondesProcesseur() - debut;
    const auto *journal = fiche.findChild<QPlainTextEdit *>(QStringLiteral("MJournal"));
    if (!journal || journal->document()->blockCount() != nombre)
        std::fprintf(stderr, "unexpected line count %d\n", journal ? journal->document()->blockCount() : -1);
    return duree;
}

// The same for a bare document, lines appended as the journal appends them.
double MesurerDocument(int nombre, bool avecStyler)
{
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    TAdvVemraLogMemoStyler styler;
    if (avecStyler)
        styler.setDocument(&document);

    const double debut = Mesures::SecondesProcesseur();
    int ecrites = 0;
    for (int numero = 0; ecrites < nombre; ++numero) {
        for (const QString &ligne : LignesUtilisateur(numero)) {
            QTextCursor fin(&document);
            fin.beginEditBlock();
            fin.movePosition(QTextCursor::End);
            if (!document.isEmpty())
                fin.insertBlock();
            fin.insertText(ligne);
            fin.endEditBlock();
            if (++ecrites == nombre)
                break;
        }
    }
    return Mesures::SecondesProcesseur() - debut;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const int nombre = arguments.size() > 1 ? arguments.at(1).toInt() : 200000;
    const int essais = arguments.size() > 2 ? std::max(1, arguments.at(2).toInt()) : 5;
    const bool cachee = arguments.contains(QStringLiteral("hidden"));
    const bool document = arguments.contains(QStringLiteral("document"));
    auto mesurer = [&](int lignes, bool avecStyler) {
        return document ? MesurerDocument(lignes, avecStyler) : Mesurer(lignes, avecStyler, cachee);
    };

    // A first small run loads fonts and caches, which the timed runs then share.
    mesurer(2000, true);
    std::fprintf(stderr, "journal, %d lines (with styler / without):\n", nombre);
    const auto [avec, sans] = Mesures::Alterner(
        essais, [&] { return mesurer(nombre, true); }, [&] { return mesurer(nombre, false); });
    Mesures::LigneRapport(QStringLiteral("journal, %1 lines%2: with styler / without").arg(nombre).arg(
                              document ? QStringLiteral(" (bare document)")
                                       : cachee ? QStringLiteral(" (window hidden)") : QString()),
                          Mesures::Mediane(avec), Mesures::Mediane(sans), 2, essais);
    return 0;
}
