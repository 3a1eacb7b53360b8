// The user lexicon's words, transcriptions, classes, deletion marks, flags, copies and word pool.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "recognition/lexica/tests/lexica_test_support.h"
#include "recognition/lexica/user_lexicon.h"

namespace {

// GoogleTest builds a new fixture object for each test, so every test begins with an empty lexicon
// and ids handed out in one test mean nothing in another.
class UserLexiconTest : public ::testing::Test {
 protected:
  // Gives the word the single transcription {2, 3} and returns its new id. A refused entry is
  // reported with the spelling and leaves the returned id at 0, which is no word id.
  uint16_t Add(const char* spelling, uint16_t class_id = 0) {
    uint16_t id = 0;
    EXPECT_EQ(m_lexicon.AddEntry(id, spelling, ListOf({{2, 3}}), class_id), LEX_OK) << spelling;
    return id;
  }
  // The lexicon saved and loaded again, so that its words lie in a word pool.
  void Reload() {
    // One stream serves both directions: Save appends the bytes and Load reads them from the
    // start. The tests go on using ids they took before the call, because the words come back
    // under the same ids.
    std::stringstream bytes;
    ASSERT_EQ(m_lexicon.Save(bytes), LEX_OK);
    ASSERT_EQ(m_lexicon.Load(bytes), LEX_OK);
  }
  // Turns a raised warning into its code so that it can be compared like a returned one; 0 means
  // that nothing was raised. Other exception types are not caught here and fail the test.
  int32_t WarningCode(const std::function<void()>& action) {
    try {
      action();
    } catch (const CQxWarningException& e) {
      return static_cast<int32_t>(e.GetErrorCode());
    }
    return 0;
  }

  CQxUserLexicon m_lexicon;
};

TEST_F(UserLexiconTest, NewLexiconAndIdOrder) {
  EXPECT_EQ(m_lexicon.GetNumberWords(), 0u);
  // The ids 272 to 64511 give 64511 - 272 + 1 = 64240 places.
  EXPECT_EQ(m_lexicon.GetNumberFreeIDs(), 64240u);
  EXPECT_EQ(m_lexicon.GetMaxNumberWords(), 64240u);
  // Ids 0-255 stand for themselves in the class table, so 7 gives 7, while 300 is a free word id
  // and gives 0.
  EXPECT_EQ(m_lexicon.GetClassID(7), 7);
  EXPECT_EQ(m_lexicon.GetClassID(300), 0);
  EXPECT_TRUE(m_lexicon.GetSilencePhnTranscription() == Seq({1}));
  EXPECT_EQ(Add("first"), 273);
  EXPECT_EQ(Add("second"), 274);
  uint16_t id = 0;
  // The transcription differs from the stored one, but the spelling alone decides, so the entry is
  // refused and the count stays at two.
  EXPECT_EQ(m_lexicon.AddEntry(id, "first", ListOf({{5}}), 0), LEX_SPELLING_PRESENT);
  EXPECT_EQ(m_lexicon.GetNumberWords(), 2u);
}

// Most of these inputs break several rules at once, so the returned code shows which check comes
// first. Reordering the checks in AddEntry would change the codes that callers see.
TEST_F(UserLexiconTest, EntryChecksInOrder) {
  Add("present");
  const struct {
    const char* name;
    const char* spelling;
    CQxPhonemeSequenceList list;
    uint16_t class_id;
    int32_t want;
  } kCases[] = {
      {"present spelling before everything", "present", ListOf({}), 300, LEX_SPELLING_PRESENT},
      {"class id before the entry checks", "", ListOf({}), 256, LEX_CLASS_ID_TOO_LARGE},
      {"empty spelling before the empty list", "", ListOf({}), 0, LEX_EMPTY_SPELLING},
      {"empty list", "w", ListOf({}), 0, LEX_EMPTY_TRANSCRIPTION_LIST},
      {"17 transcriptions before an empty one",
       "w", ListOf({{}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}, {16}}), 0,
       LEX_TOO_MANY_VARIANTS},
      {"empty transcription", "w", ListOf({{1}, {}}), 0, LEX_EMPTY_TRANSCRIPTION},
      {"16 transcriptions",
       "w", ListOf({{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}, {16}}), 0, LEX_OK},
  };
  // The cases share one lexicon. The refused entries for "w" must leave that spelling free, or the
  // last case with exactly 16 transcriptions could not succeed.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A marker value that AddEntry must leave alone on refusal, since it writes the id only after
    // the word has been entered.
    uint16_t id = 0xBEEF;
    EXPECT_EQ(m_lexicon.AddEntry(id, c.spelling, c.list, c.class_id), c.want);
    if (c.want != LEX_OK) {
      EXPECT_EQ(id, 0xBEEF) << "a refused entry sets no id";
    }
  }
  // "present" and the accepted "w" are the two words.
  EXPECT_EQ(m_lexicon.GetNumberWords(), 2u);
}

