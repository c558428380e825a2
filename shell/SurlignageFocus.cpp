/*
 * Draws a rounded frame around whichever control inside the window holds keyboard focus, as a
 * child of that window that lets clicks through. The application's focusChanged signal drives
 * SuivreFocus, which moves this object's event filters from the old target's parent chain to the
 * new one's. Those filters call Placer on any move, resize, show or hide, so the frame is measured
 * again and raised. Placer hides the frame when there is no target or the target is not visible.
 */
#include "shell/SurlignageFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace {
// The frame lies this far outside the control.
constexpr int Marge = 2;
// Pen width; paintEvent insets by half of it so the whole stroke stays inside the frame, which
// Marge makes 2 px larger than the control on each side.
constexpr qreal Epaisseur = 2.0;
} // namespace

TSurlignageFocus::TSurlignageFocus(QWidget *fenetre) : QWidget(fenetre), m_fenetre(fenetre)
{
    setObjectName(QStringLiteral("AdvFocusHelper1"));
    // Drawn over the controls, but every click goes to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Hidden until a control of this window takes focus.
    hide();
    connect(qApp, &QApplication::focusChanged, this, &TSurlignageFocus::SuivreFocus);
}

void TSurlignageFocus::SuivreFocus(QWidget *, QWidget *nouveau)
{
    // The filters leave the old chain before m_cible changes; a target already destroyed reads as
    // null through QPointer and is skipped.
    if (m_cible)
        Surveiller(m_cible, false);
    // Focus leaving the window, landing on the frame itself or going to another window leaves no
    // target, and Placer then hides the frame.
    m_cible = (nouveau && nouveau != this && m_fenetre->isAncestorOf(nouveau)) ? nouveau : nullptr;
    if (m_cible)
        Surveiller(m_cible, true);
    Placer();
}

// The frame follows the control when it, or any of its parents, moves, is resized or hidden.
void TSurlignageFocus::Surveiller(QWidget *controle, bool oui)
{
    // Stops below the window, which is not filtered: the frame is its child and moves with it.
    for (QWidget *w = controle; w && w != m_fenetre; w = w->parentWidget()) {
        if (oui)
            w->installEventFilter(this);
        else
            w->removeEventFilter(this);
    }
}

void TSurlignageFocus::Placer()
{
    if (!m_cible || !m_cible->isVisible()) {
        hide();
        return;
    }
    // mapTo gives window coordinates through any number of containers; a 80×24 control at window
    // point (110,70) gives a frame at (108,68), 84×28.
    const QRect zone(m_cible->mapTo(m_fenetre, QPoint(0, 0)), m_cible->size());
    setGeometry(zone.adjusted(-Marge, -Marge, Marge, Marge));
    show();
    raise();
}

bool TSurlignageFocus::eventFilter(QObject *, QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        Placer();
        break;
    default:
        break;
    }
    // Returning false lets every watched control still receive its events.
    return false;
}

void TSurlignageFocus::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor couleur = Couleur;
    couleur.setAlpha(Opacite);
    p.setPen(QPen(couleur, Epaisseur));
    p.setBrush(Qt::NoBrush);
    const qreal demi = Epaisseur / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(demi, demi, -demi, -demi), 3, 3);
}
