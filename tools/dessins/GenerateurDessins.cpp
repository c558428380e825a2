// Draws every picture of the program (hourglass frames, splash and about pictures,
// program icon, icons of the tabs, menus and tree) as RGBA PNG files.
//
//   GenerateurDessins <folder>
//
// The files are committed in resources/, where the build turns each one into the
// resource ":/<file name without extension>". Run this again after changing a
// drawing and commit the new files.

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>

#include <functional>

namespace {

QString g_dossier;

// A transparent picture with an antialiased painter that draws in a "unite"-sized
// square scaled to the picture (icons are designed on a 16-unit grid).
void Dessiner(const QString &nom, int largeur, int hauteur, qreal unite,
              const std::function<void(QPainter &)> &dessin, bool bordsFrancs = false)
{
    QImage image(largeur, hauteur, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (unite > 0)
            p.scale(largeur / unite, hauteur / unite);
        dessin(p);
    }
    QImage sortie = image.convertToFormat(QImage::Format_ARGB32);
    if (bordsFrancs) {
        // Every pixel fully opaque or fully transparent: on a window whose white is
        // cut out by a colour key, half-transparent edges would leave a pale fringe.
        for (int y = 0; y < sortie.height(); ++y) {
            auto *ligne = reinterpret_cast<QRgb *>(sortie.scanLine(y));
            for (int x = 0; x < sortie.width(); ++x)
                ligne[x] = qAlpha(ligne[x]) >= 128 ? (ligne[x] | 0xFF000000u) : 0u;
        }
    }
    const QString fichier = QDir(g_dossier).filePath(nom + QStringLiteral(".png"));
    if (!sortie.save(fichier, "PNG"))
        QTextStream(stderr) << "Impossible d'écrire " << fichier << "\n";
}

QFont Police(qreal pixels, bool gras = true)
{
    QFont police(QStringLiteral("DejaVu Sans"));
    police.setPixelSize(qRound(pixels));
    police.setBold(gras);
    return police;
}

QLinearGradient Degrade(QPointF de, QPointF a, QColor c1, QColor c2)
{
    QLinearGradient degrade(de, a);
    degrade.setColorAt(0, c1);
    degrade.setColorAt(1, c2);
    return degrade;
}

// ---------------------------------------------------------------- hourglass

const QColor Bois(150, 94, 44);
const QColor BoisFonce(92, 55, 22);
const QColor Sable(242, 196, 38);
const QColor SableFonce(196, 142, 18);
const QColor Verre(205, 230, 250, 170);
const QColor VerreBord(70, 100, 130);

// One hourglass frame: upright in frame 1, turned 22.5 degrees clockwise more in
// each following frame (157.5 degrees in frame 8).
void Sablier(int numero)
{
    Dessiner(QStringLiteral("SABLIER%1").arg(numero), 24, 24, 0, [numero](QPainter &p) {
        p.translate(12, 12);
        p.rotate(22.5 * (numero - 1)); // positive angles turn clockwise on screen

        // The glass: two bulbs meeting at a narrow neck.
        QPainterPath verre;
        verre.moveTo(-5, -7.5);
        verre.cubicTo(-5, -3, -1.2, -1.5, -1.0, 0);
        verre.cubicTo(-1.2, 1.5, -5, 3, -5, 7.5);
        verre.lineTo(5, 7.5);
        verre.cubicTo(5, 3, 1.2, 1.5, 1.0, 0);
        verre.cubicTo(1.2, -1.5, 5, -3, 5, -7.5);
        verre.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Verre);
        p.drawPath(verre);

        // Sand: what is left in the upper bulb, the stream, the heap below.
        p.save();
        p.setClipPath(verre);
        p.setBrush(Degrade({-5, 0}, {5, 0}, SableFonce, Sable));
        QPainterPath haut;
        haut.moveTo(-3.6, -4.2);
        haut.lineTo(3.6, -4.2);
        haut.lineTo(0, 0.5);
        haut.closeSubpath();
        p.drawPath(haut);
        p.drawRect(QRectF(-0.45, -1, 0.9, 6));
        QPainterPath tas;
        tas.moveTo(-5.5, 7.6);
        tas.cubicTo(-3.5, 4.6, -1.5, 3.4, 0, 3.2);
        tas.cubicTo(1.5, 3.4, 3.5, 4.6, 5.5, 7.6);
        tas.closeSubpath();
        p.drawPath(tas);
        p.restore();

        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(VerreBord, 0.9));
        p.drawPath(verre);

        // Wooden ends and the two posts that join them.
        p.setPen(QPen(BoisFonce, 0.8));
        p.setBrush(Bois);
        p.drawRect(QRectF(-1.4 - 5.0, -7.6, 1.2, 15.2));
        p.drawRect(QRectF(5.2, -7.6, 1.2, 15.2));
        p.setBrush(Degrade({0, -10}, {0, -7.5}, QColor(182, 120, 62), Bois));
        p.drawRoundedRect(QRectF(-7.2, -10.2, 14.4, 2.9), 1.0, 1.0);
        p.setBrush(Degrade({0, 7.5}, {0, 10}, Bois, BoisFonce));
        p.drawRoundedRect(QRectF(-7.2, 7.3, 14.4, 2.9), 1.0, 1.0);
    });
}