// The ids 271 and 64512 lie just outside the range 272-64511 on either side. A bad id, a used id
// and a known spelling all give the same code, so a caller can't tell them apart by it.
TEST_F(UserLexiconTest, AddEntryWithIdGuardsIdAndSpelling) {
  EXPECT_EQ(m_lexicon.AddEntryWithID(5000, "given", ListOf({{2}}), 4), LEX_OK);
  EXPECT_EQ(m_lexicon.GetCtxEntryID("given"), 5000);
  EXPECT_EQ(m_lexicon.GetWordCount(4), 1);
  EXPECT_EQ(m_lexicon.AddEntryWithID(5000, "other", ListOf({{2}}), 0), LEX_SPELLING_PRESENT) << "id in use";
  EXPECT_EQ(m_lexicon.AddEntryWithID(271, "other", ListOf({{2}}), 0), LEX_SPELLING_PRESENT) << "reserved id";
  EXPECT_EQ(m_lexicon.AddEntryWithID(64512, "other", ListOf({{2}}), 0), LEX_SPELLING_PRESENT);
  EXPECT_EQ(m_lexicon.AddEntryWithID(5001, "given", ListOf({{2}}), 0), LEX_SPELLING_PRESENT) << "spelling present";
  EXPECT_EQ(m_lexicon.GetNumberWords(), 1u);
}

// Only words without a class and without flags can be marked. The cases run in order on the same
// words: the second one marks "plain" again and expects success, because marking twice is
// harmless.
TEST_F(UserLexiconTest, MarkForDeletionRules) {
  const uint16_t plain = Add("plain"), classed = Add("classed", 5), flagged = Add("flagged");
  m_lexicon.SetFlags(flagged, 1u << 20);
  const struct {
    const char* name;
    uint16_t id;
    int32_t want;
  } kCases[] = {
      {"plain word", plain, LEX_OK}, {"already marked", plain, LEX_OK},
      {"word with a class", classed, LEX_CANNOT_MARK}, {"word with flags", flagged, LEX_CANNOT_MARK},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m_lexicon.MarkForDeletion(c.id), c.want);
  }
  // An unused id raises a warning instead of returning a code, unlike the refusals above.
  EXPECT_EQ(WarningCode([&] { m_lexicon.MarkForDeletion(9999); }), LEX_ID_INVALID);
  // Taking the class away removes the only obstacle, so the same word can now be marked.
  m_lexicon.SetClassID(classed, 0);
  EXPECT_EQ(m_lexicon.MarkForDeletion(classed), LEX_OK);

  // Of the three words "plain" and "classed" are marked, which leaves "flagged" in the main index.
  // All three still hold ids, hence 64240 - 3 free ones.
  EXPECT_EQ(m_lexicon.GetNumberWords(), 1u) << "marked words are not counted";
  EXPECT_EQ(m_lexicon.GetNumberFreeIDs(), 64240u - 3) << "but keep their ids";
  EXPECT_EQ(m_lexicon.GetCtxEntryID("plain"), 0);
  const uint16_t again = Add("plain");
  EXPECT_NE(again, plain) << "the spelling of a marked word can be added again";
  EXPECT_EQ(m_lexicon.MarkForDeletion(again), LEX_CANNOT_MARK)
      << "a second marked word of one spelling would corrupt the deletion index";
  EXPECT_EQ(m_lexicon.GetDeletionIndex().Length(), 2u);
  // Deleting the marked "plain" takes the deletion index from 2 entries to 1 and frees the
  // spelling there, so marking the second "plain" succeeds and brings it back to 2.
  m_lexicon.DeleteEntry(plain);
  EXPECT_EQ(m_lexicon.MarkForDeletion(again), LEX_OK);
  EXPECT_EQ(m_lexicon.GetDeletionIndex().Length(), 2u);
}

