#pragma once
// The journal's list of lines, as the transfers and the copy report see it:
// lines are only ever appended at the end.

#include <QString>

class TLignesJournal
{
public:
    virtual ~TLignesJournal() = default;
    virtual void Add(const QString &ligne) = 0;
};
