// The eight exports of Lemmora.dll over a small fixture lexicon.
#include "background-lexicon/lemmora.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "background-lexicon/bld_format.h"
#include "background-lexicon/tests/bld_test_support.h"
#include "background-lexicon/tests/lemmora_fixture.h"
#include "platform/basalk.h"

namespace {

// The exports take no handle, so the open lexicon is state that lasts from one call to the next.
// SetUp opens a newly written fixture before each test and thereby replaces whatever the test
// before it left open; a test may therefore free or replace the lexicon without restoring it.
class LemmoraTest : public testing::Test {
 protected:
  void SetUp() override {
    m_path = m_scratch.Write("fixture.BLD", BuildImage(FixtureWords(), FixtureInformation()));
    // A fatal failure here makes the test framework skip the test body, so no test runs against an
    // older lexicon.
    ASSERT_RESULT_OK(LemmoraInstantiate(m_path.c_str()));
  }

  ScratchFolder m_scratch;
  std::string m_path;
};

// The extension is tried only as an addition: "fixture" finds fixture.BLD, while the full path
// works as it is. A name that exists in neither form is reported as no lexicon, whereas a null
// name is a plain failure.
TEST_F(LemmoraTest, InstantiateFindsTheFileWithOrWithoutItsExtension) {
  const struct { const char* name; std::string file; int want; } kCases[] = {
      {"full name", m_path, QXLEMMORA_OK},
      {"name without .BLD", m_scratch.PathOf("fixture"), QXLEMMORA_OK},
      {"missing in both forms", m_scratch.PathOf("absent"), QXLEMMORA_NO_LEXICON},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_RESULT(LemmoraInstantiate(c.file.c_str()), c.want);
  }
  EXPECT_RESULT(LemmoraInstantiate(nullptr), QXLEMMORA_FAILURE);
}

// A name that leads to no file must not disturb the slot. The look-up with a null buffer only asks
// whether the word exists, and "apple" comes from the fixture opened in SetUp.
TEST_F(LemmoraTest, MissingFileKeepsTheOpenLexicon) {
  EXPECT_RESULT(LemmoraInstantiate(m_scratch.PathOf("absent").c_str()), QXLEMMORA_NO_LEXICON);
  EXPECT_RESULT(LemmoraRead("apple", nullptr, 0, 0), QXLEMMORA_OK);
}

// Unlike a missing file, a file that is found but rejected costs the caller the lexicon that was
// open before, so the next look-up has nothing to search.
TEST_F(LemmoraTest, BadFileLeavesNoLexicon) {
  const std::string bad = m_scratch.Write("bad.BLD", std::string(100, 'x'));
  EXPECT_RESULT(LemmoraInstantiate(bad.c_str()), QXLEMMORA_FAILURE);
  EXPECT_RESULT(LemmoraRead("apple", nullptr, 0, 0), QXLEMMORA_NO_LEXICON);
}

TEST_F(LemmoraTest, InstantiateReadsAtMost250Characters) {
  const std::string folder = m_scratch.Folder() + "\\";
  // The bound keeps the subtraction below from wrapping around and leaves at least 51 characters
  // for the file name.
  ASSERT_LT(folder.size(), 200u);
  const std::string file = folder + std::string(250 - folder.size(), 'n');
  ASSERT_EQ(file.size(), 250u);
  m_scratch.Write(file.substr(folder.size()), BuildImage({{"long", {"l1"}}}));
  // The argument is 257 characters long, and its first 250 are exactly the name of the file just
  // written. Reading any further would look for a file that does not exist.
  EXPECT_RESULT(LemmoraInstantiate((file + "IGNORED").c_str()), QXLEMMORA_OK);
  EXPECT_RESULT(LemmoraRead("long", nullptr, 0, 0), QXLEMMORA_OK);
}

TEST_F(LemmoraTest, FreeEmptiesTheSlot) {
  EXPECT_RESULT(LemmoraFree(), QXLEMMORA_OK);
  // Freeing an empty slot is also a success, so callers may free without knowing whether a lexicon
  // is open.
  EXPECT_RESULT(LemmoraFree(), QXLEMMORA_OK);
  EXPECT_RESULT(LemmoraRead("apple", nullptr, 0, 0), QXLEMMORA_NO_LEXICON);
}

TEST_F(LemmoraTest, EveryLookUpAnswersNoLexiconWhenNoneIsOpen) {
  LemmoraFree();
  char buffer[64] = {};
  LEMMORAINFO info{};
  // The calls run while this array is initialised, from top to bottom; the loop afterwards only
  // compares the stored results.
  const struct { const char* name; int got; } kCalls[] = {
      {"LemmoraRead", LemmoraRead("apple", buffer, 8, 8)},
      {"LemmoraReadCC", LemmoraReadCC("apple", buffer, 8, 8)},
      {"LemmoraReadList", LemmoraReadList("apple", buffer, 1, 8, 8, 8)},
      {"LemmoraReadListCC", LemmoraReadListCC("apple", buffer, 1, 8, 8, 8)},
      {"LemmoraCheckWord", LemmoraCheckWord("apple", buffer)},
      {"LemmoraGetInfo", LemmoraGetInfo(&info)},
      // No lexicon is checked before the arguments.
      {"LemmoraRead null word", LemmoraRead(nullptr, buffer, 8, 8)},
      {"LemmoraCheckWord null word", LemmoraCheckWord(nullptr, buffer)},
  };
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.name);
    EXPECT_RESULT(c.got, QXLEMMORA_NO_LEXICON);
  }
}

