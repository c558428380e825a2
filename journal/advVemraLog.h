#pragma once
// The journal's styler: level tags, quoted paths, separator lines and counts.
// It only fills the rule table of TStylerMemo.

#include "journal/StylerMemo.h"

class TAdvVemraLogMemoStyler : public TStylerMemo
{
    Q_OBJECT
public:
    explicit TAdvVemraLogMemoStyler(QObject *AOwner = nullptr);
};
