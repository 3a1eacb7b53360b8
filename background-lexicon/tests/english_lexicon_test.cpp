// The English background lexicon that the build generates: it opens, describes itself, and a sample of
// the pronouncing dictionary's words reads back exactly, with the command words' own pronunciations.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "background-lexicon/lemmora.h"
#include "background-lexicon/tests/bld_test_support.h"
#include "background-lexicon/tools/pronouncing_dictionary.h"
#include "platform/basalk.h"

namespace {

TEST(EnglishBackgroundLexicon, ReadsBackTheDictionary) {
  std::stringstream dictionaries;
  for (const char* path : {QX_ENGLISH_DICTIONARY_PATH, QX_ENGLISH_COMMAND_WORDS_PATH}) {
    std::ifstream dictionary(path);
    ASSERT_TRUE(dictionary.is_open()) << path;
    dictionaries << dictionary.rdbuf() << '\n';
  }
  std::vector<CQxBldWord> words;
  std::string error;
  ASSERT_TRUE(ReadPronouncingDictionary(dictionaries, &words, &error)) << error;
  ASSERT_GT(words.size(), 100000u);

  // As the store passes it: without the extension.
  const std::string lexicon = (QxGetProgramFolder() + "US_ENGLI").str();
  ASSERT_RESULT_OK(LemmoraInstantiate(lexicon.c_str()));
  LEMMORAINFO info{};
  ASSERT_RESULT_OK(LemmoraGetInfo(&info));
  EXPECT_STREQ(info.text1, "US English");
  EXPECT_EQ(info.number2, words.size());
  EXPECT_EQ(info.versionMajor, 1);
  EXPECT_EQ(info.versionMinor, 0);
  std::size_t longest = 0, largest = 0;
  for (const CQxBldWord& w : words) {
    largest = std::max(largest, w.strings.size());
    for (const std::string& s : w.strings) longest = std::max(longest, s.size());
  }
  EXPECT_EQ(info.longestString, longest);
  EXPECT_EQ(info.largestCount, largest);

  const int entrySize = static_cast<int>(info.longestString) + 1;
  const int maxEntries = static_cast<int>(info.largestCount) + 1;
  std::vector<char> buffer(entrySize * maxEntries);
  for (std::size_t i = 0; i < words.size(); i += 37) {
    const CQxBldWord& w = words[i];
    SCOPED_TRACE(w.spelling);
    ASSERT_RESULT_OK(LemmoraRead(w.spelling.c_str(), buffer.data(), entrySize, maxEntries));
    EXPECT_EQ(SlotsOf(buffer, entrySize, maxEntries), w.strings);
    const std::string upper = [&w] {
      std::string u = w.spelling;
      for (char& c : u) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      return u;
    }();
    EXPECT_RESULT(LemmoraReadCC(upper.c_str(), buffer.data(), entrySize, maxEntries), QXLEMMORA_OK);
    EXPECT_EQ(SlotsOf(buffer, entrySize, maxEntries), w.strings);
  }
  // Command words as said in their commands where the dictionary has another pronunciation or none
  // (without one, a word is transcribed by the statistical models, which gave "semicolon" as S EH M IY
  // K L OW N and "umlaut" as UW M L AH T).
  const struct {
    const char* word;
    const char* said;
    std::size_t pronunciations;
  } kCommandWords[] = {
      {"escape", "EH S K EY P", 2},  // "ess-cape", beside the dictionary's "iss-cape"
      {"kilo", "K IY L OW", 2},  // the spelling alphabet's, beside the dictionary's "kill-o"
      {"semicolon", "S EH M IY K OW L AH N", 2},  // as the dictionary says "semi-colon"
      {"umlaut", "UH M L AW T", 1},
  };
  for (const auto& c : kCommandWords) {
    SCOPED_TRACE(c.word);
    std::istringstream said(std::string(c.word) + " " + c.said + "\n");
    std::vector<CQxBldWord> want;
    ASSERT_TRUE(ReadPronouncingDictionary(said, &want, &error)) << error;
    ASSERT_RESULT_OK(LemmoraRead(c.word, buffer.data(), entrySize, maxEntries));
    const std::vector<std::string> got = SlotsOf(buffer, entrySize, maxEntries);
    EXPECT_EQ(got.size(), c.pronunciations);
    EXPECT_NE(std::find(got.begin(), got.end(), want[0].strings[0]), got.end());
  }
  for (const char* absent : {"qxzzyq", "dictationx", "Lumetra"}) {
    SCOPED_TRACE(absent);
    EXPECT_RESULT(LemmoraReadCC(absent, buffer.data(), entrySize, maxEntries), QXLEMMORA_NOT_FOUND);
  }
  LemmoraFree();
}

}  // namespace
