#include "journal/advVemraLog.h"

namespace {

const QColor Blanc(0xFF, 0xFF, 0xFF);
const QColor Noir(0x00, 0x00, 0x00);
const QColor Marine(0x00, 0x00, 0x80);
const QColor Vert(0x00, 0x80, 0x00);
const QColor Pourpre(0x80, 0x00, 0x80);
const QColor Bleu(0x00, 0x00, 0xFF);
const QColor Rouge(0xFF, 0x00, 0x00);
const QColor Jaune(0xFF, 0xFF, 0x00);
const QColor Sarcelle(0x00, 0x80, 0x80);

TStylePolice Gras()
{
    TStylePolice style;
    style.Gras = true;
    return style;
}

TStylePolice Italique()
{
    TStylePolice style;
    style.Italique = true;
    return style;
}

// A level tag: one keyword drawn in bold.
TElementStyle Balise(const QString &info, const QString &balise, const QColor &couleur, const QColor &fond)
{
    TElementStyle element;
    element.Info = info;
    element.StyleType = TTypeStyle::MotCle;
    element.KeyWords = QStringList{balise};
    element.FontColor = couleur;
    element.FontStyle = Gras();
    element.BGColor = fond;
    return element;
}

TElementStyle Guillemets()
{
    TElementStyle element;
    element.Info = QStringLiteral("Double Quote");
    element.StyleType = TTypeStyle::Crochet;
    element.BracketStart = QChar(34);
    element.BracketEnd = QChar(34);
    element.FontColor = Vert;
    element.FontStyle = Italique();
    return element;
}

TElementStyle Diese()
{
    TElementStyle element;
    element.Info = QStringLiteral("LOG Symbols");
    element.StyleType = TTypeStyle::Symbole;
    element.Symbols = QStringLiteral("###");
    element.FontColor = Sarcelle;
    element.FontStyle = Gras();
    return element;
}

} // namespace

TAdvVemraLogMemoStyler::TAdvVemraLogMemoStyler(QObject *AOwner) : TStylerMemo(AOwner)
{
    FixerVersion(QStringLiteral("1.0"));
    FixerDescription(QStringLiteral("LOG Files (LOG)"));
    FixerFilter(QStringLiteral("LOG Files (*.log)|*.log"));
    FixerDefaultExtension(QStringLiteral(".log"));
    FixerStylerName(QStringLiteral("LOG Files"));
    FixerExtensions(QStringLiteral("log"));
    FixerMultiCommentLeft(QStringLiteral("{"));
    FixerMultiCommentRight(QStringLiteral("}"));
    FixerLineComment(QStringLiteral("//"));
    FixerCommentStyle(TStyleTexte{Marine, Blanc, Italique()});
    FixerNumberStyle(TStyleTexte{Noir, Blanc, Gras()});

    AjouterStyle(Balise(QStringLiteral("Log OK"), QStringLiteral("[OK]"), Blanc, Vert));
    AjouterStyle(Balise(QStringLiteral("Log Storage"), QStringLiteral("[STORAGE_COPY]"), Blanc, Pourpre));
    AjouterStyle(Balise(QStringLiteral("Log Info"), QStringLiteral("[INFO]"), Blanc, Bleu));
    AjouterStyle(Balise(QStringLiteral("LOG Error"), QStringLiteral("[ERROR]"), Blanc, Rouge));
    AjouterStyle(Balise(QStringLiteral("LOG Warning"), QStringLiteral("[WARNING]"), Noir, Jaune));
    AjouterStyle(Guillemets());
    AjouterStyle(Diese());
    // A comparison's counts, after the tags of the copy's.
    AjouterStyle(Balise(QStringLiteral("Log Compare"), QStringLiteral("[COMPARE]"), Blanc, Sarcelle));
}