// The fixture is open here, so the calls get past the lexicon check and reach the argument checks.
// LemmoraRead and LemmoraCheckWord are missing with a null buffer because both accept one.
TEST_F(LemmoraTest, NullArgumentsFail) {
  char buffer[64] = {};
  const struct { const char* name; int got; } kCalls[] = {
      {"LemmoraRead word", LemmoraRead(nullptr, buffer, 8, 8)},
      {"LemmoraReadCC word", LemmoraReadCC(nullptr, buffer, 8, 8)},
      {"LemmoraReadCC buffer", LemmoraReadCC("apple", nullptr, 8, 8)},
      {"LemmoraReadList words", LemmoraReadList(nullptr, buffer, 1, 8, 8, 8)},
      {"LemmoraReadList buffer", LemmoraReadList("apple", nullptr, 1, 8, 8, 8)},
      {"LemmoraReadListCC buffer", LemmoraReadListCC("apple", nullptr, 1, 8, 8, 8)},
      {"LemmoraCheckWord word", LemmoraCheckWord(nullptr, buffer)},
      {"LemmoraGetInfo info", LemmoraGetInfo(nullptr)},
  };
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.name);
    EXPECT_RESULT(c.got, QXLEMMORA_FAILURE);
  }
}

TEST_F(LemmoraTest, GetInfoWithoutLexiconSetsOnlyTheLibraryNumber) {
  LemmoraFree();
  LEMMORAINFO info;
  // Filling the structure with 0xAB makes any field that is written show up, even one set to zero.
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_RESULT(LemmoraGetInfo(&info), QXLEMMORA_NO_LEXICON);
  EXPECT_EQ(info.libraryNumber, QXLEMMORA_LIBRARY_NUMBER);
  LEMMORAINFO poisoned;
  std::memset(&poisoned, 0xAB, sizeof poisoned);
  poisoned.libraryNumber = QXLEMMORA_LIBRARY_NUMBER;
  // The second structure has the same fill and differs only in libraryNumber, so equal bytes prove
  // that no other field, nor any padding, was touched.
  EXPECT_EQ(std::memcmp(&info, &poisoned, sizeof info), 0);
}

