// CQxResultFormattor: turns the recognised words of a dictation into written words. A word's format
// flags (bits 18-31, as the lexica keep them; the context's text-format data can add flags for a
// spelling) say how it joins its neighbours:
//   QXTF_NO_SPACE_BEFORE  the word is written onto the previous one ("," ".")
//   QXTF_NO_SPACE_AFTER   the next word is written onto this one ("(" "-")
//   QXTF_SENTENCE_END     the next word begins a sentence ("." "?" "!")
// The first letter of a sentence's first word is written in upper case (code page 1252). Written words
// carry the time span of the recognised words they join.
// Because a following word may still join the last written word, the formatter holds that word back
// until the next result or the end of the utterance; the previews show it without changing anything.
#ifndef PLATFORM_GLYPHORA_RESULT_FORMATTOR_H
#define PLATFORM_GLYPHORA_RESULT_FORMATTOR_H

#include <cstdint>
#include <vector>

#include "platform/glyphora/text_format_data.h"
#include "platform/tessary/recognition_result.h"
#include "platform/tessary/word_list.h"

enum : uint32_t {
  QXTF_NO_SPACE_BEFORE = 0x00040000,  // bit 18
  QXTF_NO_SPACE_AFTER = 0x00080000,   // bit 19
  QXTF_SENTENCE_END = 0x00200000,     // bit 21
  QXTF_LEXICON_WORD = 0x00100000,     // bit 20: a written word that is a lexicon entry
  QXTF_NO_LEADING_BLANK = 0x40000000, // bit 30: no blank before the word in its text
};

class CQxResultFormattor : public CQxObject {
 public:
  // The context's text-format data (not owned; null: the words' own flags only).
  explicit CQxResultFormattor(const CQxTextFormatData* format_data);
  CQxString GetObjectType() const override { return "CQxResultFormattor"; }

  // Whether the next word begins a sentence.
  void AssumeStartOfSentence(uint32_t start);

  // A preview: the held word and the raw words written as they would be now, appended to *formatted;
  // the formatter does not change.
  void FormatWordList(CQxWordList* formatted, const CQxWordList& raw) const;
  // A result: raw holds the spelled words of the core's result, one per word of its best path. The
  // written words that can no longer change go to *formatted_words, their recognised words to
  // *formatted_result (both emptied first); the last written word is held back.
  void FormatResult(CQxRecognitionResult* formatted_result, CQxWordList* formatted_words,
                    const CQxRecognitionResult& core_result, const CQxWordList& raw);
  // The end of the utterance: the held word, if any (both emptied first).
  void EndOfUtterance(CQxRecognitionResult* formatted_result, CQxWordList* formatted_words);

 private:
  struct State {
    bool capitalize_next = true;
    bool attach_next = false;
    bool holding = false;
    CQxWord held;
    std::vector<CQxResultWord> held_words;  // the recognised words of the held word (copies)
  };

  uint32_t FlagsOf(const CQxWord& word) const;
  // Adds one recognised word; a word that can no longer change goes to the outputs (either may be null).
  void Add(State* state, const CQxWord& word, const CQxResultWord* recognised, CQxRecognitionResult* result,
           CQxWordList* words) const;
  static void Release(State* state, CQxRecognitionResult* result, CQxWordList* words);

  const CQxTextFormatData* m_format_data;
  State m_state;
};

#endif  // PLATFORM_GLYPHORA_RESULT_FORMATTOR_H