// The cases build on each other. Word two starts as {4}, {5}; the change by sequence makes it {4},
// {6, 6}, and deleting variant 0 in the last case leaves {6, 6}. The refused edits in between must
// change nothing, or the final check fails.
TEST_F(UserLexiconTest, TranscriptionEdits) {
  const uint16_t one = Add("one");
  uint16_t two = 0;
  m_lexicon.AddEntry(two, "two", ListOf({{4}, {5}}), 0);
  const struct {
    const char* name;
    std::function<int32_t()> action;
    int32_t want;
  } kCases[] = {
      {"delete the last transcription", [&] { return m_lexicon.DeletePhoneticTranscription(one, 0); },
       LEX_TOO_MANY_VARIANTS},
      {"delete variant 2 of two", [&] { return m_lexicon.DeletePhoneticTranscription(two, 2); },
       LEX_VARIANT_OUT_OF_RANGE},
      {"change to empty", [&] { return m_lexicon.ChangePhoneticTranscription(two, 0, Seq({})); },
       LEX_EMPTY_TRANSCRIPTION},
      {"change variant past the end", [&] { return m_lexicon.ChangePhoneticTranscription(two, 2, Seq({9})); },
       LEX_TOO_MANY_VARIANTS},
      {"change a missing sequence", [&] { return m_lexicon.ChangePhoneticTranscription(two, Seq({8}), Seq({9})); },
       LEX_EMPTY_TRANSCRIPTION_LIST},
      {"change by sequence", [&] { return m_lexicon.ChangePhoneticTranscription(two, Seq({5}), Seq({6, 6})); },
       LEX_OK},
      {"replace with an empty list", [&] { return m_lexicon.ReplacePhoneticTranscription(one, ListOf({})); },
       LEX_EMPTY_TRANSCRIPTION_LIST},
      {"delete variant 0 of two", [&] { return m_lexicon.DeletePhoneticTranscription(two, 0); }, LEX_OK},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.action(), c.want);
  }
  CQxPhonemeSequenceList left;
  m_lexicon.GetAllPhoneticVariants(two, left);
  ASSERT_EQ(left.Length(), 1u);
  EXPECT_TRUE(*left.Get(0) == Seq({6, 6}));
  EXPECT_EQ(WarningCode([&] { m_lexicon.AddPhoneticTranscription(9999, ListOf({{1}})); }), LEX_ID_INVALID);
}

// The limit of 16 applies to the result, not to the length of the list. The word starts with 15
// sequences, and {1}, {2}, {16} adds one, which gives 16; {17} would make 17 and is refused.
TEST_F(UserLexiconTest, AddedTranscriptionsCountOnlyWhatIsNew) {
  uint16_t id = 0;
  m_lexicon.AddEntry(id, "w", ListOf({{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}}),
                     0);
  EXPECT_EQ(m_lexicon.AddPhoneticTranscription(id, ListOf({{1}, {2}, {16}})), LEX_OK)
      << "two of the three are there already: 16 in all";
  EXPECT_EQ(m_lexicon.GetNumberVariants(id), 16);
  EXPECT_EQ(m_lexicon.AddPhoneticTranscription(id, ListOf({{17}})), LEX_TOO_MANY_VARIANTS);
  // A list that repeats a sequence the word already has adds nothing, so it succeeds even though
  // the word is full.
  EXPECT_EQ(m_lexicon.AddPhoneticTranscription(id, ListOf({{3}, {3}})), LEX_OK);
  EXPECT_EQ(m_lexicon.GetNumberVariants(id), 16);
}

