// The English phoneme codes: the one table that lexica, background lexica, transcriptions and every
// English data tool share. A code is one signed byte; 0 is never a phoneme (it ends phoneme strings).
// Code 1 is silence ("si"), then the pronouncing dictionary's 39 phones in a fixed order as codes 2 to 40.
// Plain constexpr data, no dependencies, so that build-time tools on the host can use it too.
#ifndef PLATFORM_LAUTMARK_ENGLISH_PHONEMES_H
#define PLATFORM_LAUTMARK_ENGLISH_PHONEMES_H

#include <string_view>

struct QxEnglishPhoneme {
  const char* name;
  signed char code;
};

inline constexpr signed char kQxEnglishSilenceCode = 1;

inline constexpr QxEnglishPhoneme kQxEnglishPhonemes[] = {
    {"si", 1},  {"AA", 2},  {"AE", 3},  {"AH", 4},  {"AO", 5},  {"AW", 6},  {"AY", 7},  {"B", 8},
    {"CH", 9},  {"D", 10},  {"DH", 11}, {"EH", 12}, {"ER", 13}, {"EY", 14}, {"F", 15},  {"G", 16},
    {"HH", 17}, {"IH", 18}, {"IY", 19}, {"JH", 20}, {"K", 21},  {"L", 22},  {"M", 23},  {"N", 24},
    {"NG", 25}, {"OW", 26}, {"OY", 27}, {"P", 28},  {"R", 29},  {"S", 30},  {"SH", 31}, {"T", 32},
    {"TH", 33}, {"UH", 34}, {"UW", 35}, {"V", 36},  {"W", 37},  {"Y", 38},  {"Z", 39},  {"ZH", 40},
};

// The code of a phoneme name as the table spells it ("AA", "si"); 0 when the name is not in the table.
constexpr signed char QxEnglishPhonemeCode(std::string_view name) {
  for (const QxEnglishPhoneme& phoneme : kQxEnglishPhonemes) {
    if (name == phoneme.name) return phoneme.code;
  }
  return 0;
}

#endif  // PLATFORM_LAUTMARK_ENGLISH_PHONEMES_H