// ---------------------------------------------------------------- program icon

// A blue tile with a folder and an orange arrow: data moving from one place to another.
void DessinIcone(QPainter &p)
{
    // 16-unit design grid.
    p.setPen(QPen(QColor(8, 52, 120), 0.5));
    p.setBrush(Degrade({0, 0}, {0, 16}, QColor(76, 150, 232), QColor(16, 78, 168)));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);

    // Folder.
    p.setPen(QPen(QColor(150, 105, 10), 0.4));
    p.setBrush(QColor(240, 190, 60));
    QPainterPath dos;
    dos.moveTo(2.5, 5);
    dos.lineTo(2.5, 3.6);
    dos.lineTo(6, 3.6);
    dos.lineTo(7, 4.6);
    dos.lineTo(11.5, 4.6);
    dos.lineTo(11.5, 12.5);
    dos.lineTo(2.5, 12.5);
    dos.closeSubpath();
    p.drawPath(dos);
    p.setBrush(Degrade({0, 6}, {0, 12.5}, QColor(255, 222, 120), QColor(244, 184, 40)));
    p.drawRect(QRectF(2.5, 6.2, 9, 6.3));

    // Arrow.
    QPainterPath fleche;
    fleche.moveTo(7, 8.2);
    fleche.lineTo(10.5, 8.2);
    fleche.lineTo(10.5, 6.3);
    fleche.lineTo(14.2, 9.6);
    fleche.lineTo(10.5, 12.9);
    fleche.lineTo(10.5, 11);
    fleche.lineTo(7, 11);
    fleche.closeSubpath();
    p.setPen(QPen(QColor(140, 50, 0), 0.4));
    p.setBrush(Degrade({0, 6}, {0, 13}, QColor(255, 170, 60), QColor(230, 90, 10)));
    p.drawPath(fleche);
}

// ---------------------------------------------------------------- lettering

// "Tramelo" in large blue letters, centred on a horizontal line, fitting the width.
void Lettrage(QPainter &p, const QRectF &zone, qreal taille, qreal ombre)
{
    const QString nom = QStringLiteral("Tramelo");
    QFont police = Police(taille);
    police.setLetterSpacing(QFont::AbsoluteSpacing, -taille * 0.02);
    QPainterPath chemin;
    chemin.addText(0, 0, police, nom);
    const QRectF boite = chemin.boundingRect();
    const qreal echelle = qMin(1.0, zone.width() / boite.width());
    QTransform placement;
    placement.translate(zone.center().x(), zone.center().y());
    placement.scale(echelle, echelle);
    placement.translate(-boite.center().x(), -boite.center().y());
    chemin = placement.map(chemin);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 150, 190));
    p.drawPath(chemin.translated(ombre, ombre));
    const QRectF b = chemin.boundingRect();
    p.setBrush(Degrade(b.topLeft(), b.bottomLeft(), QColor(70, 160, 240), QColor(10, 70, 170)));
    p.setPen(QPen(QColor(8, 45, 115), qMax(1.0, taille / 40)));
    p.drawPath(chemin);
}