// Renaming must move a word to its new place in the spelling index, and a marked word must stay
// unique among the marked ones.
TEST_F(UserLexiconTest, SpellingChangesAndGrammarFlags) {
  const uint16_t a = Add("a"), b = Add("b");
  EXPECT_EQ(m_lexicon.ChangeGrapheme(a, "b"), LEX_SPELLING_PRESENT);
  EXPECT_EQ(m_lexicon.ChangeGrapheme(a, "c"), LEX_OK);
  EXPECT_EQ(m_lexicon.GetCtxEntryID("c"), a);
  EXPECT_EQ(m_lexicon.GetCtxEntryID("a"), 0);
  // After "a" became "c" the order is "b", "c", so the id of b comes first although it was handed
  // out later.
  const uint16_t* first = m_lexicon.GetSpellingIndex().Begin();
  EXPECT_EQ(first[0], b);
  EXPECT_EQ(first[1], a) << "the index keeps spelling order";
  EXPECT_EQ(WarningCode([&] { m_lexicon.ChangeGrapheme(9999, "z"); }), LEX_ID_INVALID);
  EXPECT_EQ(m_lexicon.SetGrammarFlag(CQxGrapheme("c"), 1), 1u);
  // Setting a flag by an unknown spelling reports 0, whereas reading one raises a warning, as the
  // last check of this group shows.
  EXPECT_EQ(m_lexicon.SetGrammarFlag(CQxGrapheme("zz"), 1), 0u);
  EXPECT_EQ(m_lexicon.GetGrammarFlag(a), 1u);
  EXPECT_EQ(m_lexicon.GetGrammarFlag(CQxGrapheme("c")), 1u);
  EXPECT_EQ(WarningCode([&] { m_lexicon.GetGrammarFlag(CQxGrapheme("zz")); }), LEX_SPELLING_UNKNOWN);

  const uint16_t marked = Add("m1");
  m_lexicon.MarkForDeletion(marked);
  const uint16_t other = Add("m2");
  m_lexicon.MarkForDeletion(other);
  // "m2" is absent from the main index, so only the second search, in the deletion index, can
  // refuse it.
  EXPECT_EQ(m_lexicon.ChangeGrapheme(marked, "m2"), LEX_SPELLING_PRESENT)
      << "a marked word cannot take the spelling of another marked word";
  EXPECT_EQ(m_lexicon.ChangeGrapheme(marked, "m3"), LEX_OK);
  EXPECT_EQ(m_lexicon.GetDeletionIndex().Length(), 2u);
}

// Two things are kept apart here: the class id that each word carries, with its counts, and the
// named class entries, which can be added and deleted without touching any word.
TEST_F(UserLexiconTest, ClassesAndTheirCounts) {
  const uint16_t w = Add("w", 3);
  EXPECT_EQ(m_lexicon.GetWordCount(3), 1);
  m_lexicon.SetClassID(w, 4);
  EXPECT_EQ(m_lexicon.GetWordCount(3), 0);
  EXPECT_EQ(m_lexicon.GetWordCount(4), 1);
  EXPECT_EQ(m_lexicon.GetClassID(w), 4);
  CQxChunkScalarValueList<uint16_t> ids;
  // A leftover value shows that GetAllClassIDs clears the list before filling it.
  ids.Append(77);
  m_lexicon.GetAllClassIDs(ids);
  ASSERT_EQ(ids.Length(), 1u);
  EXPECT_EQ(ids.Get(0), 4);
  EXPECT_EQ(m_lexicon.GetNumberWordClasses(), 1u);
  // Both checks come before the counts change, so the word is still counted under class 4
  // afterwards.
  EXPECT_EQ(WarningCode([&] { m_lexicon.SetClassID(w, 256); }), LEX_CLASS_ID_TOO_LARGE);
  EXPECT_EQ(WarningCode([&] { m_lexicon.SetClassID(9999, 1); }), LEX_ID_INVALID);

  EXPECT_EQ(m_lexicon.AddWordClassEntry(0, "x", 0), LEX_ID_INVALID);
  EXPECT_EQ(m_lexicon.AddWordClassEntry(256, "x", 0), LEX_ID_INVALID);
  EXPECT_EQ(m_lexicon.AddWordClassEntry(4, "first", 0), LEX_OK);
  // The second call for class 4 renames the existing entry, and its flag 7 is stored as 1, because
  // only zero or nonzero matters.
  EXPECT_EQ(m_lexicon.AddWordClassEntry(4, "second", 7), LEX_OK);
  EXPECT_EQ(m_lexicon.GetHeader().Get(CQxUserLexicon::Header::kClassCount), 1u);
  // The output arguments start with wrong values, so the checks prove that GetWordClassInfo writes
  // them, also for class 5, which has no entry but still returns LEX_OK.
  CQxString name = "poison";
  uint32_t flag = 9;
  EXPECT_EQ(m_lexicon.GetWordClassInfo(4, name, flag), LEX_OK);
  EXPECT_EQ(name.str(), "second");
  EXPECT_EQ(flag, 1u);
  EXPECT_EQ(m_lexicon.GetWordClassInfo(5, name, flag), LEX_OK);
  EXPECT_EQ(name.str(), "");
  EXPECT_EQ(flag, 0u);
  EXPECT_EQ(m_lexicon.DeleteWordClassEntry(4), LEX_OK);
  EXPECT_EQ(m_lexicon.GetClassID(w), 4) << "words keep their class ids";
  m_lexicon.DeleteEntry(w);
  // Deleting the word takes it out of the count of class 4 and resets its table entry to 0.
  EXPECT_EQ(m_lexicon.GetWordCount(4), 0);
  EXPECT_EQ(m_lexicon.GetClassID(w), 0);
  EXPECT_EQ(WarningCode([&] { m_lexicon.DeleteEntry(w); }), LEX_ID_INVALID);
}

