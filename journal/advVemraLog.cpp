#include "journal/advVemraLog.h"

// The table is the journal's own (journal/StyleJournal.cpp), which the saved web
// page and the batch's terminal draw from too.
TAdvVemraLogMemoStyler::TAdvVemraLogMemoStyler(QObject *AOwner) : TStylerMemo(AOwner)
{
    FixerVersion(QStringLiteral("1.0"));
    FixerDescription(QStringLiteral("LOG Files (LOG)"));
    FixerFilter(QStringLiteral("LOG Files (*.log)|*.log"));
    FixerDefaultExtension(QStringLiteral(".log"));
    FixerStylerName(QStringLiteral("LOG Files"));
    FixerExtensions(QStringLiteral("log"));
    const TReglesStyle &regles = ReglesJournal();
    FixerMultiCommentLeft(regles.CommentaireBlocDebut);
    FixerMultiCommentRight(regles.CommentaireBlocFin);
    FixerLineComment(regles.CommentaireLigne);
    FixerCommentStyle(StyleTexteDe(regles.Commentaire));
    FixerNumberStyle(StyleTexteDe(regles.Nombre));
    FixerUrlStyle(StyleTexteDe(regles.Lien));
    for (const TRegleStyle &regle : regles.Elements)
        AjouterStyle(ElementStyleDe(regle));
}
