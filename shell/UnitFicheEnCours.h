#pragma once
// The progress window, shown while a transfer works through several items, with
// its stop button; and what it shares with the wait window: the animated hourglass.

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// Loads hourglass frame n ("SABLIER1" to "SABLIER8" among the program's resources)
// into the image. False, and the image unchanged, when there is no such frame.
bool ChargerImageSablier(QLabel *image, int n);

// A small window with an hourglass that turns while the window is shown.
class TFicheSablier : public QWidget
{
    Q_OBJECT
public:
    TFicheSablier(QWidget *parent, Qt::WindowFlags drapeaux);

    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;
    // Number (1 to 8) of the next frame to show.
    int NumeroSablier = 1;

public slots:
    void FormCreate();
    // Shows the window (not modal) with the hourglass at frame 1 and starts it.
    void Montrer();
    // Stops the hourglass and closes (hides) the window; harmless when already closed.
    void Fermer();
    // Shows the next frame.
    void Timer1Timer();

protected:
    // Closing from the window's own controls only (see TFicheEnCours).
    virtual bool FermetureAutorisee() const { return true; }
    bool FermetureParFermer() const { return m_fermetureParFermer; }
    void showEvent(QShowEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    bool m_fermetureParFermer = false;
};

class TFicheEnCours : public TFicheSablier
{
    Q_OBJECT
public:
    explicit TFicheEnCours(QWidget *parent = nullptr);
    ~TFicheEnCours() override;

    QPushButton *BtnArret = nullptr;

public slots:
    // Each time the window is shown: a former stop request is forgotten.
    void FormShow();
    // Closes the window and asks the running transfer to stop after its current item.
    void BtnArretClick();

protected:
    // The title bar has no buttons; the system's close request is refused too.
    bool FermetureAutorisee() const override { return FermetureParFermer(); }
    void showEvent(QShowEvent *evenement) override;
};

extern TFicheEnCours *FicheEnCours;
