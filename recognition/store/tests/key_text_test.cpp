// Key texts: the file table's one-to-one naming of storage keys.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "recognition/store/key_text.h"

namespace {

// Checks the conversion between a key's strings and its text in both directions: strings are
// joined with "::", and characters that would be ambiguous are written as percent escapes. Strings
// and Text build the inputs. The tests cover exact texts, uniqueness together with the way back,
// and the refusal of texts that the writing direction would not give.
std::vector<CQxString> Strings(std::initializer_list<const char*> names) {
  std::vector<CQxString> out;
  for (const char* n : names) out.emplace_back(n);
  return out;
}

CQxString Text(const std::vector<CQxString>& strings) {
  return QxMakeKeyText(strings.data(), static_cast<unsigned long>(strings.size()));
}

TEST(KeyTextTest, Shapes) {
  // The percent sign is escaped as well: "%41" becomes "%2541", so it cannot be read back as an
  // escaped "A". The byte \xFC passes unchanged.
  const struct {
    std::initializer_list<const char*> strings;
    const char* text;
  } kCases[] = {
      {{"u1", "USR"}, "u1::USR"},
      {{"", "AAD"}, "::AAD"},
      {{"My Lexicon=2", "ULX"}, "My%20Lexicon%3D2::ULX"},
      {{"a::b", "ULX"}, "a%3A%3Ab::ULX"},
      {{"Ctx", "Lex", "LM", "ULM"}, "Ctx::Lex::LM::ULM"},
      {{"M\xFCller", "Deutsch", "ARF"}, "M\xFCller::Deutsch::ARF"},
      {{"%41", "SET"}, "%2541::SET"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Text(Strings(c.strings)).str(), std::string(c.text));
  }
}

// Pairs that the old joining with "=" -> "-" and blank -> "_" put into one file.
TEST(KeyTextTest, DistinctKeysNeverShareAText) {
  // Chosen as near collisions. {"a::b", "ULX"} gives "a%3A%3Ab::ULX" while {"a", "b", "ULX"} gives
  // "a::b::ULX", and {"", "AAD"} differs from {"AAD"} by its leading "::".
  const std::vector<std::vector<CQxString>> keys = {
      Strings({"My Lexicon", "ULX"}), Strings({"My_Lexicon", "ULX"}), Strings({"My\tLexicon", "ULX"}),
      Strings({"a=b", "SET"}),        Strings({"a-b", "SET"}),        Strings({"a::b", "ULX"}),
      Strings({"a", "b", "ULX"}),     Strings({"a:", ":b", "ULX"}),   Strings({"a%3A%3Ab", "ULX"}),
      Strings({"x\r\n[Files]", "SET"}), Strings({";x", "SET"}),       Strings({"[x", "SET"}),
      Strings({"", "AAD"}),           Strings({"AAD"}),               Strings({"", "", "AAD"}),
  };
  std::set<std::string> texts;
  for (const auto& key : keys) {
    CQxString text = Text(key);
    SCOPED_TRACE(text.str());
    EXPECT_TRUE(texts.insert(text.str()).second) << "two keys share the text";
    EXPECT_EQ(text.str().find_first_of("\r\n=[; \t"), std::string::npos) << "the text could change the ini lines";
    std::vector<CQxString> back;
    ASSERT_TRUE(QxParseKeyText(text, &back));
    EXPECT_EQ(back, key) << "the escape must be reversible";
  }
}

TEST(KeyTextTest, TextsNoKeyGivesAreRefused) {
  // "%41" is a well-formed escape, but "A" needs none; accepting it would give one key two texts.
  for (const char* bad : {"a:b", "a:::", "%4", "%zz", "%41", "a b", "a=b", "x%"}) {
    SCOPED_TRACE(bad);
    // Filled beforehand, so that a parser that clears or appends before it finds the error is
    // caught.
    std::vector<CQxString> out = Strings({"poison"});
    EXPECT_FALSE(QxParseKeyText(bad, &out));
    EXPECT_EQ(out, Strings({"poison"})) << "a refused text must leave the output alone";
  }
}

}  // namespace
