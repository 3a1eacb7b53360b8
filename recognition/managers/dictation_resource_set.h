// CQxDictationResourceSet: the resources of continuous dictation (mode 0): the context's user lexicon
// and short-term lexicon, its initial, user and short-term language models, and the text-format data,
// all shared through the store. Lexica and models are blocked only while the set loads and the tree
// is built, and stay loaded until Unload. A context without short-term lexicon or model gets new
// empty ones stored under the dictation's name.
#ifndef RECOGNITION_MANAGERS_DICTATION_RESOURCE_SET_H
#define RECOGNITION_MANAGERS_DICTATION_RESOURCE_SET_H

#include "recognition/managers/recognition_resource_set.h"

class CQxDictationResourceSet : public CQxStoreResourceSet {
 public:
  ~CQxDictationResourceSet() override { Unload(); }
  CQxString GetObjectType() const override { return "CQxDictationResourceSet"; }

  // The word list is not used. Progress 10, 15, 20, 25, 40, 50, 55, 95.
  uint32_t Load(const CQxString& dictation, const CQxUser& user, const CQxContextSelection& selection,
                const CQxWordList& words, CQxPhoneticTree& tree, uint32_t full_load) override;
  void Unload() override;

 private:
  // Cleanup levels, each releasing one resource and then every later one: what a failing step has
  // taken is given back, loads included.
  enum Level { kShortTermModel, kUserModel, kInitialModel, kShortTermLexicon, kUserLexicon, kTextFormat, kAcoustic };
  uint32_t Fail(Level from, uint32_t code);
};

#endif  // RECOGNITION_MANAGERS_DICTATION_RESOURCE_SET_H
