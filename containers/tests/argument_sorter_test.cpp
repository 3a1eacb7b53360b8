// The argument sorter: ids kept in key order through a map, lower-bound searches, and the linear
// growth and shrink steps of its array.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "containers/argument_sorter.h"

namespace {

// Keys by id, as the id-grapheme map gives a word's spelling; the copy refers to the same table.
struct SpellingMap {
  const std::map<unsigned short, std::string>* spellings;
  const std::string& operator()(unsigned short id) const { return spellings->at(id); }
};

// Byte order of unsigned bytes; a proper prefix sorts first.
struct ByteOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  }
};

using Sorter = CQxArgumentSorter<unsigned short, std::string, SpellingMap, ByteOrder>;

class ArgumentSorter : public ::testing::Test {
 protected:
  std::map<unsigned short, std::string> words{{300, "b"}, {301, "a"}, {302, "c"}, {303, "a"},
                                              {304, "ab"}, {305, "abc"}, {306, "\xE4pfel"}, {307, "zz"}};
  SpellingMap map{&words};

  static std::vector<unsigned> Ids(const Sorter& s) { return std::vector<unsigned>(s.Begin(), s.End()); }
};

TEST_F(ArgumentSorter, InsertKeepsKeyOrderAndRefusesDuplicates) {
  Sorter index(map);
  std::vector<unsigned long> positions;
  for (unsigned short id : {300, 301, 302}) positions.push_back(index.Insert(id));
  EXPECT_EQ(positions, (std::vector<unsigned long>{0, 0, 2}));
  EXPECT_EQ(Ids(index), (std::vector<unsigned>{301, 300, 302}));
  EXPECT_EQ(index.Insert(303), 0u);  // "a" again: position of the indexed one, nothing added
  EXPECT_EQ(index.Length(), 3u);
  for (unsigned short id : {304, 305, 306, 307}) index.Insert(id);
  EXPECT_EQ(Ids(index), (std::vector<unsigned>{301, 304, 305, 300, 302, 307, 306}));
}

TEST_F(ArgumentSorter, FindGivesIdsAndPositions) {
  Sorter index(map);
  unsigned long position = 99;
  EXPECT_EQ(index.Find(std::string("a"), position), 0u);
  EXPECT_EQ(position, 0u);
  for (unsigned short id : {300, 301}) index.Insert(id);
  const struct {
    const char* key;
    unsigned long found, position;
  } kCases[] = {{"a", 1, 0}, {"aa", 0, 1}, {"b", 1, 1}, {"", 0, 0}, {"zzz", 0, 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    unsigned long got = 99;
    EXPECT_EQ(index.Find(std::string(c.key), got), c.found);
    EXPECT_EQ(got, c.position);
  }
  unsigned short id = 0xBEEF;
  EXPECT_EQ(index.Find(std::string("aa"), id), 0u);
  EXPECT_EQ(id, 0xBEEF);
  EXPECT_EQ(index.Find(std::string("b"), id), 1u);
  EXPECT_EQ(id, 300);
  EXPECT_EQ(*index[1u], 300);
  EXPECT_EQ(index[2u], nullptr);
}

TEST_F(ArgumentSorter, AppendingAndRemoving) {
  Sorter index(map, 0, 2);
  EXPECT_EQ(index.InsertBack(301), 1u);
  EXPECT_EQ(index.InsertBack(303), 0u);  // equal to the last key
  EXPECT_EQ(index.InsertBack(300), 1u);
  EXPECT_EQ(index.InsertBack(304), 0u);  // "ab" sorts before "b"
  index.PushBack(302);
  index.Insert(304, 1);
  EXPECT_EQ(Ids(index), (std::vector<unsigned>{301, 304, 300, 302}));
  index.Remove(static_cast<unsigned short>(303));  // same spelling as 301: removes that entry
  EXPECT_EQ(Ids(index), (std::vector<unsigned>{304, 300, 302}));
  index.Remove(std::string("zz"));  // absent: nothing
  index.Remove(std::string("ab"));
  index.Remove(5, 0);  // past the end: nothing
  index.Remove(0, 0);
  EXPECT_EQ(Ids(index), (std::vector<unsigned>{302}));
  index.Empty();
  EXPECT_EQ(index.Length(), 0u);
}

TEST_F(ArgumentSorter, GrowsAndShrinksByWholeSteps) {
  std::map<unsigned short, std::string> many;
  for (unsigned short id = 0; id < 1023; ++id) many[id] = std::to_string(10000 + id);
  SpellingMap big{&many};
  Sorter index(big, 1023, 100);
  for (unsigned short id = 0; id < 1023; ++id) index.PushBack(id);
  EXPECT_EQ(index.GetCapacity(), 1023u);
  while (index.Length() > 924) index.Remove(0, 0);
  EXPECT_EQ(index.GetCapacity(), 1023u);
  index.Remove(0, 0);  // the count becomes 923
  EXPECT_EQ(index.GetCapacity(), 923u);
  index.PushBack(0);  // full again: one growth step
  EXPECT_EQ(index.GetCapacity(), 1023u);

  Sorter deletion(big, 0, 1024);
  deletion.Insert(5);
  EXPECT_EQ(deletion.GetCapacity(), 1024u);
  deletion.Remove(0, 0);
  EXPECT_EQ(deletion.GetCapacity(), 0u);
  EXPECT_EQ(deletion.Begin(), nullptr);
  deletion.Insert(6);
  EXPECT_EQ(deletion.GetCapacity(), 1024u);
  deletion.RemoveAll();
  EXPECT_EQ(deletion.GetCapacity(), 0u);

  Sorter zero_step(big, 0, 0);
  zero_step.Insert(1);
  zero_step.Insert(2);
  EXPECT_EQ(zero_step.GetCapacity(), 2u);
}

}  // namespace
