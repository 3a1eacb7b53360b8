// The small lexicon most Lemmora tests read: case variants that share a bucket, words with zero to three
// strings, accented capitals, and an information block with a value in every field.
#ifndef BACKGROUND_LEXICON_TESTS_LEMMORA_FIXTURE_H
#define BACKGROUND_LEXICON_TESTS_LEMMORA_FIXTURE_H

#include <vector>

#include "background-lexicon/tools/bld_writer.h"

inline const char kEcoleLower[] = "\xE9" "cole";  // stored lower-case only
inline const char kEcoleUpper[] = "\xC9" "COLE";
inline const char kEteCapitalised[] = "\xC9" "t\xE9";  // stored capitalised only
inline const char kEteUpper[] = "\xC9" "T\xC9";

inline std::vector<CQxBldWord> FixtureWords() {
  return {
      {"APPLE", {"APPLE1"}},
      {"Apple", {"Apple1"}},
      {"apple", {"apple1", "apple2"}},
      {"paris", {"p1"}},
      {"Oslo", {"o1", "o2"}},
      {"three", {"one", "two", "three"}},
      {"nine", {"123456789"}},
      {"none", {}},
      {kEcoleLower, {"e1"}},
      {kEteCapitalised, {"t1"}},
  };
}

inline CQxBldInformation FixtureInformation() {
  CQxBldInformation info;
  info.number1 = 11;
  info.number2 = 12;
  info.number3 = 13;
  info.number4 = 14;
  info.number5 = 15;
  info.number6 = 16;
  info.check_word = 0xC0FFEE;
  info.text1 = "first";
  info.text2 = "second";
  info.text3 = "third";
  info.text4 = "fourth";
  info.text5 = "fifth";
  info.text6 = "sixth";
  info.version = "3.14";
  return info;
}

#endif  // BACKGROUND_LEXICON_TESTS_LEMMORA_FIXTURE_H
