#pragma once
// Focus highlighter: a frame drawn around the control of a window that has the
// keyboard focus, so the user sees at once where typing goes.

#include <QColor>
#include <QPointer>
#include <QWidget>

class TSurlignageFocus : public QWidget
{
    Q_OBJECT
public:
    // Watches the controls of fenetre (the frame is a child of that window).
    explicit TSurlignageFocus(QWidget *fenetre);

    // Opacity of the frame, 0 to 255.
    int Opacite = 230;
    QColor Couleur{30, 139, 225};
    // Control marked now, or null.
    QWidget *Cible() const { return m_cible; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void SuivreFocus(QWidget *ancien, QWidget *nouveau);
    void Surveiller(QWidget *controle, bool oui);
    void Placer();

    QWidget *m_fenetre;
    QPointer<QWidget> m_cible;
};