// The numbers and texts come from the fixture's information. The two limits do not: the writer
// works them out from the words. The version text "3.14" is split at the dot into 3 and 14.
TEST_F(LemmoraTest, GetInfoCopiesTheInformationBlock) {
  LEMMORAINFO info;
  std::memset(&info, 0xAB, sizeof info);
  ASSERT_RESULT_OK(LemmoraGetInfo(&info));
  const struct { const char* field; uint32_t got, want; } kNumbers[] = {
      {"number1", info.number1, 11}, {"number2", info.number2, 12}, {"number3", info.number3, 13},
      {"number4", info.number4, 14}, {"number5", info.number5, 15}, {"number6", info.number6, 16},
      {"checkWord", info.checkWord, 0xC0FFEE}, {"fixedNumber", info.fixedNumber, QXLEMMORA_FIXED_NUMBER},
      {"libraryNumber", info.libraryNumber, QXLEMMORA_LIBRARY_NUMBER},
      {"versionMajor", static_cast<uint32_t>(info.versionMajor), 3},
      {"versionMinor", static_cast<uint32_t>(info.versionMinor), 14},
      {"longestString", info.longestString, 9},  // "123456789"
      {"largestCount", info.largestCount, 3},    // "three"
  };
  for (const auto& n : kNumbers) {
    SCOPED_TRACE(n.field);
    EXPECT_EQ(n.got, n.want);
  }
  const struct { const char* field; const char* got; const char* want; } kTexts[] = {
      {"text1", info.text1, "first"}, {"text2", info.text2, "second"}, {"text3", info.text3, "third"},
      {"text4", info.text4, "fourth"}, {"text5", info.text5, "fifth"}, {"text6", info.text6, "sixth"},
  };
  for (const auto& t : kTexts) {
    SCOPED_TRACE(t.field);
    EXPECT_STREQ(t.got, t.want);
  }
}