// Small line of text, centred.
void Legende(QPainter &p, const QRectF &zone, qreal taille, const QColor &couleur, const QString &texte)
{
    p.setFont(Police(taille, true));
    p.setPen(couleur);
    p.drawText(zone, Qt::AlignCenter, texte);
}

// ---------------------------------------------------------------- small figures

// Head and shoulders, for the tree's users and the users' tab.
void Buste(QPainter &p, qreal dx, qreal echelle, const QColor &habit, const QColor &habitFonce, bool femme)
{
    p.save();
    p.translate(dx, 0);
    p.scale(echelle, echelle);
    const QColor peau(245, 200, 160), peauBord(170, 110, 70);
    const QColor cheveux = femme ? QColor(120, 70, 30) : QColor(80, 55, 30);

    // Shoulders.
    QPainterPath epaules;
    epaules.moveTo(2.2, 15.5);
    epaules.cubicTo(2.2, 11.0, 4.5, 9.6, 8, 9.6);
    epaules.cubicTo(11.5, 9.6, 13.8, 11.0, 13.8, 15.5);
    epaules.closeSubpath();
    p.setPen(QPen(habitFonce, 0.7));
    p.setBrush(Degrade({0, 9.6}, {0, 15.5}, habit.lighter(125), habit));
    p.drawPath(epaules);

    // Long hair falling on each side of the face, down to the shoulders.
    if (femme) {
        p.setPen(Qt::NoPen);
        p.setBrush(cheveux);
        p.drawRoundedRect(QRectF(4.2, 3.0, 2.4, 7.6), 1.2, 1.2);
        p.drawRoundedRect(QRectF(9.4, 3.0, 2.4, 7.6), 1.2, 1.2);
    }
    // Head.
    p.setPen(QPen(peauBord, 0.6));
    p.setBrush(peau);
    p.drawEllipse(QRectF(5.2, 2.4, 5.6, 6.6));
    // Hair on top.
    QPainterPath coiffe;
    coiffe.moveTo(5.0, 5.6);
    coiffe.cubicTo(4.9, 1.4, 11.1, 1.4, 11.0, 5.6);
    coiffe.cubicTo(10.0, 3.9, 6.6, 3.6, 5.0, 5.6);
    p.setPen(Qt::NoPen);
    p.setBrush(cheveux);
    p.drawPath(coiffe);
    if (!femme) {
        // Collar of the shirt.
        p.setPen(QPen(Qt::white, 0.8));
        p.drawLine(QPointF(6.6, 10.0), QPointF(8, 11.8));
        p.drawLine(QPointF(9.4, 10.0), QPointF(8, 11.8));
    }
    p.restore();
}

void Dossier(QPainter &p)
{
    p.setPen(QPen(QColor(160, 110, 10), 0.8));
    p.setBrush(QColor(236, 184, 48));
    QPainterPath dos;
    dos.moveTo(1, 4);
    dos.lineTo(1, 2.5);
    dos.lineTo(5.5, 2.5);
    dos.lineTo(7, 4);
    dos.lineTo(15, 4);
    dos.lineTo(15, 13.5);
    dos.lineTo(1, 13.5);
    dos.closeSubpath();
    p.drawPath(dos);
    p.setBrush(Degrade({0, 5.5}, {0, 13.5}, QColor(255, 226, 120), QColor(246, 190, 40)));
    p.drawRect(QRectF(1, 5.5, 14, 8));
}

// Arrow pointing right, for the copy commands.
void FlecheCopie(QPainter &p, qreal x, qreal y, qreal l)
{
    QPainterPath fleche;
    fleche.moveTo(x, y - 1.2);
    fleche.lineTo(x + l - 3, y - 1.2);
    fleche.lineTo(x + l - 3, y - 3.2);
    fleche.lineTo(x + l, y);
    fleche.lineTo(x + l - 3, y + 3.2);
    fleche.lineTo(x + l - 3, y + 1.2);
    fleche.lineTo(x, y + 1.2);
    fleche.closeSubpath();
    p.setPen(QPen(QColor(20, 100, 20), 0.6));
    p.setBrush(Degrade({0, y - 3}, {0, y + 3}, QColor(120, 210, 90), QColor(40, 150, 40)));
    p.drawPath(fleche);
}

