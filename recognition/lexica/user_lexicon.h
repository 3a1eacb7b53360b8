// CQxUserLexicon: the lexicon of one user's context: up to 64240 words (ids 272-64511) with their
// spellings, transcriptions, word classes, dates and formatting flags, and up to 255 named word
// classes. The store loads and saves it (user_lexicon_file.cpp), the recognizer reads it through
// CQxLexiconInterface, the language services edit it.
//
// Every word is in exactly one of two spelling indexes: the deletion index when it is marked for
// deletion, the main index otherwise; spellings are unique within each. Lookups by spelling see the
// main index only, lookups by id see every word. A loaded lexicon keeps its words in a word pool
// whose transcriptions can be swapped out (UnlockVariants) and are brought back before any read.
//
// Codes are those of lexicon_ids.h; a refused operation changes nothing. Invalid ids raise
// CQxWarningException (1013, the operation's name, "CQxUserLexicon", "", "").
#ifndef RECOGNITION_LEXICA_USER_LEXICON_H
#define RECOGNITION_LEXICA_USER_LEXICON_H

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

#include "containers/chunk_scalar_value_list.h"
#include "containers/ptr_list.h"
#include "platform/glyphora.h"
#include "recognition/lexica/ctx_lexicon.h"
#include "recognition/lexica/lexicon_parameters.h"
#include "recognition/lexica/silence_entry.h"
#include "recognition/lexica/word_class.h"
#include "recognition/lexica/word_pool.h"

class CQxUserLexicon : public CQxCtxLexicon {
 public:
  // The 256-byte body header of the lexicon file (little-endian fields at byte offsets).
  struct Header {
    static constexpr uint32_t kMagic = 0x1E2FA47C;
    enum Offset : uint32_t {
      kMagicOffset = 0, kFormat = 4, kWordCount = 8, kClassCount = 12, kCallerField = 20,
      kSpellingSize = 32, kTranscriptionSize = 36, kCallerText = 40, kCallerTextEnd = 56
    };
    unsigned char bytes[256] = {};
    uint32_t Get(uint32_t offset) const;
    void Set(uint32_t offset, uint32_t value);
  };

  CQxUserLexicon();
  // Raises as operator= does.
  CQxUserLexicon(const CQxUserLexicon& other);
  ~CQxUserLexicon() override;
  CQxString GetObjectType() const override { return "CQxUserLexicon"; }

  // Deep copy into a fresh word pool. A failure leaves this lexicon empty and raises the
  // CQxSeriousException that caused it (memory 1002, swap 1001/1003, inconsistent sizes 1019).
  CQxUserLexicon& operator=(const CQxUserLexicon& other);
  // Removes all words and classes; parameters, version header and text-format data stay.
  void Clear();

  // Words.
  int32_t AddEntry(uint16_t& id, const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list, uint16_t class_id);
  // Adds a word under a given id: 1006 when the id lies outside 272-64511 or is in use, or when
  // the main index already holds the spelling.
  int32_t AddEntryWithID(uint16_t id, const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list,
                         uint16_t class_id);
  int32_t AddLexiconEntry(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list, uint16_t& id) override;
  void DeleteEntry(uint16_t id) override;
  // 1020 for a word with a class or flags, and for a word whose spelling a marked word already has
  // (the deletion index holds each spelling once); 0 when marked (or already marked).
  int32_t MarkForDeletion(uint16_t id);
  // Today for a valid id; other ids are ignored.
  void UpdateDate(uint16_t id);

  // Transcriptions.
  // Appends the sequences the word lacks; 1014 when the word would then hold more than 16.
  int32_t AddPhoneticTranscription(uint16_t id, const CQxPhonemeSequenceList& list);
  int32_t ChangePhoneticTranscription(uint16_t id, uint16_t variant, const CQxPhonemeSequence& seq);
  int32_t ChangePhoneticTranscription(uint16_t id, const CQxPhonemeSequence& old_seq,
                                      const CQxPhonemeSequence& new_seq);
  int32_t ReplacePhoneticTranscription(uint16_t id, const CQxPhonemeSequenceList& list);
  int32_t DeletePhoneticTranscription(uint16_t id, uint16_t variant);

  // Spelling, grammar flag, class.
  // 1006 when the new spelling is in the index the word would join.
  int32_t ChangeGrapheme(uint16_t id, CQxGrapheme grapheme);
  // 1 when the spelling is in the main index (flag set or cleared), else 0.
  uint32_t SetGrammarFlag(const CQxGrapheme& grapheme, uint32_t flag);
  // Raises 1000 for an unknown spelling.
  uint32_t GetGrammarFlag(const CQxGrapheme& grapheme) const;
  void SetGrammarFlag(uint16_t id, uint32_t flag);
  uint32_t GetGrammarFlag(uint16_t id) const;
  // Raises 1013 (invalid id) or 1018 (class id 256 or more), function and class "Unknown".
  void SetClassID(uint16_t id, uint16_t class_id);
  // The class of a word, the id itself for ids 0-255, 0 for free ids.
  uint16_t GetClassID(uint16_t id) const { return m_class_table[id]; }
  uint16_t GetWordCount(uint16_t class_id) const { return class_id < 256 ? m_class_counts[class_id] : 0; }

