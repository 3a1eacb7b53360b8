// The adaptors teach a context new words and new text. CQxBatchAdaptor adapts the long-term user
// lexicon and user model (texts counted as unigrams and bigrams, one user-model session per text);
// CQxOnlineAdaptor the short-term lexicon and model (unigrams only). CQxAdaptor, their base, adds
// words to the user lexicon and does nothing with texts. Lexica and models are not owned.
#ifndef RECOGNITION_MODELS_ADAPTORS_H
#define RECOGNITION_MODELS_ADAPTORS_H

#include <cstdint>

#include "containers/chunk_scalar_value_list.h"
#include "platform/basalk/object.h"
#include "platform/lautmark/phoneme_sequence.h"
#include "recognition/lexica/grapheme.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/models/short_term_language_model.h"
#include "recognition/models/user_language_model.h"

using CQxWordIdList = CQxChunkScalarValueList<unsigned short>;

class CQxAdaptor : public CQxObject {
 public:
  explicit CQxAdaptor(CQxLexiconInterface& lexicon) : m_lexicon(lexicon) {}
  CQxAdaptor(CQxLexiconInterface& lexicon, CQxLanguageModelInterface&) : m_lexicon(lexicon) {}
  ~CQxAdaptor() override;

  // The word's id, 0 when the spelling is unknown.
  virtual uint16_t LexiconCheck(const CQxGrapheme& spelling) const;
  // Adds the word to the user lexicon; the lexicon's result, id set to the word's id.
  virtual long AdaptWord(const CQxGrapheme& spelling, const CQxPhonemeSequenceList& transcriptions, uint16_t& id);
  // Nothing: 0.
  virtual long AdaptLanguageModel(const unsigned short& id);
  virtual long AdaptLanguageModel(const CQxWordIdList& words);

  uint16_t GetGapID() const { return m_lexicon.GetGapID(); }

 protected:
  CQxLexiconInterface& m_lexicon;
};

// Walks a text's word ids without the command words.
class CQxAdaptationWordIterator {
 public:
  CQxAdaptationWordIterator(const CQxLexiconInterface& lexicon, const CQxWordIdList& words);
  // Whether a word that is not a command word lies ahead.
  bool HasNext() const;
  // The next word that is not a command word (moving past it); 0 at the end.
  uint16_t Next();

 private:
  bool IsCommand(uint16_t id) const;

  const CQxLexiconInterface& m_lexicon;
  const CQxWordIdList& m_words;
  uint32_t m_position = 0;
};

class CQxBatchAdaptor : public CQxAdaptor {
 public:
  // user_model may be null: texts are then refused with 2041.
  CQxBatchAdaptor(CQxLexiconInterface& lexicon, CQxUserLanguageModel* user_model)
      : CQxAdaptor(lexicon), m_user_model(user_model) {}
  CQxBatchAdaptor(CQxLexiconInterface& lexicon, CQxLanguageModelInterface& lm_interface)
      : CQxAdaptor(lexicon), m_user_model(lm_interface.GetUserLanguageModel()) {}
  ~CQxBatchAdaptor() override;

  uint16_t LexiconCheck(const CQxGrapheme& spelling) const override;
  long AdaptLanguageModel(const unsigned short& id) override;
  // Counts the text (without command words, gaps breaking the bigram chain, words of a class under
  // the class id) in one user-model session and records the words' use. 2041, 2010 (more than
  // 400,000 ids), 2110 (no word), or a model result; a failure after the session started leaves the
  // counts made so far.
  long AdaptLanguageModel(const CQxWordIdList& words) override;
  // As AdaptLanguageModel, but with every word (commands too) and without recording use.
  virtual long GenerateLanguageModel(const CQxWordIdList& words);

  uint16_t GetArtificialBegin() const { return m_lexicon.GetArtificialBegin(); }
  long MergeSTLexicon() { return m_lexicon.MergeSTLexicon(); }

 private:
  // Counts one word (under its class) and the bigram from prev; updates prev.
  long CountWord(uint16_t word, uint16_t* prev);
  uint16_t Counted(uint16_t word) const;

  CQxUserLanguageModel* m_user_model;
};

class CQxOnlineAdaptor : public CQxAdaptor {
 public:
  CQxOnlineAdaptor(CQxLexiconInterface& lexicon, CQxLanguageModelInterface& lm_interface)
      : CQxAdaptor(lexicon), m_short_term_model(lm_interface.GetShortTermLanguageModel()) {}
  CQxOnlineAdaptor(CQxLexiconInterface& lexicon, CQxShortTermLanguageModel& short_term_model)
      : CQxAdaptor(lexicon), m_short_term_model(&short_term_model) {}
  ~CQxOnlineAdaptor() override;

  // Looks in the short-term lexicon (0 without one).
  uint16_t LexiconCheck(const CQxGrapheme& spelling) const override;
  // Adds the word to the short-term lexicon.
  long AdaptWord(const CQxGrapheme& spelling, const CQxPhonemeSequenceList& transcriptions, uint16_t& id) override;
  long AdaptLanguageModel(const unsigned short& id) override;
  // Counts each word once; 2010, 2110, or the first failing count's result.
  long AdaptLanguageModel(const CQxWordIdList& words) override;

 private:
  CQxShortTermLanguageModel* m_short_term_model;
};

#endif  // RECOGNITION_MODELS_ADAPTORS_H
