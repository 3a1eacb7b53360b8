// CQxCtxLexicon: the lexicon base implemented once for the two stored lexica of a context (user
// and short-term lexicon): words by id in an id manager and a spelling index over them. The
// derived lexicon adds and removes words; this class answers the lookups.
//
// Lookups by an id that names no word raise CQxWarningException (1013, function name,
// "CQxCtxLexicon", "", ""); a variant number not below the word's count raises 1010; an unknown
// spelling in GetPhoneticTranscription raises 1000. Nothing changes before a raise.
#ifndef RECOGNITION_LEXICA_CTX_LEXICON_H
#define RECOGNITION_LEXICA_CTX_LEXICON_H

#include <cstdint>
#include <memory>

#include "containers/id_manager.h"
#include "recognition/lexica/lexicon_base.h"
#include "recognition/lexica/lexicon_word.h"
#include "recognition/lexica/spelling_index.h"
#include "recognition/lexica/word_iterator.h"

class CQxCtxLexicon : public CQxLexiconBase {
 public:
  ~CQxCtxLexicon() override;
  CQxCtxLexicon(const CQxCtxLexicon&) = delete;
  CQxCtxLexicon& operator=(const CQxCtxLexicon&) = delete;

  uint16_t GetCtxEntryID(const CQxGrapheme& grapheme) const override;
  const CQxGrapheme& GetGrapheme(uint16_t id) const override;
  void GetAllPhoneticVariants(uint16_t id, CQxPhonemeSequenceList& list) const override;
  void GetPhoneticTranscription(CQxPhonemeSequence& seq, uint16_t id, uint16_t variant) const override;
  void GetPhoneticTranscription(CQxPhonemeSequence& seq, const CQxGrapheme& grapheme,
                                uint16_t variant) const override;
  uint32_t GetPhoneticVariantID(uint16_t& variant, uint16_t id, const CQxPhonemeSequence& seq) const override;

  // Adds a word; 0 and the new id, or a code. A refused entry changes nothing.
  virtual int32_t AddLexiconEntry(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list,
                                  uint16_t& id) = 0;
  virtual void DeleteEntry(uint16_t id) = 0;
  // Lets transcriptions be moved out of memory until the next lookup needs them.
  virtual void UnlockVariants() const {}

  // 0 and the id of the spelling, or 1000 and id 0.
  int32_t GetContextEntryID(const CQxGrapheme& grapheme, uint16_t& id) const;
  void GetGrapheme(uint16_t id, CQxGrapheme& grapheme) const { grapheme = GetGrapheme(id); }
  uint16_t GetNumberVariants(uint16_t id) const;
  // Bits 18-31 of the word take bits 18-31 of flags.
  void SetFlags(uint16_t id, uint32_t flags);
  // The packed word with bits 0-17 cleared.
  uint32_t GetFlags(uint16_t id) const;
  uint16_t GetDate(uint16_t id) const;

  // The words by id and the spelling index, for iterators and readers of word records.
  const CQxIDManager<CQxLexiconWord>& GetIDManager() const { return *m_words; }
  const CQxSpellingIndex& GetSpellingIndex() const { return *m_index; }

 protected:
  // Words with ids first..end-1; the spelling index reserves capacity and grows by growth.
  CQxCtxLexicon(uint16_t first_id, uint16_t end_id, unsigned long capacity, unsigned long growth);

  // Brings transcriptions into memory before they are read.
  virtual void LockVariants() const {}

  // The checks every lexicon makes before it adds an entry: 1007, 1004, 1014, 1008 or 0.
  static int32_t CheckEntry(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list);
  // The word of a valid id; raises 1013 (function, class_name) for any other id.
  CQxLexiconWord& ValidWord(uint16_t id, const char* function, const char* class_name) const;

  CQxWordIterator<CQxLexiconWord> Begin();
  CQxWordIterator<CQxLexiconWord> End();
  CQxConstWordIterator<CQxLexiconWord> Begin() const;
  CQxConstWordIterator<CQxLexiconWord> End() const;

  std::unique_ptr<CQxIDManager<CQxLexiconWord>> m_words;
  std::unique_ptr<CQxSpellingIndex> m_index;
};

#endif  // RECOGNITION_LEXICA_CTX_LEXICON_H
