// The English transcription models the build trains (stt\English.* in the programs' folder) and
// their held-out words, for the accuracy test and the benchmark: phoneme accuracy is 1 - (edit
// distance between the first transcription and the dictionary's) / (the dictionary's phonemes); a
// word is right when the two are equal.
#ifndef RECOGNITION_LANGUAGE_TESTING_ENGLISH_MODELS_H
#define RECOGNITION_LANGUAGE_TESTING_ENGLISH_MODELS_H

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/language/phonetic_transcriber.h"

struct HeldOutWord {
  std::string spelling;
  std::vector<std::string> phonemes;
};

struct TranscriptionAccuracy {
  unsigned long words = 0, words_right = 0, phonemes = 0, phoneme_errors = 0;
  double WordAccuracy() const { return words ? static_cast<double>(words_right) / words : 0.0; }
  double PhonemeAccuracy() const { return phonemes ? 1.0 - static_cast<double>(phoneme_errors) / phonemes : 0.0; }
};

class EnglishModels {
 public:
  // False when a file is missing or refused.
  bool Load() {
    const std::string folder = (QxGetProgramFolder() + CQxString("stt\\")).str();
    try {
      std::ifstream tbl(folder + "English.TBL", std::ios::binary), phm(folder + "English.PHM", std::ios::binary),
          mm(folder + "English.MM", std::ios::binary);
      if (!tbl || !phm || !mm) return false;
      tbl >> m_parameters;
      phm >> m_phonotactic;
      mm >> m_matching;
    } catch (CQxException&) {
      return false;
    }
    std::ifstream held(folder + "English.HELDOUT");
    for (std::string line; std::getline(held, line);) {
      std::istringstream fields(line);
      HeldOutWord word;
      fields >> word.spelling;
      for (std::string phoneme; fields >> phoneme;) word.phonemes.push_back(phoneme);
      if (!word.phonemes.empty()) m_held_out.push_back(word);
    }
    return !m_held_out.empty();
  }
  const std::vector<HeldOutWord>& HeldOut() const { return m_held_out; }

  // The phoneme names of the word's first transcription; empty when it has none.
  std::vector<std::string> FirstTranscription(const std::string& word) {
    CQxPhoneticTranscriber transcriber(nullptr, &m_phonotactic, &m_matching, &m_parameters);
    CQxChunkValueList<CQxString> out;
    std::vector<std::string> names;
    if (!transcriber.Transcribe(word, out) || out.Length() == 0) return names;
    std::istringstream fields(out[0L].str());
    for (std::string name; fields >> name;) names.push_back(name);
    return names;
  }

  TranscriptionAccuracy Measure(std::size_t count) {
    TranscriptionAccuracy accuracy;
    for (std::size_t i = 0; i < count && i < m_held_out.size(); ++i) {
      const HeldOutWord& word = m_held_out[i];
      std::vector<std::string> got = FirstTranscription(word.spelling);
      ++accuracy.words;
      accuracy.words_right += got == word.phonemes ? 1 : 0;
      accuracy.phonemes += word.phonemes.size();
      accuracy.phoneme_errors += EditDistance(got, word.phonemes);
    }
    return accuracy;
  }

  static unsigned long EditDistance(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<unsigned long> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      unsigned long diagonal = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= b.size(); ++j) {
        unsigned long above = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
        diagonal = above;
      }
    }
    return row[b.size()];
  }

 private:
  CQxPhonTransParameters m_parameters;
  CQxPhonotacticModel m_phonotactic;
  CQxMatchingModel m_matching;
  std::vector<HeldOutWord> m_held_out;
};

#endif  // RECOGNITION_LANGUAGE_TESTING_ENGLISH_MODELS_H