void Page(QPainter &p, const QColor &fond)
{
    p.setPen(QPen(QColor(90, 100, 120), 0.8));
    p.setBrush(fond);
    QPainterPath page;
    page.moveTo(2.5, 1);
    page.lineTo(10.5, 1);
    page.lineTo(13.5, 4);
    page.lineTo(13.5, 15);
    page.lineTo(2.5, 15);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(10.5, 1), QPointF(10.5, 4));
    p.drawLine(QPointF(10.5, 4), QPointF(13.5, 4));
}

void Engrenage(QPainter &p)
{
    QPainterPath roue;
    const int dents = 8;
    for (int i = 0; i < dents * 2; ++i) {
        const qreal r = (i % 2 == 0) ? 7.3 : 5.6;
        const qreal a1 = (i - 0.5) * M_PI / dents + M_PI / 16, a2 = (i + 0.5) * M_PI / dents - M_PI / 16;
        const QPointF q1(8 + r * qCos(a1), 8 + r * qSin(a1)), q2(8 + r * qCos(a2), 8 + r * qSin(a2));
        if (i == 0)
            roue.moveTo(q1);
        else
            roue.lineTo(q1);
        roue.lineTo(q2);
    }
    roue.closeSubpath();
    roue.addEllipse(QPointF(8, 8), 2.3, 2.3);
    roue.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(QColor(60, 66, 76), 0.7));
    p.setBrush(Degrade({0, 1}, {0, 15}, QColor(200, 206, 214), QColor(118, 126, 138)));
    p.drawPath(roue);
}

// ---------------------------------------------------------------- all pictures

