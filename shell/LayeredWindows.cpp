#include "shell/LayeredWindows.h"

#include <QWidget>

#include <cmath>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QBitmap>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#endif

namespace LayeredWindows {

namespace {

#ifdef Q_OS_WIN

using TSetLayeredWindowAttributes = BOOL(WINAPI *)(HWND, COLORREF, BYTE, DWORD);

// Looked up by name in the already loaded user32 at each call: older systems lack it.
TSetLayeredWindowAttributes FonctionAttributs()
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32)
        return nullptr;
    // Through void (*)(), the type that stands for any function: a direct cast from
    // FARPROC is one between incompatible function types.
    return reinterpret_cast<TSetLayeredWindowAttributes>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "SetLayeredWindowAttributes")));
}

HWND Poignee(QWidget *fenetre)
{
    return reinterpret_cast<HWND>(fenetre->winId());
}

class TSystemeWindows : public TSystemeCalques
{
public:
    quint32 LireStyleEtendu(QWidget *fenetre) override
    {
        return static_cast<quint32>(GetWindowLongW(Poignee(fenetre), GWL_EXSTYLE));
    }
    bool EcrireStyleEtendu(QWidget *fenetre, quint32 style) override
    {
        // SetWindowLong answers the former value, which may be 0: only the error code tells.
        SetLastError(0);
        const LONG ancien = SetWindowLongW(Poignee(fenetre), GWL_EXSTYLE, static_cast<LONG>(style));
        return ancien != 0 || GetLastError() == 0;
    }
    bool AttributsDisponibles() override { return FonctionAttributs() != nullptr; }
    bool FixerAttributs(QWidget *fenetre, quint32 cleCouleur, quint8 opacite, quint32 drapeaux) override
    {
        const TSetLayeredWindowAttributes fonction = FonctionAttributs();
        return fonction && fonction(Poignee(fenetre), cleCouleur, opacite, drapeaux) != 0;
    }
};

using TSystemeParDefaut = TSystemeWindows;

#else

const char *const ProprieteStyle = "TrameloStyleEtendu";

// Colour key done with a window mask: every pixel of the key colour is cut out of
// the window (not drawn, clicks go through). The mask is computed from what the
// window shows, and computed again after the window has been repainted, so that
// a changed text or picture keeps the right shape.
class TMasqueCleCouleur : public QObject
{
public:
    TMasqueCleCouleur(QWidget *fenetre, QRgb cle) : QObject(fenetre), m_fenetre(fenetre), m_cle(cle)
    {
        fenetre->installEventFilter(this);
        Calculer();
    }

    void ChangerCle(QRgb cle)
    {
        m_cle = cle;
        Calculer();
    }

    void Calculer()
    {
        if (m_calcul)
            return;
        m_calcul = true;
        m_prevu = false;
        QImage image = m_fenetre->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (image.size() != m_fenetre->size())
            image = image.scaled(m_fenetre->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Once turned into a bitmap, the pixels of the key are the unset bits, outside the region.
        const QRegion forme(QBitmap::fromImage(image.createMaskFromColor(m_cle, Qt::MaskInColor)));
        if (forme != m_fenetre->mask())
            m_fenetre->setMask(forme);
        m_calcul = false;
    }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (objet == m_fenetre && !m_calcul && !m_prevu &&
            (evenement->type() == QEvent::Paint || evenement->type() == QEvent::Resize)) {
            m_prevu = true;
            QTimer::singleShot(0, this, &TMasqueCleCouleur::Calculer);
        }
        return false;
    }

private:
    QWidget *m_fenetre;
    QRgb m_cle;
    bool m_calcul = false;
    bool m_prevu = false;
};

TMasqueCleCouleur *MasqueDe(QWidget *fenetre)
{
    for (QObject *enfant : fenetre->children())
        if (auto *masque = dynamic_cast<TMasqueCleCouleur *>(enfant))
            return masque;
    return nullptr;
}

// The Qt equivalent: the layered style is remembered on the window; the colour key
// becomes a mask and the opacity the window's opacity.
class TSystemeQt : public TSystemeCalques
{
public:
    quint32 LireStyleEtendu(QWidget *fenetre) override { return fenetre->property(ProprieteStyle).toUInt(); }
    bool EcrireStyleEtendu(QWidget *fenetre, quint32 style) override
    {
        fenetre->setProperty(ProprieteStyle, style);
        return true;
    }
    bool AttributsDisponibles() override { return true; }
    bool FixerAttributs(QWidget *fenetre, quint32 cleCouleur, quint8 opacite, quint32 drapeaux) override
    {
        // As on Windows, only a layered window takes these attributes.
        if (!(LireStyleEtendu(fenetre) & WS_EX_LAYERED))
            return false;
        fenetre->setWindowOpacity((drapeaux & LWA_ALPHA) ? opacite / 255.0 : 1.0);
        TMasqueCleCouleur *masque = MasqueDe(fenetre);
        if (drapeaux & LWA_COLORKEY) {
            const QRgb cle = qRgb(cleCouleur & 0xFF, (cleCouleur >> 8) & 0xFF, (cleCouleur >> 16) & 0xFF);
            if (masque)
                masque->ChangerCle(cle);
            else
                new TMasqueCleCouleur(fenetre, cle);
        } else if (masque) {
            delete masque;
            fenetre->clearMask();
        }
        return true;
    }
};

using TSystemeParDefaut = TSystemeQt;

#endif

TSystemeCalques *g_systeme = nullptr;

TSystemeCalques &Systeme()
{
    static TSystemeParDefaut parDefaut;
    return g_systeme ? *g_systeme : parDefaut;
}

quint32 CouleurSysteme(const QColor &couleur)
{
    // COLORREF: red in the low byte.
    return static_cast<quint32>(couleur.red()) | static_cast<quint32>(couleur.green()) << 8 |
           static_cast<quint32>(couleur.blue()) << 16;
}

} // namespace

void RemplacerSysteme(TSystemeCalques *systeme)
{
    g_systeme = systeme;
}

quint8 OctetOpacite(qint32 pourcentage)
{
    // std::nearbyint rounds halves to even in the default rounding mode.
    return static_cast<quint8>(std::nearbyint(pourcentage * 255.0 / 100.0));
}

} // namespace LayeredWindows

using namespace LayeredWindows;

bool FenetreEnCalque(QWidget *fenetre)
{
    const quint32 style = Systeme().LireStyleEtendu(fenetre);
    return Systeme().EcrireStyleEtendu(fenetre, style | WS_EX_LAYERED);
}

bool TransparenceFenetre(QWidget *fenetre, bool opaciteActive, bool cleCouleurActive, qint32 pourcentage,
                         const QColor &cleCouleur)
{
    pourcentage = qBound(0, pourcentage, 100);
    if (!Systeme().AttributsDisponibles())
        return false;
    const quint32 drapeaux = (opaciteActive ? LWA_ALPHA : 0) | (cleCouleurActive ? LWA_COLORKEY : 0);
    return Systeme().FixerAttributs(fenetre, CouleurSysteme(cleCouleur), OctetOpacite(pourcentage), drapeaux);
}