// A changed word moves from the pool to a separate copy, and its id then leads to that copy. The
// serialized image taken before the change proves that the pool's version was not written to.
TEST_F(UserLexiconTest, PoolWordsAreCopiedBeforeTheyChange) {
  const uint16_t a = Add("alpha"), b = Add("beta");
  Reload();
  const CQxLexiconWord* pooled = m_lexicon.GetIDManager().GetItem(a);
  ASSERT_TRUE(m_lexicon.GetWordPool().IsPoolWord(pooled));
  const std::string pooled_image = StreamBytes(*pooled);
  EXPECT_EQ(m_lexicon.ChangePhoneticTranscription(a, 0, Seq({9, 9})), LEX_OK);
  const CQxLexiconWord* copy = m_lexicon.GetIDManager().GetItem(a);
  EXPECT_FALSE(m_lexicon.GetWordPool().IsPoolWord(copy));
  EXPECT_EQ(StreamBytes(*pooled), pooled_image) << "the pool block stays untouched";
  CQxPhonemeSequence seq;
  m_lexicon.GetPhoneticTranscription(seq, a, 0);
  EXPECT_TRUE(seq == Seq({9, 9}));
  m_lexicon.DeleteEntry(a);  // frees the copy
  m_lexicon.DeleteEntry(b);  // a pool word: its id goes, the block stays
  // Both ids are free again, whether the word was a separate copy or lay in the pool.
  EXPECT_EQ(m_lexicon.GetNumberFreeIDs(), 64240u);
}

// The four words are reloaded into a pool and their transcriptions swapped out; a lookup by id
// must bring them back unchanged.
TEST_F(UserLexiconTest, SwappingKeepsEveryTranscription) {
  for (const char* s : {"aa", "bb", "cc"}) Add(s);
  uint16_t id = 0;
  m_lexicon.AddEntry(id, "dd", ListOf({{7, 8, 9}, {10}}), 0);
  Reload();
  // A copy made before the swap serves as the reference for the comparison below.
  CQxLexiconWord before = *m_lexicon.GetIDManager().GetItem(id);
  m_lexicon.UnlockVariants();
  EXPECT_EQ(m_lexicon.GetWordPool().InMemory(), 0u);
  CQxPhonemeSequenceList all;
  m_lexicon.GetAllPhoneticVariants(id, all);
  EXPECT_EQ(m_lexicon.GetWordPool().InMemory(), 1u) << "a lookup brings the transcriptions back";
  EXPECT_EQ(StreamBytes(*m_lexicon.GetIDManager().GetItem(id)), StreamBytes(before));
  ASSERT_EQ(all.Length(), 2u);
  EXPECT_TRUE(*all.Get(0) == Seq({7, 8, 9}));
}

// The inner block ends the life of the second lexicon, after which its swap file must be gone. The
// names are kept outside the block so that the file can still be looked for.
TEST_F(UserLexiconTest, SwapFilesAreUniqueAndGoWithTheLexicon) {
  CQxString first_name, second_name;
  {
    CQxUserLexicon second;
    first_name = m_lexicon.GetWordPool().GetSwapFileName();
    second_name = second.GetWordPool().GetSwapFileName();
    EXPECT_NE(first_name, second_name);
    // rfind with start position 0 can only match at the beginning, so a result of 0 means that the
    // name starts with the temporary directory.
    EXPECT_EQ(first_name.str().rfind(TheOS().GetTempDirectoryName().str(), 0), 0u) << first_name.str();
    EXPECT_TRUE(CQxFileSystemFile(CQxFileName(second_name)).IsOnDisk());
  }
  EXPECT_FALSE(CQxFileSystemFile(CQxFileName(second_name)).IsOnDisk());
}

