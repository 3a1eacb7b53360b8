// CQxLanguageList: all languages of the store, stored whole under one key.
#ifndef PLATFORM_TESSARY_LANGUAGE_LIST_H
#define PLATFORM_TESSARY_LANGUAGE_LIST_H

#include "platform/tessary/named_set.h"

class CQxLanguageList : public CQxNamedSet<CQxLanguage> {
 public:
  CQxString GetObjectType() const override { return "CQxLanguageList"; }
};

#endif  // PLATFORM_TESSARY_LANGUAGE_LIST_H
