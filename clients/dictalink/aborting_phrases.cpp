/*
 * Finds stop phrases in a stream of dictated words by comparing folded spellings, meaning lower
 * case without punctuation. Split does the search for both Next and Preview and returns the
 * boundary up to which words are free to go. Next keeps what lies behind that boundary in m_held
 * and puts the following result after it, so a phrase may be spread over several results. Preview
 * runs the same search on a copy and leaves the held words alone.
 */
#include "clients/dictalink/aborting_phrases.h"

#include <sstream>

#include "clients/dictalink.h"

namespace {

// A written word without punctuation, in lower case (code page 1252 letters included).
std::string Folded(const CQxString& spelling) {
  // The character has to be unsigned, or letters above 0x7F could compare as negative and miss
  // their ranges. Adding 32 turns a capital into its small letter in both ranges; 0xD7 is the
  // multiplication sign and is dropped. "Sleep." becomes "sleep" and "," becomes empty.
  std::string folded;
  for (unsigned char c : spelling.str()) {
    if (c >= 'A' && c <= 'Z') folded += static_cast<char>(c + 32);
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) folded += static_cast<char>(c + 32);
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0xDF) folded += static_cast<char>(c);
  }
  return folded;
}

std::vector<std::string> FoldedWords(const CQxString& text) {
  std::vector<std::string> words;
  std::istringstream in(text.str());
  for (std::string part; in >> part;) {
    std::string folded = Folded(CQxString(part.c_str()));
    if (!folded.empty()) words.push_back(folded);
  }
  return words;
}

void AppendRange(const CQxWordList& from, unsigned long begin, unsigned long end, CQxWordList* to) {
  for (unsigned long i = begin; i < end; ++i) to->Append(from[i]);
}

}  // namespace

void CQxAbortingPhrases::Load(const CQxFileName& ini) {
  CQxIniFile aborters(ini, "Aborters");
  std::vector<std::pair<CQxString, CQxString>> sections;
  aborters.EnumKeys([&](const CQxString& key, const CQxString& value) { sections.emplace_back(key, value); });
  for (const auto& [section, reason_text] : sections) {
    const std::string reason = reason_text.str();
    // Only these exact texts pass, so std::stoul below cannot throw. The value 3 is left out
    // because it means that no phrase was found.
    if (reason != "0" && reason != "1" && reason != "2") continue;
    CQxIniFile(ini, section).EnumKeys(
        [&](const CQxString&, const CQxString& phrase) { Add(phrase, std::stoul(reason)); });
  }
}

void CQxAbortingPhrases::Add(const CQxString& phrase, unsigned long reason) {
  std::vector<std::string> words = FoldedWords(phrase);
  // A phrase without words would match at the first word of any dictation, since comparing zero
  // words succeeds.
  if (!words.empty()) m_phrases.push_back({std::move(words), reason});
}

unsigned long CQxAbortingPhrases::Split(const CQxWordList& words, unsigned long* reason) const {
  *reason = QXRA_STOP_NONE;
  // Words that carry letters or digits, by their place among the words.
  std::vector<unsigned long> places;
  // Bare punctuation is left out of the comparison, so a comma between two words does not break a
  // phrase. The list places leads from a folded word back to its index in the full list.
  std::vector<std::string> folded;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    std::string word = Folded(words[i].GetSpelling());
    if (word.empty()) continue;
    places.push_back(i);
    folded.push_back(std::move(word));
  }
  // The first word that begins a phrase, or that the rest may still turn into one.
  for (std::size_t start = 0; start < folded.size(); ++start) {
    const std::size_t left = folded.size() - start;
    bool may_begin = false;
    for (const Phrase& phrase : m_phrases) {
      // With the phrase "go to sleep" and the words "please go to", start 1 compares two words,
      // both equal; the phrase needs three, so it may still begin there and index 1 is returned.
      // If "bed" follows, the third word differs and the words are released.
      const std::size_t compared = std::min(left, phrase.words.size());
      if (!std::equal(phrase.words.begin(), phrase.words.begin() + compared, folded.begin() + start)) continue;
      if (compared == phrase.words.size()) {
        *reason = phrase.reason;
        return places[start];
      }
      // The search goes on through the other phrases, because a shorter one may be complete at
      // this same start.
      may_begin = true;
    }
    if (may_begin) return places[start];
  }
  return words.Length();
}

unsigned long CQxAbortingPhrases::Next(const CQxWordList& words, CQxWordList* writable) {
  AppendRange(words, 0, words.Length(), &m_held);
  unsigned long reason = QXRA_STOP_NONE;
  const unsigned long boundary = Split(m_held, &reason);
  AppendRange(m_held, 0, boundary, writable);
  CQxWordList rest;
  // After a whole phrase the rest stays empty, which drops the phrase and what followed it;
  // otherwise the undecided words wait for the next call.
  if (reason == QXRA_STOP_NONE) AppendRange(m_held, boundary, m_held.Length(), &rest);
  m_held = rest;
  return reason;
}

void CQxAbortingPhrases::Preview(const CQxWordList& preview, CQxWordList* shown) const {
  CQxWordList all = m_held;
  AppendRange(preview, 0, preview.Length(), &all);
  unsigned long reason = QXRA_STOP_NONE;
  const unsigned long boundary = Split(all, &reason);
  AppendRange(all, 0, boundary, shown);
}

void CQxAbortingPhrases::Flush(CQxWordList* writable) {
  AppendRange(m_held, 0, m_held.Length(), writable);
  Reset();
}