// The source holds a classed word, a marked word and a named class, and equal saved bytes show
// that all of them reach the copy.
TEST_F(UserLexiconTest, AssignmentCopiesEverythingIntoAFreshPool) {
  Add("zeta", 6);
  const uint16_t marked = Add("eta");
  m_lexicon.MarkForDeletion(marked);
  m_lexicon.AddWordClassEntry(6, "Greek", 1);
  Reload();
  m_lexicon.UnlockVariants();  // the source's transcriptions are swapped out
  CQxUserLexicon copy;
  copy = m_lexicon;
  std::stringstream a, b;
  ASSERT_EQ(m_lexicon.Save(a), LEX_OK);
  ASSERT_EQ(copy.Save(b), LEX_OK);
  EXPECT_EQ(a.str(), b.str());
  EXPECT_TRUE(copy.GetWordPool().IsPoolWord(copy.GetIDManager().GetItem(marked)));
  // Self-assignment must keep the words; a version that cleared the target first would lose its
  // own source.
  copy = copy;
  EXPECT_EQ(copy.GetNumberWords(), 1u);
  CQxUserLexicon constructed(copy);
  EXPECT_EQ(constructed.GetDeletionIndex().Length(), 1u);
}

// Attached data and word flags follow each other: attaching overwrites the words' flags from the
// items, and later SetFlags calls write back to the items.
TEST_F(UserLexiconTest, TextFormatItemsFollowTheFlags) {
  const uint16_t a = Add("alpha"), b = Add("beta");
  m_lexicon.SetFlags(b, 1u << 19);
  CQxTextFormatData data;
  CQxTextFormatItemList items;
  items.Append(CQxTextFormatItem("alpha", 1u << 20));
  // No word has this spelling, so attaching skips the item, but it stays in the list as the second
  // of the three items counted below.
  items.Append(CQxTextFormatItem("unknown", 1u << 21));
  data.SetFormatItemList(items);
  m_lexicon.AttachTextFormattor(&data);
  EXPECT_EQ(m_lexicon.GetFlags(a), 1u << 20) << "items give their words' flags";
  EXPECT_EQ(m_lexicon.GetFlags(b), 0u) << "words without an item lose theirs";

  m_lexicon.SetFlags(a, 1u << 23);
  m_lexicon.SetFlags(b, 1u << 24);
  // The reference is taken once and read after further SetFlags calls, so it shows the current
  // list each time.
  const CQxTextFormatItemList& now = data.GetFormatItemList();
  ASSERT_EQ(now.Length(), 3u);
  EXPECT_EQ(now.Get(0).GetFlags(), 1u << 23);
  EXPECT_EQ(now.Get(2).GetSpelling().str(), "beta");
  EXPECT_EQ(now.Get(2).GetFlags(), 1u << 24);
  // Bit 22 goes from clear to set, which keeps the change out of the items. The word keeps 1 << 22
  // of the value and not bit 0.
  m_lexicon.SetFlags(a, (1u << 22) | 1);
  EXPECT_EQ(now.Get(0).GetFlags(), 1u << 23) << "a change of bit 22 leaves the items alone";
  EXPECT_EQ(m_lexicon.GetFlags(a), 1u << 22);
  m_lexicon.AttachTextFormattor(nullptr);
  m_lexicon.SetFlags(b, 1u << 25);
  EXPECT_EQ(now.Get(2).GetFlags(), 1u << 24) << "detached data is not touched";
}

// Every byte of the caller's header is 0xAB, so any field taken over by UpdateHeader shows up.
// Only bytes 20-23 and 40-54 arrive; the magic, format and counts come from the lexicon itself.
TEST_F(UserLexiconTest, HeaderFieldsForCallers) {
  Add("w");
  CQxUserLexicon::Header header;
  for (unsigned char& byte : header.bytes) byte = 0xAB;
  m_lexicon.UpdateHeader(header);
  const CQxUserLexicon::Header got = m_lexicon.GetHeader();
  EXPECT_EQ(got.Get(0), CQxUserLexicon::Header::kMagic);
  EXPECT_EQ(got.Get(4), 1u);
  EXPECT_EQ(got.Get(8), 1u);
  EXPECT_EQ(got.Get(20), 0xABABABABu);
  EXPECT_EQ(got.bytes[54], 0xAB);
  EXPECT_EQ(got.bytes[55], 0) << "the caller text stays NUL-terminated";
  EXPECT_EQ(got.bytes[56], 0);
  EXPECT_EQ(got.Get(16), 0u);
}

}  // namespace
