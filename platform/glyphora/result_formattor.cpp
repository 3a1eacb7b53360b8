/*
 * Builds written words from recognised ones by keeping one word open until it is known that
 * nothing more joins it. Each word goes through Add, which either extends the held word or
 * releases it and holds the new one. FormatResult and EndOfUtterance work on m_state,
 * FormatWordList on a copy. The state runs on from one result to the next, so results must come in
 * spoken order.
 */
#include "platform/glyphora/result_formattor.h"

namespace {

// Upper case of a code page 1252 letter; other bytes unchanged.
char UpperCase(char c) {
  // char may be signed, so the ranges are tested on the unsigned value. 0xE9 becomes 0xC9 by
  // subtracting 32; 0xF7 is the division sign, and the four bytes in the switch have capitals that
  // do not lie 32 below them.
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
  }
  return c;
}

}  // namespace

CQxResultFormattor::CQxResultFormattor(const CQxTextFormatData* format_data) : m_format_data(format_data) {}

void CQxResultFormattor::AssumeStartOfSentence(uint32_t start) { m_state.capitalize_next = start != 0; }

uint32_t CQxResultFormattor::FlagsOf(const CQxWord& word) const {
  uint32_t flags = word.GetFlags();
  if (m_format_data == nullptr) return flags;
  const CQxTextFormatItemList& items = m_format_data->GetFormatItemList();
  for (unsigned long i = 0; i < items.Length(); ++i) {
    // The first item with the spelling decides, and its flags can only add to the word's own.
    if (items[static_cast<long>(i)].GetSpelling() == word.GetSpelling()) {
      flags |= items[static_cast<long>(i)].GetFlags();
      break;
    }
  }
  return flags;
}

void CQxResultFormattor::Release(State* state, CQxRecognitionResult* result, CQxWordList* words) {
  if (!state->holding) return;
  if (words) words->Append(state->held);
  if (result)
    for (const CQxResultWord& w : state->held_words) result->GetBestWordPath().Append(w);
  state->holding = false;
  state->held_words.clear();
}

void CQxResultFormattor::Add(State* state, const CQxWord& word, const CQxResultWord* recognised,
                             CQxRecognitionResult* result, CQxWordList* words) const {
  const uint32_t flags = FlagsOf(word);
  CQxString text = word.GetSpelling();
  // A word can join only a held one: a leading "," becomes a written word of its own and leaves
  // the capital to the word after it.
  const bool joins = state->holding && (state->attach_next || (flags & QXTF_NO_SPACE_BEFORE));
  if (state->capitalize_next && !(flags & QXTF_NO_SPACE_BEFORE) && text.Length() > 0) {
    text[0] = UpperCase(text[0]);
    state->capitalize_next = false;
  }
  if (joins) {
    CQxString joined = state->held.GetSpelling();
    joined += text;
    state->held.SetSpelling(joined);
    // The start stays that of the first piece: "world" at 20-30 and "." at 30-40 become "world."
    // at 20-40.
    state->held.SetTimes(state->held.GetStartTime(), word.GetEndTime());
  } else {
    // This must come before held is overwritten and before the new recognised word is pushed,
    // since Release empties held_words.
    Release(state, result, words);
    state->held = CQxWord(text, word.GetStartTime(), word.GetEndTime(), word.GetFlags());
    state->holding = true;
  }
  if (recognised) state->held_words.push_back(*recognised);
  state->attach_next = (flags & QXTF_NO_SPACE_AFTER) != 0;
  if (flags & QXTF_SENTENCE_END) state->capitalize_next = true;
}

void CQxResultFormattor::FormatWordList(CQxWordList* formatted, const CQxWordList& raw) const {
  State preview = m_state;
  preview.held_words.clear();
  for (unsigned long i = 0; i < raw.Length(); ++i) Add(&preview, raw[i], nullptr, nullptr, formatted);
  Release(&preview, nullptr, formatted);
}

void CQxResultFormattor::FormatResult(CQxRecognitionResult* formatted_result, CQxWordList* formatted_words,
                                      const CQxRecognitionResult& core_result, const CQxWordList& raw) {
  formatted_result->Clear();
  formatted_words->Clear();
  const CQxResultWordPath& path = core_result.GetBestWordPath();
  for (unsigned long i = 0; i < raw.Length(); ++i)
    Add(&m_state, raw[i], i < path.Length() ? &path[i] : nullptr, formatted_result, formatted_words);
}

void CQxResultFormattor::EndOfUtterance(CQxRecognitionResult* formatted_result, CQxWordList* formatted_words) {
  formatted_result->Clear();
  formatted_words->Clear();
  Release(&m_state, formatted_result, formatted_words);
  // capitalize_next is kept, so after a final "." the next utterance begins in upper case.
  m_state.attach_next = false;
}
