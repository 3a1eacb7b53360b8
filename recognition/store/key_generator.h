// CQxKeyGenerator: builds the storage key of every data type from the names an accessor is given.
// Each operation empties the key, appends the names in order and last the type's code; an index the
// operation does not serve leaves the key empty (an empty key names no stored file).
#ifndef RECOGNITION_STORE_KEY_GENERATOR_H
#define RECOGNITION_STORE_KEY_GENERATOR_H

#include "platform/tessary/context_selection.h"
#include "recognition/store/key.h"

class CQxKeyGenerator : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxKeyGenerator"; }

  // ULX, ILM: context, lexicon; ULM: context, lexicon, language model.
  CQxKey& MakeContextKey(CQxKey* key, unsigned long index, const CQxContextSelection& selection) const;
  // SLX: context, lexicon, name; SLM: context, lexicon, language model, name.
  CQxKey& MakeShortTermKey(CQxKey* key, unsigned long index, const CQxContextSelection& selection,
                           const CQxString& name) const;
  // ARF: user name, language name.
  CQxKey& MakeAcousticKey(CQxKey* key, unsigned long index, const CQxString& first, const CQxString& second) const;
  // ADA ATS AAD USR RCG SYM ULX PHI PHT FRM ITR LOG BMP SET BGI: the one name.
  CQxKey& MakeNamedKey(CQxKey* key, unsigned long index, const CQxString& name) const;
  // AAD CLI ULI LNG ACT: the type's fixed name.
  CQxKey& MakeListKey(CQxKey* key, unsigned long index) const;
};

#endif  // RECOGNITION_STORE_KEY_GENERATOR_H
