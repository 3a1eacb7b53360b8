// Segment sequences and paths: unrolling, growth, the path file's bytes and the files readers refuse.
#include <gtest/gtest.h>

#include <sstream>

#include "recognition/acoustic/path.h"
#include "recognition/acoustic/segment_seq.h"
#include "recognition/acoustic/testing/acoustic_fixture.h"

namespace {

// Phonemes: 1 silence (one segment of one state), 2 "a", 3 "b" (three segments of two states each).
CQxRecSymInventory Inventory() {
  // Symbols are numbered from 0, one below the phoneme: 0 is "si", 1 is "a", 2 is "b".
  const char* names[] = {"si", "a", "b"};
  CQxPhonemeInventory phonemes(names, 3);
  return CQxRecSymInventory(&phonemes);
}

class SegmentSeqPathTest : public AcousticFolderTest {};

// The sequences of a list are joined end to end: 1 state for silence, 6 for "a" and 6 for "b" make
// 13. The second state of a segment repeats symbol and segment number.
TEST(SegmentSeq, UnrollsEverySegmentByItsStates) {
  const CQxRecSymInventory inventory = Inventory();
  CQxSymSequence first, second;
  for (unsigned long s : {0ul, 1ul}) first.Insert(s, -1);
  second.Insert(2ul, -1);
  CQxSymSequenceList list;
  list.Insert(first, -1);
  list.Insert(second, -1);
  const CQxSegmentSeq seq(inventory, list);
  const struct {
    unsigned long symbol, segment;
  } kStates[] = {
      {0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 2}, {1, 2}, {2, 0}, {2, 0}, {2, 1}, {2, 1}, {2, 2}, {2, 2},
  };
  // Fatal on a mismatch, because the loop below uses the sequence's length to index the table.
  ASSERT_EQ(seq.Length(), std::size(kStates));
  for (unsigned long i = 0; i < seq.Length(); ++i) {
    SCOPED_TRACE(i);
    // Compares addresses: the elements point at the inventory's own symbols, so the inventory must
    // outlive the sequence.
    EXPECT_EQ(seq[i].GetRecSymPtr(), inventory.GetSymbolPtr(kStates[i].symbol));
    EXPECT_EQ(seq[i].GetSegNr(), kStates[i].segment);
  }
  CQxSymSequenceList unknown;
  CQxSymSequence bad;
  bad.Insert(9ul, -1);
  unknown.Insert(bad, -1);
  EXPECT_THROW(CQxSegmentSeq(inventory, unknown), CQxWarningException);
}

TEST(SegmentSeq, GrowsByItsStepAndKeepsOneFreeElement) {
  CQxSegmentSeq seq;
  EXPECT_EQ(seq.Capacity(), 0u);
  CQxSegSeqElem element;
  seq.Append(element);
  EXPECT_EQ(seq.Capacity(), 100u) << "the first append allocates one step";
  while (seq.Length() < 99) seq.Append(element);
  EXPECT_EQ(seq.Capacity(), 100u);
  // With 99 states one of the 100 places is free. The next append would use it up, so the array
  // grows by another step although the state itself would still fit.
  seq.Append(element);
  EXPECT_EQ(seq.Length(), 100u);
  EXPECT_EQ(seq.Capacity(), 200u) << "the 100th state grows the array";
}

TEST_F(SegmentSeqPathTest, SymbolFileIsReadOrRefused) {
  const CQxRecSymInventory inventory = Inventory();
  std::ostringstream good;
  good << Symbols({1, 0});
  ASSERT_NE(QxWriteFileAtomically(Path("s.rss"), good.str()), 0u);
  // "a" gives six states and silence one.
  EXPECT_EQ(CQxSegmentSeq(inventory, CQxFileName(Path("s.rss"))).Length(), 7u);

  std::ostringstream overcount;
  QxWriteU32(overcount, 1);
  // Claims 1000 entries although a single value follows.
  QxWriteU32(overcount, 1000);
  QxWriteU32(overcount, 1);
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    const char* why;
  } kCases[] = {
      {"missing", "none.rss", "", ""},
      {"count beyond the file", "over.rss", overcount.str(), "Bad symbol sequence"},
      {"unknown symbol", "unknown.rss",
       [] {
         std::ostringstream s;
         // The file itself is well formed; symbol 7 is refused because the inventory has just
         // three.
         s << Symbols({7});
         return s.str();
       }(),
       "Unknown symbol"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A case without bytes writes no file, which is how the missing file is made. An existing file
    // of length zero can't be expressed in this table.
    if (!c.bytes.empty()) {
      ASSERT_NE(QxWriteFileAtomically(Path(c.file), c.bytes), 0u);
    }
    try {
      CQxSegmentSeq seq(inventory, CQxFileName(Path(c.file)));
      ADD_FAILURE() << "read";
    } catch (const CQxWarningException& e) {
      EXPECT_EQ(e.GetErrorCode(), kQxSymSequenceUnreadable);
      EXPECT_EQ(e.GetAdditionalInfo(), CQxString(c.why));
    }
  }
}

TEST_F(SegmentSeqPathTest, PathFileBytesAndLoadingBack) {
  const CQxRecSymInventory inventory = Inventory();
  CQxPath fresh(3);
  ASSERT_EQ(fresh.Save(CQxFileName(Path("n.pth"))), 1u);
  const std::string empty_bytes = ReadFile(Path("n.pth"));
  // A count of four bytes, lowest byte first, then twelve bytes per element: 4 + 36 = 40 for three
  // elements.
  ASSERT_EQ(empty_bytes.size(), 4u + 12u * 3);
  EXPECT_EQ(empty_bytes.substr(0, 4), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(empty_bytes.substr(4), std::string(36, '\xFF')) << "elements without symbols";

  CQxPath path(2);
  path[0].SetSeg(inventory.GetSymbolPtr(2), 1);
  path[0].SetDistance(500, 4);
  path[1].SetSeg(inventory.GetSymbolPtr(0), 0);
  ASSERT_EQ(path.Save(CQxFileName(Path("p.pth"))), 1u);
  CQxPath back;
  // The inventory turns the stored symbol back into a pointer to its own symbol.
  ASSERT_EQ(back.Load(CQxFileName(Path("p.pth")), &inventory), 1u);
  ASSERT_EQ(back.Length(), 2u);
  EXPECT_EQ(back[0].GetRecSymPtr(), inventory.GetSymbolPtr(2));
  EXPECT_EQ(back[0].GetSegNr(), 1u);
  EXPECT_EQ(back[0].GetProtoNr(), 4u);
  EXPECT_EQ(back[0].GetDistance(), 0) << "distances are not stored";

  CQxPath no_inventory;
  ASSERT_EQ(no_inventory.Load(CQxFileName(Path("p.pth")), nullptr), 1u);
  // Without an inventory the symbol can't be resolved and stays null, but segment and prototype
  // numbers are still loaded. Code that follows the symbol pointer must load with an inventory.
  EXPECT_EQ(no_inventory[0].GetRecSymPtr(), nullptr);
  EXPECT_EQ(no_inventory[0].GetSegNr(), 1u);
  EXPECT_EQ(no_inventory[0].GetProtoNr(), 4u);
  // A missing path file is reported by the return value, whereas a missing symbol file throws.
  EXPECT_EQ(no_inventory.Load(CQxFileName(Path("missing.pth")), nullptr), 0u);

  try {
    (void)back[2];
    ADD_FAILURE() << "index equal to the length";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 13u);
    EXPECT_EQ(e.GetParameters(), CQxString("Index out of range"));
  }
}

TEST(PathStream, CountsBeyondTheStreamAreRefusedAndChangeNothing) {
  std::ostringstream overcount, short_element;
  // At twelve bytes each, this many elements would need about 3.2 GB, so the count has to be
  // checked against the stream before the path is resized.
  QxWriteU32(overcount, 0x10000000);
  QxWriteU32(short_element, 1);
  // Four of the element's twelve bytes.
  QxWriteU32(short_element, 0);
  // The sizes 4, 8 and 1 name the cases in the trace; the last is too short even for the count.
  for (const std::string& bytes : {overcount.str(), short_element.str(), std::string("\x01", 1)}) {
    SCOPED_TRACE(bytes.size());
    std::istringstream in(bytes);
    // Five matches none of the counts in the streams, so a path resized before the failure would
    // be noticed below.
    CQxPath path(5);
    try {
      in >> path;
      ADD_FAILURE() << "read";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetAdditionalInfo(), CQxString("Can't load path from stream"));
    }
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(path.Length(), 5u);
  }
}

}  // namespace
