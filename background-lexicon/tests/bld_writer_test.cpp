// The writer tool's pieces: the pronouncing-dictionary reader, the writer's refusals, and a round trip
// of a generated lexicon through Lemmora.dll against the words it was built from.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "background-lexicon/bucket_hash.h"
#include "background-lexicon/case_forms.h"
#include "background-lexicon/lemmora.h"
#include "background-lexicon/tests/bld_test_support.h"
#include "background-lexicon/tools/bld_writer.h"
#include "background-lexicon/tools/pronouncing_dictionary.h"
#include "platform/lautmark/english_phonemes.h"

namespace {

std::string Codes(std::initializer_list<const char*> phones) {
  std::string codes;
  // One byte per phone: Codes({"B", "AW", "T"}) gives the bytes 8, 6, 32. An unknown phone would
  // add a zero byte.
  for (const char* phone : phones) codes.push_back(static_cast<char>(QxEnglishPhonemeCode(phone)));
  return codes;
}

TEST(EnglishPhonemes, NumberTheDictionaryPhonesFromTwo) {
  const char* kOrder[] = {"AA", "AE", "AH", "AO", "AW", "AY", "B",  "CH", "D",  "DH", "EH", "ER", "EY",
                          "F",  "G",  "HH", "IH", "IY", "JH", "K",  "L",  "M",  "N",  "NG", "OW", "OY",
                          "P",  "R",  "S",  "SH", "T",  "TH", "UH", "UW", "V",  "W",  "Y",  "Z",  "ZH"};
  EXPECT_EQ(QxEnglishPhonemeCode("si"), kQxEnglishSilenceCode);
  // The codes run without gaps from 2 for AA to 40 for ZH. An unknown name gives 0, and names are
  // case-sensitive, so "aa" is unknown.
  for (int i = 0; i < 39; ++i) {
    SCOPED_TRACE(kOrder[i]);
    EXPECT_EQ(QxEnglishPhonemeCode(kOrder[i]), i + 2);
  }
  EXPECT_EQ(QxEnglishPhonemeCode("XX"), 0);
  EXPECT_EQ(QxEnglishPhonemeCode("aa"), 0);
}

TEST(PronouncingDictionary, ReadsWordsAndTheirVariants) {
  // The input mixes line ends and has a blank line, which must not produce a word. Only a number
  // in brackets at the end marks a variant, and only the last one is taken off: "zh(2)(3)" becomes
  // "zh(2)".
  std::istringstream in(
      "a AH\n"
      "a(2) EY\n"
      "'bout B AW T\r\n"
      "\n"
      "read R IY D\n"
      "read(2) R EH D\n"
      "read(3) R IY D\n"   // a repeated pronunciation is kept once
      "f(x) EH F\n"        // not a variant marker
      "zh(2)(3) ZH\n");
  std::vector<CQxBldWord> words;
  std::string error;
  ASSERT_TRUE(ReadPronouncingDictionary(in, &words, &error)) << error;
  const struct { const char* spelling; std::vector<std::string> strings; } kWant[] = {
      {"a", {Codes({"AH"}), Codes({"EY"})}},
      {"'bout", {Codes({"B", "AW", "T"})}},
      {"read", {Codes({"R", "IY", "D"}), Codes({"R", "EH", "D"})}},
      {"f(x)", {Codes({"EH", "F"})}},
      {"zh(2)", {Codes({"ZH"})}},
  };
  // Must hold before the loop, which uses the index of words in kWant.
  ASSERT_EQ(words.size(), std::size(kWant));
  for (std::size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(kWant[i].spelling);
    EXPECT_EQ(words[i].spelling, kWant[i].spelling);
    EXPECT_EQ(words[i].strings, kWant[i].strings);
  }
}

TEST(PronouncingDictionary, RefusesLinesItCannotMap) {
  const struct { const char* text; const char* error; } kCases[] = {
      {"a AH\nb XX\n", "line 2: unknown phone 'XX'"},
      {"a si\n", "line 1: unknown phone 'si'"},
      {"a ah\n", "line 1: unknown phone 'ah'"},
      {"a AH\n\nlonely\n", "line 3: word 'lonely' has no phones"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    // A refused input must leave the caller's list as it was, even when lines before the bad one
    // were good, as "a AH" is in the first case.
    std::vector<CQxBldWord> words{{"untouched", {}}};
    std::string error;
    EXPECT_FALSE(ReadPronouncingDictionary(in, &words, &error));
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].spelling, "untouched");
  }
}

