#pragma once
// Circular activity indicator: a ring of segments where one lit segment goes round,
// trailed by a transition segment, leaving progress-coloured segments behind it
// until the round is complete. No background and no border.

#include <QColor>
#include <QWidget>

class QTimer;

class TProgressionCirculaire : public QWidget
{
    Q_OBJECT
public:
    static constexpr int NombreSegments = 12;

    explicit TProgressionCirculaire(QWidget *parent = nullptr);

    QColor CouleurActive{251, 171, 23};
    QColor CouleurInactive{192, 192, 192};
    QColor CouleurTransition{30, 139, 225};
    QColor CouleurProgression{128, 0, 64};

    // Segment lit now (0 at the top, then clockwise).
    int Position() const { return m_position; }
    // Colour of segment i for the current position.
    QColor CouleurSegment(int i) const;
    QTimer *Minuterie() const { return m_minuterie; }

public slots:
    // One animation step: the lit segment moves on by one.
    void Avancer();

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QTimer *m_minuterie;
    int m_position = 0;
};
