// The user-lexicon file: byte images of the current and the three older forms, save-load-save
// identity, and corrupt files that must fail cleanly with an empty lexicon.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "recognition/lexica/tests/lexicon_file_images.h"
#include "recognition/lexica/user_lexicon.h"
#include "testing/allocation_watch.h"
#include "testing/one_way_buffer.h"

namespace {

// Checks the user-lexicon file byte by byte, in its current form and in three older ones. Saved
// and LoadBytes wrap the two directions, and most tests either compare a saved file with a
// hand-built image or load an image and query the words. The current file is a prefix that ends in
// the parameters, followed by a body: a 256-byte header, 8-byte word records, then a section of
// spellings and one of transcriptions. Refused loads start from a filled lexicon, so that an empty
// result proves it was cleared.
std::string Saved(const CQxUserLexicon& lexicon) {
  std::stringstream out;
  EXPECT_EQ(lexicon.Save(out), LEX_OK);
  return out.str();
}

int32_t LoadBytes(CQxUserLexicon* lexicon, const std::string& bytes) {
  std::istringstream in(bytes);
  return lexicon->Load(in);
}

// A lexicon with some content, so that a refused load shows it was emptied.
void Fill(CQxUserLexicon* lexicon) {
  uint16_t id = 0;
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_EQ(lexicon->AddEntry(id, "old", ListOf({{2}}), 0), LEX_OK);
}

TEST(UserLexiconFileTest, EmptyLexiconImage) {
  CQxUserLexicon lexicon;
  const std::string bytes = Saved(lexicon);
  EXPECT_EQ(bytes, CurrentFilePrefix() + BodyImage(1, {}, true)) << Hex(bytes);
  CQxUserLexicon back;
  // The word put in here must disappear, since loading replaces the content and does not add to
  // it.
  Fill(&back);
  EXPECT_EQ(LoadBytes(&back, bytes), LEX_OK);
  EXPECT_EQ(back.GetNumberWords(), 0u);
}

TEST(UserLexiconFileTest, OneWordImageScramblesOnlySpellingText) {
  CQxUserLexicon lexicon;
  uint16_t id = 0;
  ASSERT_EQ(lexicon.AddEntry(id, "ab", ListOf({{5, 7}}), 0), LEX_OK);
  // The transcription bytes are a count of 1, a length of 2 and the codes 5 and 7, each number
  // taking two bytes and each code one.
  const std::string want =
      CurrentFilePrefix() + BodyImage(1, {{id, 0, 0, "ab", Bin("\x01\0\x02\0\x05\x07", 6)}}, true);
  const std::string bytes = Saved(lexicon);
  EXPECT_EQ(bytes, want) << Hex(bytes);
  // The file ends in 5 spelling bytes and 6 transcription bytes, so the length field starts 11
  // from the end. It counts the two letters but not the NUL, which stands 7 from the end.
  EXPECT_EQ(bytes.substr(bytes.size() - 11, 2), Bin("\x02\0", 2)) << "length field plain";
  EXPECT_EQ(bytes[bytes.size() - 7], '\0') << "NUL plain";
}

TEST(UserLexiconFileTest, MarkedWordsComeFirstAndReturnToTheDeletionIndex) {
  CQxUserLexicon lexicon;
  uint16_t a = 0, b = 0, c = 0;
  lexicon.AddEntry(a, "alpha", ListOf({{2}}), 0);
  lexicon.AddEntry(b, "beta", ListOf({{3}}), 0);
  lexicon.AddEntry(c, "gamma", ListOf({{4}}), 0);
  ASSERT_EQ(lexicon.MarkForDeletion(c), LEX_OK);
  const std::string bytes = Saved(lexicon);
  // Three records of 8 bytes follow the 256-byte body header, and each starts with the word's id.
  // By spelling alone "gamma" would come last.
  const std::string records = bytes.substr(CurrentFilePrefix().size() + 256, 24);
  EXPECT_EQ(records.substr(0, 2), U16(c)) << "the marked word's record comes first";
  CQxUserLexicon back;
  ASSERT_EQ(LoadBytes(&back, bytes), LEX_OK);
  // Marked words are left out of this count and listed in the deletion index instead, though their
  // ids still lead to their spellings.
  EXPECT_EQ(back.GetNumberWords(), 2u);
  EXPECT_EQ(back.GetDeletionIndex().Length(), 1u);
  EXPECT_EQ(back.GetCtxEntryID("gamma"), 0) << "marked words are not found by spelling";
  EXPECT_STREQ(back.GetGrapheme(c).Text(), "gamma");
  EXPECT_EQ(Saved(back), bytes);
}

TEST(UserLexiconFileTest, SaveLoadSaveIsByteIdentical) {
  CQxUserLexicon lexicon;
  uint16_t id = 0;
  lexicon.AddWordClassEntry(3, "Cities", 1);
  lexicon.AddWordClassEntry(9, "", 0);
  lexicon.AddEntry(id, "Zebra", ListOf({{2, 3}, {2, 4, 5}}), 3);
  lexicon.AddEntry(id, "\xE9t\xE9", ListOf({{6}}), 0);
  // id still names the word added just before, so the flag goes to that one and not to "Zebra".
  lexicon.SetGrammarFlag(id, 1);
  lexicon.AddEntry(id, "old", ListOf({{7}}), 0);
  lexicon.MarkForDeletion(id);
  CQxUserLexicon::Header header;
  header.Set(CQxUserLexicon::Header::kCallerField, 0xA1B2C3D4);
  // Twelve bytes are the eleven characters and the closing NUL.
  std::memcpy(header.bytes + CQxUserLexicon::Header::kCallerText, "caller text", 12);
  lexicon.UpdateHeader(header);
  const std::string first = Saved(lexicon);
  CQxUserLexicon back;
  ASSERT_EQ(LoadBytes(&back, first), LEX_OK);
  EXPECT_EQ(Saved(back), first);
  CQxString name;
  uint32_t flag = 0;
  back.GetWordClassInfo(3, name, flag);
  EXPECT_EQ(name.str(), "Cities");
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(back.GetHeader().Get(CQxUserLexicon::Header::kCallerField), 0xA1B2C3D4u);
  // Releases the transcriptions from memory, so the next save has to fetch them again before it
  // can write the same bytes.
  back.UnlockVariants();
  EXPECT_EQ(Saved(back), first) << "saving brings swapped-out transcriptions back";
}

TEST(UserLexiconFileTest, OlderBodiesAreRead) {
  // The third number packs several things: the low byte is the class id (5 for word 300), and the
  // top bit is the grammar flag, set for word 301.
  const std::vector<WordImage> words = {{300, 12, 0x05, "ab", VariantsImage({"\x02\x03"})},
                                        {301, 13, 0x80000000, "cd", VariantsImage({"\x04", "\x05\x06"})}};
  // The oldest body: id, class id, grammar flag, u32 date, CQxString spelling, sequence list.
  std::string oldest;
  // The date takes 32 bits here but only 16 are kept: 0x1000C becomes 0x000C, the 12 expected
  // below.
  oldest += U16(300) + U16(5) + U32(0) + U32(0x1000C) + U32(2) + "ab" + U32(1) + U32(2) + "\x02\x03";
  // Class 400 does not fit the byte a class id now has and is read as 0. The grammar flag 7 comes
  // back as 1, because any nonzero value counts as set.
  oldest += U16(301) + U16(400) + U32(7) + U32(13) + U32(2) + "cd" + U32(2) + U32(1) + "\x04" + U32(2) + "\x05\x06";
  BodyHeaderImage oldest_header;
  // The fields at 0, 4 and 8 are the magic number, the format and the word count, which must match
  // the two records above.
  oldest_header.Set(0, 0x1E2FA47C);
  oldest_header.Set(4, 0x10000);
  oldest_header.Set(8, 2);
  const struct {
    const char* name;
    std::string bytes;
    uint16_t class_of_301;
  } kCases[] = {
      {"plain spellings", BodyImage(0x20000, words, false), 0},
      {"scrambled spellings", BodyImage(0x30000, words, true), 0},
      {"oldest body", oldest_header.Image() + oldest, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxUserLexicon lexicon;
    CQxLexiconParameters parameters;
    // The older forms begin directly with the body and carry no parameters, so a value that is not
    // the default shows whether loading resets them.
    parameters.SetUpperLexiconTreshold(123);
    lexicon.UpdateLexiconParameters(parameters);
    ASSERT_EQ(LoadBytes(&lexicon, c.bytes), LEX_OK);
    EXPECT_EQ(lexicon.GetLexiconParameters().GetUpperLexiconTreshold(), 123) << "parameters stay";
    EXPECT_EQ(lexicon.GetCtxEntryID("ab"), 300);
    EXPECT_EQ(lexicon.GetCtxEntryID("cd"), 301);
    EXPECT_EQ(lexicon.GetClassID(300), 5);
    EXPECT_EQ(lexicon.GetClassID(301), c.class_of_301) << "class ids of 256 and more become 0";
    EXPECT_EQ(lexicon.GetGrammarFlag(301), 1u);
    EXPECT_EQ(lexicon.GetDate(300), 12);
    CQxPhonemeSequence seq;
    lexicon.GetPhoneticTranscription(seq, 301, 1);
    EXPECT_TRUE(seq == Seq({5, 6}));
    // The check is inside Saved, which expects LEX_OK, so the returned bytes are not needed.
    Saved(lexicon);  // what loads can be saved
  }
}

// A stream that cannot be measured gets no allocation from the header's sizes: the reader fails at
// the real end of the data.
TEST(UserLexiconFileTest, UnmeasurableStreamIsReadAsItArrives) {
  ASSERT_TRUE(QxAllocationWatch::Install());
  const std::string bytes = CurrentFilePrefix() + BodyImage(1, {}, true, "", 0, [](BodyHeaderImage* h) {
                              // Both sections claim 0xF0000000 bytes, about 3.75 GiB each. Their
                              // sum also exceeds 32 bits, so an addition in that width would wrap
                              // round.
                              h->Set(32, 0xF0000000);
                              h->Set(36, 0xF0000000);
                            }) + "some bytes";
  QxOneWayBuffer buffer(bytes);
  std::istream in(&buffer);
  CQxUserLexicon lexicon;
  // Resetting after the buffer and the lexicon exist leaves only the allocations made by Load to
  // be measured.
  QxAllocationWatch::Reset();
  EXPECT_EQ(lexicon.Load(in), LEX_READ_FAILURE);
  // The limit is 1 MiB, far above what the few real bytes need and far below the claimed sizes.
  EXPECT_LT(QxAllocationWatch::Largest(), std::size_t{1} << 20);
}

TEST(UserLexiconFileTest, OtherDataOrVersionRaise13) {
  // The first header has the right version but the wrong name, the second the right name but the
  // wrong version. Both raise 13, so only the parameter text tells them apart.
  for (const auto& header : {CQxVersionHeader(1, "Language Model"), CQxVersionHeader(2, "User Lexicon")}) {
    SCOPED_TRACE(header.GetDataName().str());
    std::stringstream bytes;
    bytes << header;
    CQxLexiconParameters().Write(bytes);
    CQxUserLexicon lexicon;
    try {
      lexicon.Load(bytes);
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), 13u);
      EXPECT_EQ(e.GetParameters().str(),
                header.GetVersion() == 1 ? "Wrong filetype" : "Unknown file version");
    }
  }
  std::istringstream bad(Bin("xx", 2));
  CQxUserLexicon lexicon;
  EXPECT_THROW(bad >> lexicon, CQxSeriousException) << "the stream operator raises a failed load";
}