  // Word classes (ids 1-255; 1013 outside).
  int32_t AddWordClassEntry(uint16_t class_id, const CQxString& name, uint32_t flag);
  int32_t DeleteWordClassEntry(uint16_t class_id);
  int32_t GetWordClassInfo(uint16_t class_id, CQxString& name, uint32_t& flag) const;
  // Number of class ids 0-255 that have words.
  uint32_t GetNumberWordClasses() const;
  void GetAllClassIDs(CQxChunkScalarValueList<uint16_t>& class_ids) const;

  // Formatting flags, kept in step with attached text-format data.
  void SetFlags(uint16_t id, uint32_t flags);
  // Not owned; null detaches.
  void AttachTextFormattor(CQxTextFormatData* data);

  // Counts and accessors.
  uint32_t GetNumberWords() const { return m_index->Length(); }
  uint32_t GetMaxNumberWords() const { return kQxMaxUserWords; }
  uint32_t GetNumberFreeIDs() const { return kQxMaxUserWords - m_index->Length() - m_deletion_index->Length(); }
  const CQxPhonemeSequence& GetSilencePhnTranscription() const { return m_silence->GetTranscription(); }
  const CQxVersionHeader& GetVersionHeader() const { return m_version; }
  void UpdateVersionHeader(const CQxVersionHeader& version) { m_version = version; }
  const CQxLexiconParameters& GetLexiconParameters() const { return m_parameters; }
  void UpdateLexiconParameters(const CQxLexiconParameters& parameters) { m_parameters = parameters; }
  Header GetHeader() const;
  // Takes the caller field (offset 20) and caller text (40-55, NUL-terminated) of header.
  void UpdateHeader(const Header& header);
  const CQxSpellingIndex& GetDeletionIndex() const { return *m_deletion_index; }
  const CQxWordPool& GetWordPool() const { return *m_pool; }

  // The lexicon file: 0 or a code (user_lexicon_file.cpp). Load raises CQxSeriousException 13 for
  // another data type or version and passes on version-header failures other than code 25.
  int32_t Save(std::ostream& out) const;
  int32_t Load(std::istream& in);
  // The headerless older forms are only read: 1017.
  int32_t SavePreVersion(std::ostream& out) const { return LEX_UNKNOWN_FORMAT; }
  friend std::ostream& operator<<(std::ostream& out, const CQxUserLexicon& lexicon);
  friend std::istream& operator>>(std::istream& in, CQxUserLexicon& lexicon);

  void UnlockVariants() const override;
  uint32_t IsReorganizationUseful() const;
  // Chooses the words to remove when the lexicon has grown past its upper threshold: every marked
  // word, then the oldest and least used plain words down to the lower threshold; usage is the sum
  // of the models' unigram counts (model->GetNgram(id).Count()). Changes nothing. 1009 when ids is
  // not empty or no model is given; 1011 when the lower threshold leaves nothing to remove.
  template <class LanguageModel>
  int32_t Reorganize(CQxChunkScalarValueList<uint16_t>& ids, const CQxPtrList<LanguageModel*>& models) const {
    return ReorganizeByUsage(ids, models.Length(), [&models](uint16_t id) {
      int64_t usage = 0;
      for (unsigned long i = 0; i < models.Length(); ++i) usage += models.Get(i)->GetNgram(id).Count();
      return usage;
    });
  }
  // Reorganize with the usage of each word given by a function (the number of models decides 1009).
  int32_t ReorganizeByUsage(CQxChunkScalarValueList<uint16_t>& ids, unsigned long model_count,
                            const std::function<int64_t(uint16_t)>& usage) const;

 protected:
  void LockVariants() const override;

 private:
  friend class CQxUserLexIter;
  friend class CQxGraphemeLexIter;

  // Loading (user_lexicon_file.cpp).
  int32_t LoadPreVersion(std::istream& in);
  int32_t LoadBody(std::istream& in, bool scrambled);
  int32_t LoadOldestBody(std::istream& in);
  void LoadWordClasses(std::istream& in);
  void WriteWordClasses(std::ostream& out, int32_t* code) const;

  // The word of a valid id, copied out of the pool first when it lies there.
  CQxLexiconWord& WritableWord(uint16_t id, const char* function);
  CQxSpellingIndex& IndexOf(const CQxLexiconWord& word) const;
  // Registers a word under its id: class table and counts, id manager.
  void Enter(CQxLexiconWord* word, uint16_t id);
  void DeleteWordsOutsidePool();
  void FillFromPool(const CQxUserLexicon& other);

  CQxVersionHeader m_version;
  CQxLexiconParameters m_parameters;
  Header m_header;
  std::unique_ptr<uint8_t[]> m_class_table;    // 65536 entries: class id of each word id
  std::unique_ptr<uint16_t[]> m_class_counts;  // 256 entries: words per class id
  std::unique_ptr<CQxWordPool> m_pool;
  std::unique_ptr<CQxSilenceEntry> m_silence;
  std::unique_ptr<CQxIDManager<CQxWordClass>> m_classes;
  std::unique_ptr<CQxSpellingIndex> m_deletion_index;
  CQxTextFormatData* m_format_data = nullptr;
};

#endif  // RECOGNITION_LEXICA_USER_LEXICON_H
