#include "shell/ProgressionCirculaire.h"

#include <QPainter>
#include <QTimer>

TProgressionCirculaire::TProgressionCirculaire(QWidget *parent) : QWidget(parent), m_minuterie(new QTimer(this))
{
    // Nothing behind the segments: the window's background shows through.
    setAutoFillBackground(false);
    m_minuterie->setInterval(100);
    connect(m_minuterie, &QTimer::timeout, this, &TProgressionCirculaire::Avancer);
    m_minuterie->start();
}

QColor TProgressionCirculaire::CouleurSegment(int i) const
{
    if (i == m_position)
        return CouleurActive;
    if (i == m_position - 1)
        return CouleurTransition;
    if (i < m_position)
        return CouleurProgression;
    return CouleurInactive;
}

void TProgressionCirculaire::Avancer()
{
    m_position = (m_position + 1) % NombreSegments;
    update();
}

void TProgressionCirculaire::paintEvent(QPaintEvent *)
{
    // Not antialiased: on the splash, whose white is cut out, blended edges would
    // leave a pale fringe.
    QPainter p(this);
    const qreal cote = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    const qreal exterieur = cote / 2.0 - 1, interieur = exterieur * 0.55;
    const qreal epaisseur = (exterieur - interieur) * 0.9;
    // Each segment is a short rounded bar pointing away from the centre.
    for (int i = 0; i < NombreSegments; ++i) {
        p.save();
        p.rotate(360.0 * i / NombreSegments);
        p.setPen(Qt::NoPen);
        p.setBrush(CouleurSegment(i));
        p.drawRoundedRect(QRectF(-epaisseur / 2.6, -exterieur, epaisseur / 1.3, exterieur - interieur), 2, 2);
        p.restore();
    }
}
