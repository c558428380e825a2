#include "journal/advVemraLog.h"

namespace {

QColor CouleurQt(TCouleurJournal couleur)
{
    return couleur == Aucune ? QColor() : QColor::fromRgb(QRgb(couleur));
}

TStylePolice PoliceDe(const TFormatJournal &format)
{
    return {format.Gras, format.Italique, format.Souligne};
}

TStyleTexte StyleTexteDe(const TFormatJournal &format)
{
    return {CouleurQt(format.Couleur), CouleurQt(format.Fond), PoliceDe(format)};
}

} // namespace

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
    for (const TRegleStyle &regle : regles.Elements) {
        TElementStyle element;
        element.Info = regle.Info;
        element.StyleType = regle.Type;
        element.KeyWords = regle.MotsCles;
        element.BracketStart = regle.Debut;
        element.BracketEnd = regle.Fin;
        element.Symbols = regle.Symboles;
        element.FontColor = CouleurQt(regle.Format.Couleur);
        element.FontStyle = PoliceDe(regle.Format);
        element.BGColor = CouleurQt(regle.Format.Fond);
        AjouterStyle(element);
    }
}
