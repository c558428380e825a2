// Handling of pending window messages from inside long work on the GUI thread.

#include "fondations/TraitementMessages.h"
#include "fondations/PompeMessages.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

namespace {

// Beyond this time of uninterrupted handling, TraiterMessages returns and leaves
// the rest to the next call: a handler that keeps posting work (a zero-interval
// timer, say) must not hold the copy still for ever.
constexpr std::chrono::milliseconds DureeMaxTraiterMessages{100};

// Drops the quit request (QEvent::Quit, which QCoreApplication::quit and the
// closing of the last window deliver to the application object) while messages
// are handled from inside a copy: it is taken off the queue and lost, neither
// handled nor posted again.
class TFiltreQuitter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *evenement) override { return evenement->type() == QEvent::Quit; }
};

// Keeps the filter on the application object while messages are being handled;
// nested handling (a handler that itself handles messages) shares the one filter.
class TGardeQuitter
{
public:
    TGardeQuitter()
    {
        if (Profondeur++ == 0 && QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(&Filtre());
    }
    ~TGardeQuitter()
    {
        if (--Profondeur == 0 && QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(&Filtre());
    }
    TGardeQuitter(const TGardeQuitter &) = delete;
    TGardeQuitter &operator=(const TGardeQuitter &) = delete;

private:
    static TFiltreQuitter &Filtre()
    {
        static TFiltreQuitter filtre;
        return filtre;
    }
    static inline int Profondeur = 0;
};

} // namespace

bool TraiterMessage()
{
    // Qt hands over what is pending in one pass of the event dispatcher (the pass
    // behind QCoreApplication::processEvents), which tells whether it handled anything.
    QAbstractEventDispatcher *repartiteur = QAbstractEventDispatcher::instance();
    if (!repartiteur || !QCoreApplication::instance())
        return false;
    TGardeQuitter garde;
    return repartiteur->processEvents(QEventLoop::AllEvents);
}

void TraiterMessages()
{
    TGardeQuitter garde;
    const auto debut = std::chrono::steady_clock::now();
    while (TraiterMessage() && std::chrono::steady_clock::now() - debut < DureeMaxTraiterMessages) {
    }
}

void TPompeMessages::SiNecessaire()
{
    if (!Active)
        return;
    const auto maintenant = std::chrono::steady_clock::now();
    if (DejaPompe && maintenant - DernierePompe < Intervalle)
        return;
    TraiterMessages();
    DejaPompe = true;
    DernierePompe = std::chrono::steady_clock::now();
}