void Tout()
{
    for (int n = 1; n <= 8; ++n)
        Sablier(n);

    // Splash picture, 260 x 163: the name, and what the program is for.
    Dessiner(QStringLiteral("SPLASH"), 260, 163, 0, [](QPainter &p) {
        Lettrage(p, QRectF(8, 38, 244, 80), 64, 3);
        Legende(p, QRectF(0, 118, 260, 22), 13, QColor(16, 70, 150),
                QStringLiteral("IACA  \u2192  Vemra Administrator"));
    }, true);

    // About picture, 193 x 112: the icon and the name. The picture's place in the
    // about window starts 16 pixels from its left edge and ends 85 pixels from its
    // right edge: the drawing is centred on the window's middle (x = 131 here).
    Dessiner(QStringLiteral("APROPOS"), 193, 112, 0, [](QPainter &p) {
        p.save();
        p.translate(131 - 28, 4);
        p.scale(56.0 / 16, 56.0 / 16);
        DessinIcone(p);
        p.restore();
        Lettrage(p, QRectF(131 - 61, 66, 122, 40), 40, 2);
    });

    Dessiner(QStringLiteral("ICONE_TRAMELO"), 256, 256, 16, DessinIcone);

    // Tree.
    Dessiner(QStringLiteral("ARBRE_DOSSIER"), 16, 16, 16, Dossier);
    Dessiner(QStringLiteral("ARBRE_HOMME"), 16, 16, 16, [](QPainter &p) {
        Buste(p, 0, 1, QColor(40, 110, 210), QColor(20, 60, 130), false);
    });
    Dessiner(QStringLiteral("ARBRE_FEMME"), 16, 16, 16, [](QPainter &p) {
        Buste(p, 0, 1, QColor(50, 170, 70), QColor(25, 100, 40), true);
    });

    // Tabs.
    Dessiner(QStringLiteral("ONGLET_UTILISATEURS"), 16, 16, 16, [](QPainter &p) {
        Buste(p, 4.5, 0.75, QColor(50, 170, 70), QColor(25, 100, 40), true);
        p.translate(0, 4);
        Buste(p, -1.5, 0.75, QColor(40, 110, 210), QColor(20, 60, 130), false);
    });
    Dessiner(QStringLiteral("ONGLET_JOURNAL"), 16, 16, 16, [](QPainter &p) {
        Page(p, QColor(252, 252, 246));
        const QColor lignes[] = {QColor(0, 120, 215), QColor(20, 150, 40), QColor(220, 130, 0), QColor(200, 30, 30),
                                 QColor(0, 120, 215)};
        for (int i = 0; i < 5; ++i) {
            p.setPen(QPen(lignes[i], 1.1));
            p.drawLine(QPointF(4.2, 5.5 + i * 2), QPointF(i % 2 ? 9.5 : 11.8, 5.5 + i * 2));
        }
    });
    Dessiner(QStringLiteral("ONGLET_CSV"), 16, 16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(30, 110, 50), 0.8));
        p.setBrush(QColor(246, 252, 246));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(60, 160, 80));
        p.drawRect(QRectF(1.5, 2.5, 13, 3));
        for (qreal x : {5.8, 10.2})
            p.drawLine(QPointF(x, 2.5), QPointF(x, 13.5));
        for (qreal y : {8.3, 10.9})
            p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
    });
    Dessiner(QStringLiteral("ONGLET_CONFIGURATION"), 16, 16, 16, Engrenage);

    // Menus.
    Dessiner(QStringLiteral("MENU_RECHARGER"), 16, 16, 16, [](QPainter &p) {
        // A circular arrow turning clockwise.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(30, 130, 40), 2.0, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 300 * 16 - 60 * 16 + 40 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 130, 40));
        QPainterPath pointe;
        pointe.moveTo(9.0, -0.3);
        pointe.lineTo(13.6, 3.1);
        pointe.lineTo(8.4, 5.6);
        pointe.closeSubpath();
        p.drawPath(pointe);
    });
    Dessiner(QStringLiteral("MENU_QUITTER"), 16, 16, 16, [](QPainter &p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 40, 30), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(2.5, 3, 11, 11), 125 * 16, 290 * 16);
        p.drawLine(QPointF(8, 1.5), QPointF(8, 8));
    });
    Dessiner(QStringLiteral("MENU_APROPOS"), 16, 16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(15, 70, 160), 0.8));
        p.setBrush(Degrade({0, 1}, {0, 15}, QColor(90, 160, 240), QColor(20, 90, 190)));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7, 3.3, 2.2, 2.2));
        p.drawRoundedRect(QRectF(7.0, 6.6, 2.2, 6.4), 0.6, 0.6);
    });
    Dessiner(QStringLiteral("MENU_COPIER_UTILISATEURS"), 16, 16, 16, [](QPainter &p) {
        Buste(p, -1.5, 0.8, QColor(40, 110, 210), QColor(20, 60, 130), false);
        FlecheCopie(p, 6, 12, 9.5);
    });
    Dessiner(QStringLiteral("MENU_COPIER_GROUPES"), 16, 16, 16, [](QPainter &p) {
        p.save();
        p.scale(0.8, 0.8);
        Dossier(p);
        p.restore();
        FlecheCopie(p, 6, 12, 9.5);
    });
    Dessiner(QStringLiteral("MENU_INDICE"), 16, 16, 16, [](QPainter &p) {
        // A mouse with its right button lit.
        p.setPen(QPen(QColor(70, 80, 95), 0.8));
        p.setBrush(QColor(236, 238, 242));
        p.drawRoundedRect(QRectF(3.5, 1.5, 9, 13), 4.5, 4.5);
        p.setBrush(QColor(250, 160, 20));
        QPainterPath droit;
        droit.moveTo(8, 1.5);
        droit.cubicTo(11, 1.5, 12.5, 3.5, 12.5, 6.5);
        droit.lineTo(8, 6.5);
        droit.closeSubpath();
        p.drawPath(droit);
        p.drawLine(QPointF(3.5, 6.5), QPointF(12.5, 6.5));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 6.5));
    });
    Dessiner(QStringLiteral("BOUTON_FERMER"), 16, 16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(150, 20, 20), 0.7));
        p.setBrush(Degrade({0, 1}, {0, 15}, QColor(240, 90, 80), QColor(190, 30, 30)));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // Fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "Usage : GenerateurDessins <dossier>\n";
        return 2;
    }
    g_dossier = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(g_dossier)) {
        QTextStream(stderr) << "Impossible de créer " << g_dossier << "\n";
        return 1;
    }
    Tout();
    return 0;
}
