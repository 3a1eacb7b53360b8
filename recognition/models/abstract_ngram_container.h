// CQxAbstractNgramContainer: the interface through which a language model sees the table of its
// unigrams and bigrams: look-ups, bigram iteration, save and load. Derived containers decide the
// tables and their file parts; the model sets the file version (from the summary) before loading.
#ifndef RECOGNITION_MODELS_ABSTRACT_NGRAM_CONTAINER_H
#define RECOGNITION_MODELS_ABSTRACT_NGRAM_CONTAINER_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk/object.h"
#include "recognition/models/ngram_records.h"

class CQxAbstractNgramContainer : public CQxObject {
 public:
  CQxAbstractNgramContainer() = default;
  ~CQxAbstractNgramContainer() override;

  // Result codes of lm_codes.h; 0 for success.
  virtual long Save(std::ostream& out) const = 0;
  virtual long Load(std::istream& in) = 0;
  // Count of (id1, id2), 0 when not stored.
  virtual CQxBigramValue GetNgram(uint16_t id1, uint16_t id2) const = 0;
  // Value of id, the empty unigram value when not stored.
  virtual CQxUnigramValue GetNgram(uint16_t id) const = 0;
  // The next bigram of the iteration; the empty bigram at its end (always, here).
  virtual CQxBigram NextBigram() { return kQxEmptyBigram; }
  virtual void ResetIterator() {}

  void SetFileVersion(uint32_t version) { m_file_version = version; }
  uint32_t GetFileVersion() const { return m_file_version; }

 protected:
  uint32_t m_file_version = 0;
};

#endif  // RECOGNITION_MODELS_ABSTRACT_NGRAM_CONTAINER_H
