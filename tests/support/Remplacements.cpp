#include "support/Remplacements.h"

#include "fondations/BoiteMessage.h"

namespace Support {

TMessagesRecus::TMessagesRecus()
{
    InterceptionMessages([this](const QString &titre, const QString &texte) { Messages << titre + u'|' + texte; });
}

TMessagesRecus::~TMessagesRecus()
{
    InterceptionMessages(nullptr);
}

} // namespace Support