TEST(UserLexiconFileTest, CorruptFilesFailCleanly) {
  // Kept in spelling order with distinct ids, so that the pair is valid until a case bends it.
  const std::vector<WordImage> two = {{300, 0, 0, "ab", VariantsImage({"\x02"})},
                                      {301, 0, 0, "cd", VariantsImage({"\x03"})}};
  const std::string good = BodyImage(1, two, true);
  const std::string prefix = CurrentFilePrefix();
  // Applies a change to the body header only. The records and sections stay valid, so the refusal
  // comes from the changed field.
  auto bent = [&](std::function<void(BodyHeaderImage*)> bend) { return prefix + BodyImage(1, two, true, "", 0, bend); };
  std::string no_nul = prefix + good;
  // Skips the body header, two 8-byte records, and the 2-byte length and two letters of the first
  // spelling.
  no_nul[prefix.size() + 256 + 16 + 4] = 'x';  // the NUL behind "ab"
  std::string long_entry = prefix + good;
  // The spelling section takes 10 bytes, 5 for each word. The next 2 bytes are the variant count
  // of "ab", and then comes the length of its first variant, which is really 1.
  long_entry[prefix.size() + 256 + 16 + 10 + 2] = 9;  // first variant claims 9 codes
  // Each section really holds 10 bytes, so sizes of 11 and 9 keep the total right and only a check
  // of each section finds the error. Word ids run from 272 to 64511, which makes 64240: a count of
  // 64241 is refused as impossible, while 60000 is possible and fails only because the data ends.
  // In the word images 0x100 marks a word for deletion, and marked words may not share a spelling
  // either.
  const struct {
    const char* name;
    std::string bytes;
    int32_t want;
  } kCases[] = {
      {"spelling section one too large", bent([](BodyHeaderImage* h) { h->Set(32, 11); h->Set(36, 11); }) + "xx",
       LEX_INCONSISTENT_FILE},
      {"sections swapped in size", bent([](BodyHeaderImage* h) { h->Set(32, 11); h->Set(36, 9); }),
       LEX_INCONSISTENT_FILE},
      {"spelling without NUL", no_nul, LEX_INCONSISTENT_FILE},
      {"variant longer than its section", long_entry, LEX_INCONSISTENT_FILE},
      {"stream ends in the sections", (prefix + good).substr(0, prefix.size() + good.size() - 1), LEX_READ_FAILURE},
      {"stream ends in the header", (prefix + good).substr(0, prefix.size() + 100), LEX_READ_FAILURE},
      {"stream ends in the parameters", prefix.substr(0, prefix.size() - 3), LEX_READ_FAILURE},
      {"wrong magic", bent([](BodyHeaderImage* h) { h->Set(0, 0x12345678); }), LEX_WRONG_MAGIC},
      {"more words than ids", bent([](BodyHeaderImage* h) { h->Set(8, 64241); }), LEX_INCONSISTENT_FILE},
      {"word count beyond the stream", bent([](BodyHeaderImage* h) { h->Set(8, 60000); }), LEX_READ_FAILURE},
      {"id below the word range", prefix + BodyImage(1, {{271, 0, 0, "ab", VariantsImage({"\x02"})}}, true),
       LEX_ID_INVALID},
      {"short-term id", prefix + BodyImage(1, {{64512, 0, 0, "ab", VariantsImage({"\x02"})}}, true),
       LEX_ID_INVALID},
      {"id twice", prefix + BodyImage(1, {{300, 0, 0, "ab", VariantsImage({"\x02"})},
                                          {300, 0, 0, "cd", VariantsImage({"\x02"})}}, true),
       LEX_INCONSISTENT_FILE},
      {"spellings out of order", prefix + BodyImage(1, {two[1], two[0]}, true), LEX_INCONSISTENT_FILE},
      {"spelling twice", prefix + BodyImage(1, {{300, 0, 0, "ab", VariantsImage({"\x02"})},
                                                {301, 0, 0, "ab", VariantsImage({"\x02"})}}, true),
       LEX_INCONSISTENT_FILE},
      {"marked spelling twice", prefix + BodyImage(1, {{300, 0, 0x100, "ab", VariantsImage({"\x02"})},
                                                       {301, 0, 0x100, "ab", VariantsImage({"\x02"})}}, true),
       LEX_INCONSISTENT_FILE},
      {"class id 0", prefix + BodyImage(1, {}, true, U16(0) + U16(0) + U32(0), 1), LEX_ID_INVALID},
      {"class twice", prefix + BodyImage(1, {}, true, U16(4) + U16(0) + U32(0) + U16(4) + U16(0) + U32(0), 2),
       LEX_INCONSISTENT_FILE},
      {"class record cut", prefix + BodyImage(1, {}, true, U16(4) + U16(0), 1), LEX_READ_FAILURE},
      {"unknown older format", BodyImage(0x40000, two, true), LEX_UNKNOWN_FORMAT},
      {"older body wrong magic", BodyImage(0x20000, two, false, "", 0, [](BodyHeaderImage* h) { h->Set(0, 1); }),
       LEX_WRONG_MAGIC},
      {"oldest body counting classes",
       BodyImage(0x10000, {}, false, "", 0, [](BodyHeaderImage* h) { h->Set(12, 1); }), LEX_INCONSISTENT_FILE},
      {"oldest body cut", BodyImage(0x10000, {}, false, "", 0, [](BodyHeaderImage* h) { h->Set(8, 1); }) + U16(300),
       LEX_READ_FAILURE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxUserLexicon lexicon;
    Fill(&lexicon);
    EXPECT_EQ(LoadBytes(&lexicon, c.bytes), c.want);
    // This stream breaks off in the prefix, before any body, and is checked for its result code
    // only.
    if (c.want == LEX_READ_FAILURE && std::string(c.name) == "stream ends in the parameters") continue;
    EXPECT_EQ(lexicon.GetNumberWords(), 0u);
    // Every id must be free again, including those already taken by records read before the error,
    // such as the first 300 in "id twice".
    EXPECT_EQ(lexicon.GetNumberFreeIDs(), kQxMaxUserWords);
    EXPECT_EQ(lexicon.GetCtxEntryID("ab"), 0);
  }
}

}  // namespace