TEST(BldWriter, RefusesWhatTheFormatCannotHold) {
  CQxBldInformation long_text;
  long_text.text4 = std::string(256, 't');
  // Enough spellings of one bucket to pass 32 KiB: case variants of a 20-letter word.
  std::vector<CQxBldWord> crowded;
  // Eleven bits give 2048 patterns, so the 2000 spellings all differ; i = 5 sets bits 0 and 2 and
  // gives "AaAaaa...". As case variants they share a bucket, and with 21 bytes each, zero
  // included, they take 42000 bytes, more than 32768.
  for (int i = 0; i < 2000; ++i) {
    std::string w(20, 'a');
    for (int bit = 0; bit < 11; ++bit) {
      if (i & (1 << bit)) w[bit] = 'A';
    }
    crowded.push_back({w, {"x"}});
  }
  // 255 is the largest length and count the format takes, so 256 is the first value refused. The
  // string with a zero byte is built with an explicit length, as a plain literal would end at the
  // zero.
  const struct { const char* name; std::vector<CQxBldWord> words; CQxBldInformation info; } kCases[] = {
      {"duplicate spelling", {{"twice", {"a"}}, {"once", {"b"}}, {"twice", {"c"}}}, {}},
      {"string of 256 bytes", {{"long", {std::string(256, 'p')}}}, {}},
      {"string with a zero byte", {{"zero", {std::string("a\0b", 3)}}}, {}},
      {"256 strings", {{"many", std::vector<std::string>(256, "p")}}, {}},
      {"text of 256 bytes", {{"word", {"p"}}}, long_text},
      {"bucket beyond 32 KiB", crowded, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Set beforehand to show that a refusal does not write to the output.
    std::string file = "untouched", error;
    EXPECT_FALSE(BuildBackgroundLexicon(c.words, c.info, CQxBldWriterOptions{}, &file, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(file, "untouched");
  }
}

TEST(BldWriter, AcceptsTheFormatsLimits) {
  const std::vector<CQxBldWord> words = {
      {"many", std::vector<std::string>(255, "p")},
      {"long", {std::string(255, 'p')}},
  };
  ScratchFolder scratch;
  ASSERT_RESULT_OK(LemmoraInstantiate(scratch.Write("limits.BLD", BuildImage(words)).c_str()));
  std::vector<char> buffer(256 * 256);
  // Slots of 2 bytes hold one code and its zero. All 255 slots are filled, so success must not
  // require a spare empty one.
  EXPECT_RESULT(LemmoraRead("many", buffer.data(), 2, 255), QXLEMMORA_OK);
  // 255 bytes and the terminating zero fill the single slot exactly.
  EXPECT_RESULT(LemmoraRead("long", buffer.data(), 256, 1), QXLEMMORA_OK);
  EXPECT_EQ(std::string(buffer.data()), std::string(255, 'p'));
  LEMMORAINFO info{};
  ASSERT_RESULT_OK(LemmoraGetInfo(&info));
  // The length is given without the terminating zero, so callers add 1 for the slot size.
  EXPECT_EQ(info.longestString, 255u);
  EXPECT_EQ(info.largestCount, 255u);
}

// Random spellings over letters, accented Windows-1252 letters and an apostrophe, some in several
// case forms; random phoneme strings of 1 to 40 codes.
std::map<std::string, std::vector<std::string>> RandomLexicon(std::mt19937* random, int count) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ'\xE9\xC9\xF6\xD6\xDF\x9A\x8A";
  // The bounds are inclusive and sizeof counts the terminating zero: 60 letters give sizeof 61 and
  // a last index of 59. An entry may have no strings at all. Codes start at 1, since a zero byte
  // would end a string early.
  std::uniform_int_distribution<int> letter(0, sizeof kLetters - 2), length(1, 14), strings(0, 5),
      phones(1, 40), code(1, 40);
  std::map<std::string, std::vector<std::string>> lexicon;
  // Counts distinct spellings, as a repeated one replaces its entry. The capitalised form can add
  // one more in the last round, so the result may hold count + 1 words.
  while (static_cast<int>(lexicon.size()) < count) {
    std::string spelling;
    for (int n = length(*random); n > 0; --n) spelling.push_back(kLetters[letter(*random)]);
    std::vector<std::string> entry;
    for (int s = strings(*random); s > 0; --s) {
      std::string phonemes;
      for (int p = phones(*random); p > 0; --p) phonemes.push_back(static_cast<char>(code(*random)));
      entry.push_back(phonemes);
    }
    lexicon[spelling] = entry;
    // About one word in four also gets its capitalised form. Where that is the spelling itself,
    // {"c"} replaces the entry just stored.
    if ((*random)() % 4 == 0) lexicon[CapitalisedForm(spelling)] = {"c"};
  }
  return lexicon;
}

TEST(BldWriter, RoundTripFindsEveryWordWrittenAndNoOther) {
  // The fixed seed makes a failing run repeatable.
  std::mt19937 random(20261214);
  const auto lexicon = RandomLexicon(&random, 3000);
  std::vector<CQxBldWord> words;
  std::size_t longest = 0, largest = 0;
  for (const auto& [spelling, strings] : lexicon) {
    words.push_back({spelling, strings});
    largest = std::max(largest, strings.size());
    for (const std::string& s : strings) longest = std::max(longest, s.size());
  }
  std::shuffle(words.begin(), words.end(), random);  // the writer orders them itself
  ScratchFolder scratch;
  ASSERT_RESULT_OK(LemmoraInstantiate(scratch.Write("random.BLD", BuildImage(words)).c_str()));

  LEMMORAINFO info{};
  ASSERT_RESULT_OK(LemmoraGetInfo(&info));
  EXPECT_EQ(info.longestString, longest);
  EXPECT_EQ(info.largestCount, largest);
  const int entrySize = static_cast<int>(info.longestString) + 1;
  // One slot more than the largest entry needs, so that an empty slot follows the strings and
  // SlotsOf has a place to stop.
  const int maxEntries = static_cast<int>(info.largestCount) + 1;
  std::vector<char> buffer(entrySize * maxEntries);
  for (const auto& [spelling, strings] : lexicon) {
    SCOPED_TRACE(spelling);
    // Filled with 'X', so the empty slot that ends the list must come from the look-up and not
    // from a cleared buffer or the word before.
    std::fill(buffer.begin(), buffer.end(), 'X');
    ASSERT_RESULT_OK(LemmoraRead(spelling.c_str(), buffer.data(), entrySize, maxEntries));
    EXPECT_EQ(SlotsOf(buffer, entrySize, maxEntries), strings);
  }
  // Words not written: other random spellings, and case forms of written ones not written themselves.
  std::set<std::string> absent;
  // The generator goes on from its present state, so these spellings are drawn anew. Some may
  // still occur in the lexicon, and the count test leaves those out.
  for (const auto& [spelling, strings] : RandomLexicon(&random, 3000)) {
    for (const std::string& w : {spelling, LowerCaseForm(spelling), CapitalisedForm(spelling)}) {
      if (lexicon.count(w) == 0) absent.insert(w);
    }
  }
  // Makes sure that the loop below really has words to look up.
  ASSERT_GT(absent.size(), 1000u);
  for (const std::string& w : absent) {
    SCOPED_TRACE(w);
    // LemmoraRead matches the exact spelling, so a case form of a written word is not found unless
    // it was written itself.
    EXPECT_RESULT(LemmoraRead(w.c_str(), buffer.data(), entrySize, maxEntries), QXLEMMORA_NOT_FOUND);
  }
}

}  // namespace
