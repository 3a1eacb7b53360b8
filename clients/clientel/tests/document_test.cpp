// Documents (".qxd"): what is saved loads back and saves to the same bytes; a truncated, headerless or
// lying file is refused and leaves the document as it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "clients/clientel.h"

namespace {

// The word times run on without gaps (0 to 310, 310 to 330, 330 to 700), the comma carries a flag
// value, and the selection is both the user's default and a member of the user's list. The tests
// below rely on these exact values after reading the document back.
CQxDocument Letter() {
  CQxContextSelection selection;
  selection.SetName("Letters");
  selection.SetContextName("Letters");
  selection.SetLanguageName("US English");
  CQxUser user("Anna", 1);
  user.SetDefaultContextSelection(selection);
  user.GetContextSelectionList().Insert(selection);
  CQxDocument document(user, selection, "Anna::Letters");
  document.SetSoundFile(CQxSoundFile("C:\\BREVO\\SOUNDS\\0001A2B4.WAV"));
  document.GetResult().GetCorrectedResult().Append(CQxWord("Dear", 0, 310, 0));
  document.GetResult().GetCorrectedResult().Append(CQxWord(",", 310, 330, 0x00040000));
  document.GetResult().GetCorrectedResult().Append(CQxWord("Bob", 330, 700, 0));
  document.SetRealTimeFactor(0.75);
  document.SetJumpedAround(1);
  document.SetAdapted(1);
  return document;
}

std::string Written(const CQxDocument& document) {
  std::ostringstream out;
  out << document;
  return out.str();
}

// A document that the failed reads must leave alone.
CQxDocument Poison() {
  CQxDocument poison(CQxUser("Poison", 0), CQxContextSelection(), "poison");
  poison.SetRealTimeFactor(9.5);
  return poison;
}

// Reading starts from Poison instead of an empty document, so a field the reader forgot to set
// would keep its old value and show up when the bytes are compared. The field checks after that
// guard against a writer and reader that both leave out the same field, which equal bytes alone
// would not reveal.
TEST(DocumentTest, SaveLoadSaveKeepsEveryField) {
  const CQxDocument letter = Letter();
  const std::string bytes = Written(letter);
  std::istringstream in(bytes);
  CQxDocument back = Poison();
  ASSERT_TRUE(in >> back);
  EXPECT_EQ(in.peek(), std::char_traits<char>::eof()) << "the reader takes exactly what was written";
  EXPECT_EQ(Written(back), bytes);
  EXPECT_EQ(back.GetDictName(), CQxString("Anna::Letters"));
  EXPECT_TRUE(back.GetUser() == letter.GetUser());
  EXPECT_TRUE(back.GetContextSelection() == letter.GetContextSelection());
  EXPECT_EQ(back.GetSoundFile().GetPath(), CQxString("C:\\BREVO\\SOUNDS\\0001A2B4.WAV"));
  ASSERT_EQ(back.GetResult().GetCorrectedResult().Length(), 3u);
  EXPECT_EQ(back.GetResult().GetCorrectedResult()[1].GetFlags(), 0x00040000u);
  EXPECT_EQ(back.GetResult().GetCorrectedResult()[2].GetEndTime(), 700u);
  EXPECT_EQ(back.GetRealTimeFactor(), 0.75);
  EXPECT_EQ(back.GetJumpedAround(), 1u);
  EXPECT_EQ(back.GetAdapted(), 1u);
}

TEST(DocumentTest, TruncatedFilesAreRefusedUntouched) {
  const std::string bytes = Written(Letter());
  const std::string poison = Written(Poison());
  // The loop stops one byte short of the full size, so the complete file is not among the cases
  // and each proper prefix, the empty one included, has to fail. The document is built anew for
  // each cut, so one failed read cannot hide the effect of another.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::istringstream in(bytes.substr(0, cut));
    CQxDocument document = Poison();
    EXPECT_FALSE(in >> document);
    // Comparing the written form covers whatever the writer puts out, so partly loaded data is
    // noticed without naming single fields.
    EXPECT_EQ(Written(document), poison);
  }
}

// Files whose header or counts do not fit what follows.
TEST(DocumentTest, LyingFilesAreRefusedUntouched) {
  auto header = [](uint32_t version, const char* name) {
    std::ostringstream out;
    out << CQxVersionHeader(version, name);
    return out.str();
  };
  // Repeats the writer's field order up to the result, so a number appended to this text stands
  // where the reader expects the word count. It has to change together with the document's format.
  auto before_words = [&] {
    const CQxDocument letter = Letter();
    std::ostringstream out;
    out << CQxVersionHeader(CQxDocument::kVersion, CQxDocument::kDataName) << letter.GetDictName()
        << letter.GetUser() << letter.GetContextSelection() << letter.GetSoundFile();
    return out.str();
  };
  auto u32 = [](uint32_t v) {
    std::ostringstream out;
    QxWriteU32(out, v);
    return out.str();
  };
  // The header is cut off by its length, measured by writing the same version and name again.
  // Putting another header in front of this body then changes nothing but the header.
  const std::string body = Written(Letter()).substr(header(CQxDocument::kVersion, CQxDocument::kDataName).size());
  // The last rows lie about sizes: a name length of 4294967280 with three bytes behind it, 999999
  // words with 64 bytes behind them, and the largest 32-bit count with nothing behind it. The
  // reader has to refuse these without trusting the number.
  const struct {
    const char* name;
    std::string bytes;
  } kRows[] = {
      {"no header", body},
      {"other version", header(2, CQxDocument::kDataName) + body},
      {"other record", header(CQxDocument::kVersion, "CQxUser") + body},
      {"name longer than the file", header(CQxDocument::kVersion, CQxDocument::kDataName) + u32(0xFFFFFFF0) + "abc"},
      {"more words than the file holds", before_words() + u32(999999) + std::string(64, 'w')},
      {"word count over the limit", before_words() + u32(0xFFFFFFFF)},
      {"empty file", ""},
  };
  const std::string poison = Written(Poison());
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    std::istringstream in(row.bytes);
    CQxDocument document = Poison();
    EXPECT_FALSE(in >> document);
    EXPECT_EQ(Written(document), poison);
  }
}

}  // namespace
