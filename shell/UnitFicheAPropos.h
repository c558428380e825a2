#pragma once
// The about window: version, distributor with its web site, technical support address.

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTextDocument;
class QUrl;

// The panel filling the about window: blue gradient, grey border, caption bar,
// and a small formatted text whose links open when the mouse goes down on them.
// Any click on it is reported by clic().
class TPanneauAPropos : public QWidget
{
    Q_OBJECT
public:
    explicit TPanneauAPropos(QWidget *parent = nullptr);

    void FixerTexte(const QString &texte);
    QString Texte() const { return m_texte; }
    // Target of the link under that point of the panel, or an empty text.
    QString LienA(const QPoint &position) const;

    static constexpr int Bordure = 5;
    static constexpr int HauteurLegende = 20;

signals:
    void clic();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;

private:
    QPointF OrigineTexte() const;
    void MettreEnPage();

    QString m_texte;
    QTextDocument *m_document;
};

class TFicheAPropos : public QDialog
{
    Q_OBJECT
public:
    explicit TFicheAPropos(QWidget *parent = nullptr);
    ~TFicheAPropos() override;

    TPanneauAPropos *Panel1 = nullptr;
    QLabel *Image2 = nullptr;
    QPushButton *BtnFermer = nullptr;

public slots:
    void FormCreate();
    void Panel1Click();
    void BtnFermerClick();

protected:
    void keyPressEvent(QKeyEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
};

extern TFicheAPropos *FicheAPropos;

// The about text, from the version and the distributor's constants.
QString TexteAPropos();

// Opens a link with the system's default handler (QDesktopServices::openUrl).
// When set, receives the link instead: tests see what would be opened.
using TInterceptionLien = std::function<void(const QUrl &lien)>;
void InterceptionLiens(TInterceptionLien interception);