namespace {

// A full lexicon: every id in use, saved, loaded, searched and saved again.
TEST(UserLexiconFileTest, FullLexiconRoundTrip) {
  CQxUserLexicon lexicon;
  char spelling[16];
  for (uint32_t i = 0; i < kQxMaxUserWords; ++i) {
    // Zero padding to five digits makes spelling order the same as number order.
    std::snprintf(spelling, sizeof(spelling), "w%05u", i);
    // Both codes stay between 2 and 40 and so fit a signed char. For i = 64239, the last word, a
    // is 2 + 6 = 8 and b is 2 + 1647 % 39 = 11.
    const signed char a = static_cast<signed char>(2 + i % 39), b = static_cast<signed char>(2 + i / 39 % 39);
    uint16_t id = 0;
    ASSERT_EQ(lexicon.AddEntry(id, spelling, ListOf({{a, b}, {b}}), 0), LEX_OK) << i;
  }
  uint16_t id = 0;
  // The spelling is new, so the refusal can only come from the exhausted ids.
  EXPECT_EQ(lexicon.AddEntry(id, "one more", ListOf({{2}}), 0), LEX_NO_FREE_ID);
  EXPECT_EQ(lexicon.GetNumberFreeIDs(), 0u);
  const std::string first = Saved(lexicon);
  CQxUserLexicon back;
  ASSERT_EQ(LoadBytes(&back, first), LEX_OK);
  EXPECT_EQ(back.GetNumberWords(), kQxMaxUserWords);
  // Samples both ends and the middle, where 64239 is the last index.
  for (uint32_t i : {0u, 1u, 31999u, 64239u}) {
    std::snprintf(spelling, sizeof(spelling), "w%05u", i);
    const uint16_t found = back.GetCtxEntryID(spelling);
    ASSERT_NE(found, 0) << spelling;
    EXPECT_EQ(found, lexicon.GetCtxEntryID(spelling));
    CQxPhonemeSequence seq;
    back.GetPhoneticTranscription(seq, found, 1);
    // Variant 1 is the one holding b alone, so the expected code is computed again from i by the
    // same formula.
    EXPECT_TRUE(seq == Seq({static_cast<signed char>(2 + i / 39 % 39)}));
  }
  EXPECT_EQ(Saved(back), first);
}

}  // namespace
