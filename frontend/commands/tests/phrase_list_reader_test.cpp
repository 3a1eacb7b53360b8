// The phrase-list reader over ini files written by the test: key order, fallbacks, empty and long values.
#include "frontend/commands/phrase_list_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testing/scratch_folder.h"

namespace {

// The base class supplies the scratch folder that Path() resolves names in, so each case reads ini
// files made here and no file of the installed program.
class PhraseListReaderTest : public QxScratchFolderTest {
 protected:
  PhraseListReaderTest() : QxScratchFolderTest("phrases") {}
  // Each call replaces the same phrases.ini, so a case sees only its own text and an earlier
  // returned path then leads to the newer contents.
  CQxString Write(const std::string& text) {
    const CQxString path = Path("phrases.ini");
    // Binary mode keeps the \r\n of the case texts as written; text mode would turn each into
    // \r\r\n. The temporary stream is closed at the end of the statement, before the reader opens
    // the file.
    std::ofstream(path.GetText(), std::ios::binary) << text;
    return path;
  }
};

// Each entry as "value:word|word".
std::string Describe(const CQxCommandHolderList& entries) {
  std::string text;
  for (const CQxCommandHolder& entry : entries) {
    if (!text.empty()) text += ", ";
    text += std::to_string(entry.GetValue()) + ":";
    // An entry without words adds nothing after its colon, so an empty ini value shows up as "3:"
    // and not as a missing entry.
    for (unsigned long i = 0; i < entry.GetWords().Length(); ++i)
      text += std::string(i ? "|" : "") + entry.GetWords()[static_cast<long>(i)].GetText();
    // Kind and word limit are the same for each entry, so they are checked here and left out of
    // the described text.
    EXPECT_EQ(entry.GetKind(), 5);
    EXPECT_EQ(entry.GetWordLimit(), 8u);
  }
  return text;
}

TEST_F(PhraseListReaderTest, SectionsBecomeEntriesInReverseKeyOrderOrTheDefaultPhrase) {
  const std::string long_value(300, 'w');
  const struct {
    const char* name;
    std::string file;  // empty: no file
    int use_default;
    std::string entries;
  } kCases[] = {
      {"keys in reverse order", "[Wake up]\r\nk1=a\r\nk2=b b\r\nk3=c\r\n", 1, "3:c, 3:b|b, 3:a"},
      {"missing file: the default phrase", "", 1, "3:Wake|up"},
      {"missing file without default", "", 0, ""},
      {"section without keys: the default phrase", "[Wake up]\r\n[Other]\r\nk=x\r\n", 1, "3:Wake|up"},
      {"other sections only", "[Other]\r\nk=x\r\n", 1, "3:Wake|up"},
      {"an empty value gives an entry without words", "[Wake up]\r\nk1=a\r\nk2=\r\n", 1, "3:, 3:a"},
      {"a long value is cut at 255", "[Wake up]\r\nk=" + long_value + "\r\n", 1, "3:" + std::string(255, 'w')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CQxString file = c.file.empty() ? Path("missing.ini") : Write(c.file);
    CQxCommandHolderList entries;
    // An entry already in the list must stay in front: it is erased below by position, and a
    // reader that cleared the list or inserted before it would leave the wrong entries for the
    // comparison.
    entries.emplace_back("earlier", 9, "");
    // The answer is 1 in all cases, even for a missing file without a default, so it does not tell
    // whether entries were added.
    EXPECT_EQ(AddSectionPhrases("Wake up", 3, &entries, file, c.use_default), 1);
    entries.erase(entries.begin());
    EXPECT_EQ(Describe(entries), c.entries);
  }
}

TEST_F(PhraseListReaderTest, KeysAndValues) {
  const CQxString file = Write("[S]\r\nfirst=one\r\nsecond=\r\nthird=three\r\n");
  CQxChunkValueList<CQxString> keys;
  // Reading the keys replaces what the list held: with "stale" kept, the first key would not be at
  // index 0.
  keys.Append("stale");
  ASSERT_EQ(ReadSectionKeys("S", &keys, file), 3u);
  EXPECT_EQ(keys[0], CQxString("first"));
  EXPECT_EQ(keys[2], CQxString("third"));
  // An unknown section counts 0 and still empties the list, so keys of the earlier section cannot
  // be taken for its own.
  EXPECT_EQ(ReadSectionKeys("None", &keys, file), 0u);
  EXPECT_EQ(keys.Length(), 0u);

  // A result of 0 leaves the caller's string alone. A key with an empty value answers the same as
  // a missing key, although AddSectionPhrases makes an entry of such a value.
  CQxString value("poison");
  EXPECT_EQ(ReadKeyValue("S", "second", &value, file), 0);
  EXPECT_EQ(value, CQxString("poison"));
  EXPECT_EQ(ReadKeyValue("S", "missing", &value, file), 0);
  EXPECT_EQ(value, CQxString("poison"));
  EXPECT_EQ(ReadKeyValue("S", "third", &value, file), 1);
  EXPECT_EQ(value, CQxString("three"));
}

}  // namespace