// Each case overwrites bytes of the information block in a finished image, since the writer itself
// refuses texts that fill their field.
TEST_F(LemmoraTest, GetInfoGuardsTextsVersionsAndLimits) {
  // These bytes fill a text field to its end, leaving no terminator inside it.
  const std::string unterminated(kBldTextSize, 'u');
  const struct {
    const char* name;
    std::size_t offset;
    // The explicit lengths keep the zero byte in the patch. The field already holds "3.14", so
    // writing "7" alone would leave "7.14"; with the zero it reads "7", giving major 7 and minor
    // 0.
    std::string bytes;
    int32_t major, minor;
    // In the last case eight 0xFF bytes, starting at the longest string, cover both 32-bit limits,
    // and each comes back as 255.
    uint32_t longest, largest;
    const char* text1;
  } kCases[] = {
      {"version without dot", kBldInfoVersionText, std::string("7\0", 2), 7, 0, 9, 3, "first"},
      {"version with two dots", kBldInfoVersionText, std::string("2.5.1\0", 6), 2, 5, 9, 3, "first"},
      {"version not a number", kBldInfoVersionText, std::string("x.y\0", 4), 0, 0, 9, 3, "first"},
      {"version unterminated", kBldInfoVersionText, unterminated, 0, 0, 9, 3, "first"},
      {"text unterminated", kBldInfoText1, unterminated, 3, 14, 9, 3, ""},
      // Callers size buffers from these; no entry block holds more than 255 of either.
      {"huge limits", kBldInfoLongestString, std::string(8, '\xFF'), 3, 14, 255, 255, "first"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    BldImage image(BuildImage(FixtureWords(), FixtureInformation()));
    image.SetInformationBytes(c.offset, c.bytes);
    ASSERT_RESULT_OK(LemmoraInstantiate(m_scratch.Write("info.BLD", image.Bytes()).c_str()));
    LEMMORAINFO info;
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_RESULT_OK(LemmoraGetInfo(&info));
    EXPECT_EQ(info.versionMajor, c.major);
    EXPECT_EQ(info.versionMinor, c.minor);
    EXPECT_EQ(info.longestString, c.longest);
    EXPECT_EQ(info.largestCount, c.largest);
    EXPECT_STREQ(info.text1, c.text1);
    // The next case writes info.BLD again, so the lexicon opened from it is released first.
    LemmoraFree();
  }
}

// An entry size counts the terminator: "123456789" fits 10 bytes but not 9. The number of slots
// may equal the number of strings, as "three" with 3 slots shows, so no spare slot is needed for
// an end mark.
TEST_F(LemmoraTest, ReadFillsSlotsWithinTheCallersLimits) {
  const struct {
    const char* word;
    int entrySize, maxEntries, want;
    std::vector<std::string> strings;
  } kCases[] = {
      {"three", 10, 4, QXLEMMORA_OK, {"one", "two", "three"}},
      {"three", 10, 3, QXLEMMORA_OK, {"one", "two", "three"}},
      {"three", 10, 2, QXLEMMORA_TOO_MANY_STRINGS, {}},
      {"nine", 10, 2, QXLEMMORA_OK, {"123456789"}},
      {"nine", 9, 2, QXLEMMORA_STRING_TOO_LONG, {}},
      {"none", 10, 2, QXLEMMORA_OK, {}},
      {"apple", 10, 2, QXLEMMORA_OK, {"apple1", "apple2"}},
      {"Apple", 10, 2, QXLEMMORA_OK, {"Apple1"}},
      {"Paris", 10, 2, QXLEMMORA_NOT_FOUND, {}},  // exact spelling only
      {"aPPLE", 10, 2, QXLEMMORA_NOT_FOUND, {}},
      {"", 10, 2, QXLEMMORA_NOT_FOUND, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.word << " entrySize " << c.entrySize << " maxEntries " << c.maxEntries);
    // The extra byte is a guard behind the caller's buffer. In cases that fill each slot it is the
    // byte checked below: two strings of 10 bytes end at index 20.
    std::vector<char> buffer(c.entrySize * c.maxEntries + 1, 'X');
    const int got = LemmoraRead(c.word, buffer.data(), c.entrySize, c.maxEntries);
    EXPECT_RESULT(got, c.want);
    if (got != QXLEMMORA_OK) {
      // The limits are checked before anything is copied, so a caller never sees part of an entry.
      EXPECT_EQ(buffer[0], 'X') << "written although the read failed";
      continue;
    }
    EXPECT_EQ(SlotsOf(buffer, c.entrySize, c.maxEntries), c.strings);
    // This is the start of the first unused slot. For "nine" with entry size 10 it is byte 10,
    // which must be zero, while byte 11 keeps its fill.
    const std::size_t after = c.strings.size() * c.entrySize;
    if (static_cast<int>(c.strings.size()) < c.maxEntries) {
      EXPECT_EQ(buffer[after], '\0');  // the slot after the last string begins empty
      EXPECT_EQ(buffer[after + 1], 'X');  // and nothing more is written
    } else {
      EXPECT_EQ(buffer[after], 'X');
    }
  }
}

// Sizes are passed but have no buffer to describe; only the presence of the word decides the
// result.
TEST_F(LemmoraTest, ReadWithoutBufferTestsExistence) {
  EXPECT_RESULT(LemmoraRead("three", nullptr, 10, 4), QXLEMMORA_OK);
  EXPECT_RESULT(LemmoraRead("four", nullptr, 10, 4), QXLEMMORA_NOT_FOUND);
}

// The forms are tried in the order given, lower case, capitalised, and the first hit wins. "OSLO"
// misses as given and as "oslo", then hits "Oslo". "aPPLE" must stop at "apple" although "Apple"
// is stored too. LemmoraReadCC reports plain success for any form, while LemmoraCheckWord tells
// which one matched.
TEST_F(LemmoraTest, CaseRetriesTryGivenLowerAndCapitalisedForms) {
  const struct { const char* word; int want_read, want_check; const char* spelling; std::vector<std::string> strings; } kCases[] = {
      {"paris", QXLEMMORA_OK, QXLEMMORA_OK, "paris", {"p1"}},
      {"Paris", QXLEMMORA_OK, QXLEMMORA_FOUND_LOWER_CASE, "paris", {"p1"}},
      {"PARIS", QXLEMMORA_OK, QXLEMMORA_FOUND_LOWER_CASE, "paris", {"p1"}},
      {"OSLO", QXLEMMORA_OK, QXLEMMORA_FOUND_CAPITALISED, "Oslo", {"o1", "o2"}},
      {"oslo", QXLEMMORA_OK, QXLEMMORA_FOUND_CAPITALISED, "Oslo", {"o1", "o2"}},
      {"APPLE", QXLEMMORA_OK, QXLEMMORA_OK, "APPLE", {"APPLE1"}},
      {"Apple", QXLEMMORA_OK, QXLEMMORA_OK, "Apple", {"Apple1"}},
      {"aPPLE", QXLEMMORA_OK, QXLEMMORA_FOUND_LOWER_CASE, "apple", {"apple1", "apple2"}},
      {kEcoleUpper, QXLEMMORA_OK, QXLEMMORA_FOUND_LOWER_CASE, kEcoleLower, {"e1"}},
      {kEteUpper, QXLEMMORA_OK, QXLEMMORA_FOUND_CAPITALISED, kEteCapitalised, {"t1"}},
      {"Nope", QXLEMMORA_NOT_FOUND, QXLEMMORA_NOT_FOUND, nullptr, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    std::vector<char> buffer(10 * 4, 'X');
    EXPECT_RESULT(LemmoraReadCC(c.word, buffer.data(), 10, 4), c.want_read);
    if (c.want_read == QXLEMMORA_OK) {
      EXPECT_EQ(SlotsOf(buffer, 10, 4), c.strings);
    }
    // LemmoraCheckWord gets no size for this buffer, so the caller must provide the length of the
    // word plus one.
    char spelling[32];
    std::memset(spelling, 'X', sizeof spelling);
    EXPECT_RESULT(LemmoraCheckWord(c.word, spelling), c.want_check);
    if (c.spelling != nullptr) {
      EXPECT_STREQ(spelling, c.spelling);
      // The case forms keep the length of the word, so the stored spelling ends where the given
      // word does and the length of either finds the first byte past the terminator.
      EXPECT_EQ(spelling[std::strlen(c.word) + 1], 'X');  // nothing beyond the terminator
    } else {
      // When no form matches, the spelling buffer is left alone.
      EXPECT_EQ(spelling[0], 'X');
    }
    // The spelling is optional, and leaving it out must not change the answer.
    EXPECT_RESULT(LemmoraCheckWord(c.word, nullptr), c.want_check);
  }
}

// Three words of 16 bytes each, as callers pass word arrays.
struct WordArray {
  // Each word starts at a multiple of 16 and the zero fill pads its slot. strcpy does not check
  // the room, so a word may have at most 15 characters.
  explicit WordArray(const std::vector<const char*>& words) : bytes(16 * words.size(), '\0') {
    for (std::size_t i = 0; i < words.size(); ++i) std::strcpy(&bytes[16 * i], words[i]);
  }
  std::vector<char> bytes;
};

// A missing word is a soft failure: its list stays empty, the later words are still read, and the
// result says not found at the end. A limit that is too small is a hard failure: reading stops,
// that result replaces an earlier not found, and the lists from there on read as empty. With 2
// slots, "apple" is read, "three" stops the call, and "paris" stays empty although it would fit.
TEST_F(LemmoraTest, ReadListFillsOneListPerWordAndStopsAtTheFirstHardFailure) {
  const struct {
    const char* name;
    bool case_retries;
    std::vector<const char*> words;
    int entrySize, maxEntries, want;
    std::vector<std::vector<std::string>> lists;  // per word, as read back
  } kCases[] = {
      {"second missing", false, {"apple", "nope", "three"}, 10, 3, QXLEMMORA_NOT_FOUND,
       {{"apple1", "apple2"}, {}, {"one", "two", "three"}}},
      {"all found", false, {"paris", "nine"}, 10, 3, QXLEMMORA_OK, {{"p1"}, {"123456789"}}},
      {"too many strings", false, {"apple", "three", "paris"}, 10, 2, QXLEMMORA_TOO_MANY_STRINGS,
       {{"apple1", "apple2"}, {}, {}}},
      {"string too long", false, {"apple", "nine", "paris"}, 9, 3, QXLEMMORA_STRING_TOO_LONG,
       {{"apple1", "apple2"}, {}, {}}},
      {"missing before failure", false, {"nope", "three", "paris"}, 10, 2, QXLEMMORA_TOO_MANY_STRINGS,
       {{}, {}, {}}},
      {"case forms", true, {"Paris", "OSLO", "Nope"}, 10, 3, QXLEMMORA_NOT_FOUND, {{"p1"}, {"o1", "o2"}, {}}},
      {"case forms all found", true, {"PARIS", "aPPLE"}, 10, 3, QXLEMMORA_OK, {{"p1"}, {"apple1", "apple2"}}},
      {"no words", false, {}, 10, 3, QXLEMMORA_OK, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const WordArray words(c.words);
    const int list_size = c.entrySize * c.maxEntries;
    std::vector<char> buffer(list_size * c.words.size() + 1, 'X');
    const int count = static_cast<int>(c.words.size());
    // An empty vector may give a null data pointer, and null words count as a failure; the empty
    // string lets the case without words test the zero count alone.
    const char* first = words.bytes.empty() ? "" : words.bytes.data();
    const int got = c.case_retries
                        ? LemmoraReadListCC(first, buffer.data(), count, 16, c.entrySize, c.maxEntries)
                        : LemmoraReadList(first, buffer.data(), count, 16, c.entrySize, c.maxEntries);
    EXPECT_RESULT(got, c.want);
    for (std::size_t i = 0; i < c.lists.size(); ++i) {
      SCOPED_TRACE(c.words[i]);
      // Lists lie one after another at a fixed distance whatever they hold: with 3 slots of 10
      // bytes, the second begins at byte 30.
      std::vector<char> list(buffer.begin() + i * list_size, buffer.begin() + (i + 1) * list_size);
      EXPECT_EQ(SlotsOf(list, c.entrySize, c.maxEntries), c.lists[i]);
    }
    EXPECT_EQ(buffer.back(), 'X') << "written beyond count * entrySize * maxEntries";
  }
}

// The sizes must be refused before the buffer is touched. In the last case each factor is
// positive, but the product is near 2 to the power 93 and exceeds 64 bits, so a plain
// multiplication would wrap instead of showing the excess.
TEST_F(LemmoraTest, ReadListRefusesSizesThatCannotDescribeABuffer) {
  const WordArray words({"apple"});
  char buffer[16];
  std::memset(buffer, 'X', sizeof buffer);
  const struct { const char* name; int count, entrySize, maxEntries; } kCases[] = {
      {"negative count", -1, 4, 4},
      {"negative entry size", 1, -4, 4},
      {"negative entry count", 1, 4, -4},
      {"product beyond memory", 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_RESULT(LemmoraReadList(words.bytes.data(), buffer, c.count, 16, c.entrySize, c.maxEntries),
                  QXLEMMORA_FAILURE);
    EXPECT_EQ(buffer[0], 'X');
  }
}

// This test needs no open lexicon and so does not use the fixture class. It loads the library from
// the program folder and looks the functions up at run time, where a missing or decorated export
// name would give a null address.
TEST(LemmoraLibrary, ExportsTheEightFunctionsByName) {
  CQxWindowsDLL library(QxGetProgramFolder() + "Lemmora.dll");
  ASSERT_TRUE(library.IsLoaded());
  for (const char* name : {"LemmoraInstantiate", "LemmoraFree", "LemmoraGetInfo", "LemmoraRead", "LemmoraReadCC",
                           "LemmoraReadList", "LemmoraReadListCC", "LemmoraCheckWord"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(library.GetFuncAddress(name), nullptr);
  }
}

}  // namespace
