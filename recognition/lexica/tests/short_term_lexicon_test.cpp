// The short-term lexicon: ids, its file and corrupt files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "recognition/lexica/short_term_lexicon.h"
#include "recognition/lexica/tests/lexicon_file_images.h"

namespace {

// Tests how the short-term lexicon hands out ids, writes and reads its file, refuses corrupt files
// and deletes words. Header and Record build the expected file by hand: a 256-byte header of three
// 32-bit fields and zero padding, then one record per word in spelling order. The same builders
// produce both the good images and the damaged ones, so a corrupt case differs from a valid file
// in the one point it names.
std::string Header(uint32_t magic, uint32_t format, uint32_t n) {
  return U32(magic) + U32(format) + U32(n) + std::string(244, '\0');
}

// Eight fixed bytes, the id and two zero fields, come before the spelling and its variants.
std::string Record(uint16_t id, const std::string& spelling, const std::string& variants) {
  return U16(id) + U16(0) + U32(0) + SpellingImage(spelling, false) + variants;
}

TEST(ShortTermLexiconTest, IdsComeInTheIdManagersOrder) {
  CQxShortTermLexicon lexicon;
  uint16_t id = 0;
  char spelling[8];
  ASSERT_EQ(lexicon.AddEntry(id, "w0000", ListOf({{2}})), LEX_OK);
  EXPECT_EQ(id, 64513);
  // With the word added above this makes 1023 words, as many as there are ids from 64512 to 65534.
  for (int i = 1; i < 1023; ++i) {
    std::snprintf(spelling, sizeof(spelling), "w%04d", i);
    ASSERT_EQ(lexicon.AddEntry(id, spelling, ListOf({{2}})), LEX_OK) << i;
  }
  EXPECT_EQ(id, 64512) << "the 1023rd word gets the first id";
  EXPECT_EQ(lexicon.AddEntry(id, "one more", ListOf({{2}})), LEX_NO_FREE_ID);
  // The lexicon is full here, so this result shows that a known spelling is reported before the
  // lack of ids.
  EXPECT_EQ(lexicon.AddEntry(id, "w0001", ListOf({{2}})), LEX_SPELLING_PRESENT);
  EXPECT_EQ(lexicon.AddEntry(id, "", ListOf({{2}})), LEX_EMPTY_SPELLING);
}

TEST(ShortTermLexiconTest, FileImagesAndRoundTrip) {
  CQxShortTermLexicon lexicon;
  std::stringstream empty;
  ASSERT_EQ(lexicon.Save(empty), LEX_OK);
  EXPECT_EQ(empty.str(), Header(0x4A7CE6D3, 0x20000, 0));
  ASSERT_EQ(lexicon.Load(empty), LEX_OK);
  EXPECT_EQ(lexicon.GetNumberWords(), 0u);

  uint16_t b = 0, a = 0;
  lexicon.AddEntry(b, "b", ListOf({{5, 7}}));
  lexicon.AddEntry(a, "a", ListOf({{1}}));
  std::stringstream bytes;
  bytes << lexicon;
  // "b" was added first and has the first id, but the file is sorted by spelling, so the record of
  // "a" leads.
  const std::string want = Header(0x4A7CE6D3, 0x20000, 2) + Record(a, "a", VariantsImage({"\x01"})) +
                           Record(b, "b", VariantsImage({"\x05\x07"}));
  EXPECT_EQ(bytes.str(), want) << Hex(bytes.str());
  CQxShortTermLexicon back;
  bytes >> back;
  // Ids are read from the file and not handed out anew, so an id kept elsewhere still names the
  // same word.
  EXPECT_EQ(back.GetCtxEntryID("b"), b);
  std::stringstream again;
  again << back;
  EXPECT_EQ(again.str(), want);
  CQxShortTermLexicon copy(back);
  EXPECT_EQ(copy.GetCtxEntryID("a"), a);
}

TEST(ShortTermLexiconTest, CorruptFilesFailCleanly) {
  const std::string a = Record(64600, "a", VariantsImage({"\x01"}));
  const std::string b = Record(64601, "b", VariantsImage({"\x02"}));
  // The cases also fix the order of the checks. A count of 1024 exceeds the 1023 ids and is
  // refused as inconsistent although no record follows, so the count is tested before records are
  // read. The cut record keeps 9 bytes of "b", its 8 fixed bytes and one more, and so fails after
  // "a" was complete.
  const struct {
    const char* name;
    std::string bytes;
    int32_t want;
  } kCases[] = {
      {"wrong magic", Header(1, 0x20000, 0), LEX_WRONG_MAGIC},
      {"older format", Header(0x4A7CE6D3, 0x10000, 0), LEX_UNKNOWN_FORMAT},
      {"header cut", Header(0x4A7CE6D3, 0x20000, 0).substr(0, 200), LEX_READ_FAILURE},
      {"record cut", Header(0x4A7CE6D3, 0x20000, 2) + a + b.substr(0, 9), LEX_READ_FAILURE},
      {"user-lexicon id", Header(0x4A7CE6D3, 0x20000, 1) + Record(300, "a", VariantsImage({"\x01"})),
       LEX_ID_INVALID},
      {"id 65535", Header(0x4A7CE6D3, 0x20000, 1) + Record(65535, "a", VariantsImage({"\x01"})), LEX_ID_INVALID},
      {"more words than ids", Header(0x4A7CE6D3, 0x20000, 1024), LEX_INCONSISTENT_FILE},
      {"id twice", Header(0x4A7CE6D3, 0x20000, 2) + a + Record(64600, "b", VariantsImage({"\x01"})),
       LEX_INCONSISTENT_FILE},
      {"out of order", Header(0x4A7CE6D3, 0x20000, 2) + b + a, LEX_INCONSISTENT_FILE},
      {"spelling twice", Header(0x4A7CE6D3, 0x20000, 2) + a + Record(64601, "a", VariantsImage({"\x01"})),
       LEX_INCONSISTENT_FILE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxShortTermLexicon lexicon;
    uint16_t id = 0;
    // The old word makes the zero count below prove that a failed load empties the lexicon.
    lexicon.AddEntry(id, "old", ListOf({{3}}));
    std::istringstream in(c.bytes);
    EXPECT_EQ(lexicon.Load(in), c.want);
    EXPECT_EQ(lexicon.GetNumberWords(), 0u);
    // "a" must be gone even in the cases where its record was read before the error.
    EXPECT_EQ(lexicon.GetCtxEntryID("a"), 0);
  }
}

TEST(ShortTermLexiconTest, DeleteEntry) {
  CQxShortTermLexicon lexicon;
  uint16_t id = 0;
  lexicon.AddEntry(id, "w", ListOf({{3}}));
  try {
    // 300 lies outside the short-term range. The call raises a warning exception instead of
    // returning a code, and the word count must not change.
    lexicon.DeleteEntry(300);
    ADD_FAILURE() << "no exception";
  } catch (const CQxWarningException& e) {
    EXPECT_EQ(e.GetErrorCode(), static_cast<unsigned long>(LEX_ID_INVALID));
    EXPECT_EQ(e.GetClassName().str(), "CQxShortTermLexicon");
  }
  EXPECT_EQ(lexicon.GetNumberWords(), 1u);
  lexicon.DeleteEntry(id);
  EXPECT_EQ(lexicon.GetNumberWords(), 0u);
  EXPECT_EQ(lexicon.GetCtxEntryID("w"), 0);
}

}  // namespace
