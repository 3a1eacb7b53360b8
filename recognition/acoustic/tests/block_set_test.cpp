// Block sets: which block is picked for what, which blocks a train set gets, base names, invalid
// blocks, and the stored form with its directory check.
#include <gtest/gtest.h>

#include <sstream>

#include "recognition/acoustic/block_set.h"
#include "recognition/acoustic/simple_block_set.h"
#include "recognition/acoustic/testing/acoustic_fixture.h"

namespace {

// Fills a block set with blocks in chosen states and checks how it selects, moves, names, removes
// and stores them. Add creates a block through the set and then calls Trained and Adapted on it,
// so a state is made the way a caller would make it. The order of the Add calls matters, because
// the selections go by position. Blocks stay with the set until they are removed, moved to a train
// set or destroyed as invalid. The recording behind them is shared by all and must outlive them.
class BlockSetTest : public AcousticFolderTest {
 protected:
  void SetUp() override {
    AcousticFolderTest::SetUp();
    m_set.Init(CQxFileName(m_folder));
  }
  // Adds a block of that user and language in the state named: "rec" (new), "adapt" (symbols),
  // "trained" (symbols, trained), "done" (symbols, adapted and trained).
  CQxAcBlock* Add(const char* user, const char* language, const char* state) {
    const CQxSymSequenceList symbols = Symbols({1, 2});
    // The symbols alone decide whether a block waits for recognition: "rec" passes none, the other
    // states do.
    const bool with_symbols = std::string(state) != "rec";
    CQxAcBlock* block = m_set.AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), user, Selection(language),
                                       with_symbols ? &symbols : nullptr, 0);
    // "done" takes both this step and the next, so it ends up ready for neither adaptation nor
    // training.
    if (std::string(state) == "trained" || std::string(state) == "done") block->Trained();
    if (std::string(state) == "done") block->Adapted();
    return block;
  }
  CQxBlockSet m_set;
};

TEST_F(BlockSetTest, AdaptationTakesTheEarliestRecognitionTheLatest) {
  // Three blocks wait for recognition and two for adaptation, with the users mixed, so that the
  // first and the last match differ.
  CQxAcBlock* rec_anna1 = Add("Anna", "English", "rec");
  CQxAcBlock* adapt_anna1 = Add("Anna", "English", "adapt");
  CQxAcBlock* rec_bob = Add("Bob", "German", "rec");
  Add("Anna", "English", "adapt");
  CQxAcBlock* rec_anna2 = Add("Anna", "English", "rec");
  Add("Bob", "German", "done");
  const struct {
    const char* name;
    const char* user;
    const char* language;
    CQxAcBlock* adaptation;
    CQxAcBlock* recognition;
    unsigned long to_recognize;
  } kCases[] = {
      {"Anna's", "Anna", "English", adapt_anna1, rec_anna2, 2},
      {"any user and language", "", "", adapt_anna1, rec_anna2, 3},
      {"any user in German", "", "German", nullptr, rec_bob, 1},
      {"case counts", "anna", "English", nullptr, nullptr, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // In this form an empty user or language matches everything, while a name that is given has to
    // match in case too.
    EXPECT_EQ(m_set.GetAdaptationBlock(c.user, c.language), c.adaptation);
    EXPECT_EQ(m_set.GetRecognitionBlock(CQxString(c.user), CQxString(c.language)), c.recognition);
    EXPECT_EQ(m_set.NumOfBlocksToRecognize(c.user, c.language), c.to_recognize);
  }
  EXPECT_EQ(m_set.GetRecognitionBlock("Anna", Selection("English")), rec_anna2);
  EXPECT_EQ(m_set.GetRecognitionBlock("", Selection("English")), nullptr) << "the selection form matches exactly";
  EXPECT_EQ(m_set.GetRecognitionBlock("Anna", Selection("English", "Other")), nullptr);
  // Removing takes the block out without deleting it: the pointer is still good for the second
  // call, which finds nothing, and the test has to delete it.
  EXPECT_EQ(m_set.RemoveBlock(rec_anna1), 1u);
  EXPECT_EQ(m_set.RemoveBlock(rec_anna1), 0u);
  delete rec_anna1;
}

TEST_F(BlockSetTest, TrainSetGetsTheReadyBlocksOfExactlyThatUser) {
  CQxAcBlock* first = Add("Anna", "English", "adapt");
  // This block and the next two each miss one condition: already trained, no symbols, another
  // language.
  Add("Anna", "English", "trained");
  Add("Anna", "English", "rec");
  Add("Anna", "German", "adapt");
  CQxAcBlock* second = Add("Anna", "English", "adapt");
  second->Adapted();  // adapted blocks still train
  EXPECT_EQ(m_set.SizeOfTrainSet("Anna", "English"), 2u);
  // Two ready blocks of 1000 ms each.
  EXPECT_EQ(m_set.GetNewTrainingTime("Anna", "English"), 2000u);
  // Unlike in the adaptation query, empty names are not wildcards here.
  EXPECT_EQ(m_set.SizeOfTrainSet("", ""), 0u) << "no block has an empty user and language";
  EXPECT_EQ(m_set.GetNewTrainingTime("", ""), 0u);

  CQxTrainSet train_set("Anna", "English");
  m_set.CreateTrainSet("", "", &train_set);
  EXPECT_EQ(train_set.GetNrOfBlocks(), 0u);
  // The blocks move rather than being copied: the set shrinks from five to three, and the train
  // set holds the same pointers in their old order.
  m_set.CreateTrainSet("Anna", "English", &train_set);
  ASSERT_EQ(train_set.GetNrOfBlocks(), 2u);
  EXPECT_EQ(train_set.GetPtrOfBlock(0), first);
  EXPECT_EQ(train_set.GetPtrOfBlock(1), second);
  EXPECT_EQ(m_set.GetNrOfBlocks(), 3u) << "the trained, the new and the German block stay";
  EXPECT_EQ(m_set.SizeOfTrainSet("Anna", "English"), 0u);
}

TEST_F(BlockSetTest, BaseNamesSkipWhatIsTaken) {
  CQxFileName name;
  m_set.GenerateFileName(&name);
  EXPECT_EQ(name, CQxFileName(Path("A0")));
  // The counter already points behind the name just given out.
  EXPECT_EQ(m_set.GetCounter(), 1u);
  // A1 is on disk though no block of the set has it; A2 belongs to a block of the set.
  ASSERT_NE(QxWriteFileAtomically(Path("A1.inf"), "x"), 0u);
  CQxBlockSet other(CQxFileName(m_folder), 2);
  m_set.AddBlock(NewBlock("A2", "Anna", "English"));
  // Without its file on disk, A2 can be recognised as taken only through the block in the set.
  CQxFileSystemFile(CQxFileName(Path("A2.inf"))).DeleteFromDisk();
  m_set.GenerateFileName(&name);
  EXPECT_EQ(name, CQxFileName(Path("A3")));

  const struct {
    unsigned long counter;
    // The letter changes with every million: 999999 is still A999999, 1000000 is B0. Z0 is the
    // last name before the numbering starts again at A0.
    const char* name;
  } kCounters[] = {{999999, "A999999"}, {1000000, "B0"}, {25000000, "Z0"}, {25000001, "A0"}};
  for (const auto& c : kCounters) {
    SCOPED_TRACE(c.name);
    CQxBlockSet set(CQxFileName(m_folder), c.counter);
    set.GenerateFileName(&name);
    EXPECT_EQ(name, CQxFileName(Path(c.name)));
  }
}

TEST_F(BlockSetTest, InvalidBlocksGoWithTheirFiles) {
  CQxAcBlock* kept = Add("Anna", "English", "adapt");
  CQxAcBlock* broken = Add("Anna", "English", "adapt");
  CQxFileName rss, inf;
  // Both names are fetched now, since the block no longer exists after DestroyInvalidBlocks.
  broken->GetSymSeqFileName(&rss);
  broken->GetUserInfoFileName(&inf);
  // The block has symbols and is ready for training, so losing the symbols file makes it invalid.
  CQxFileSystemFile(rss).DeleteFromDisk();
  m_set.DestroyInvalidBlocks();
  ASSERT_EQ(m_set.GetNrOfBlocks(), 1u);
  EXPECT_EQ(m_set.GetBlock(0), kept);
  EXPECT_FALSE(OnDisk(inf));
  EXPECT_TRUE(OnDisk(m_sound));
}

TEST_F(BlockSetTest, StoredFormRoundTripsAndStaysInItsDirectory) {
  Add("Anna", "English", "rec");
  Add("Bob", "German", "done");
  std::stringstream stream;
  stream << m_set;
  CQxBlockSet back;
  back.Init(CQxFileName(m_folder));
  stream >> back;
  ASSERT_FALSE(stream.fail());
  // The counter is stored too, so a set that was read continues with new names.
  EXPECT_EQ(back.GetCounter(), 2u);
  ASSERT_EQ(back.GetNrOfBlocks(), 2u);
  EXPECT_EQ(back.GetBlock(1)->UserName(), CQxString("Bob"));
  // Bob's block was stored as trained, and that flag has to come back with it.
  EXPECT_EQ(back.GetBlock(1)->ReadyForTraining(), 0u);
  EXPECT_EQ(back.GetRecognitionBlock("Anna", Selection("English")), back.GetBlock(0));

  CQxBlockSet elsewhere;
  // The bytes are the same as before; only the directory of the receiving set differs.
  elsewhere.Init(CQxFileName("C:\\elsewhere\\"));
  std::istringstream again(stream.str());
  again >> elsewhere;
  EXPECT_TRUE(again.fail()) << "blocks of another directory are refused";
  EXPECT_EQ(elsewhere.GetNrOfBlocks(), 0u);

  const std::string bytes = stream.str();
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    CQxBlockSet partial_set;
    partial_set.Init(CQxFileName(m_folder));
    std::istringstream partial(bytes.substr(0, cut));
    partial >> partial_set;
    ASSERT_TRUE(partial.fail()) << "cut at " << cut;
    // Every prefix lacks at least the end of the second block, so no more than the first may be in
    // the set.
    ASSERT_LE(partial_set.GetNrOfBlocks(), 1u);
  }
  CQxSimpleBlockSet simple;
  // A count in the billions with nothing behind it: the reader has to fail and not go by the
  // number. The length is passed explicitly.
  std::istringstream huge(std::string("\xff\xff\xff\x7f", 4));
  huge >> simple;
  EXPECT_TRUE(huge.fail()) << "a count the stream cannot hold";
}

TEST_F(BlockSetTest, SymbolCountsFollowTheFallBackChain) {
  const char* const names[] = {"si", "AA", "AE"};
  CQxPhonemeInventory phonemes(names, 3);
  CQxRecSymInventory inventory(&phonemes);
  inventory.AppendSymbol(2, 1, 3);  // AA between si and AE falls back to AA
  // The new symbol was appended at the end, so its number is the last one.
  const unsigned long aa = 1, aa_in_context = inventory.GetNumOfRecSyms() - 1;
  ASSERT_EQ(inventory.GetSymbol(aa_in_context).GetFallBackID(), aa);
  // 999 lies outside the inventory and must not reach the counters, which have one entry per
  // symbol.
  const CQxSymSequenceList symbols = Symbols({aa_in_context, aa, 0, 999});
  m_set.AddBlock(NewBlock("F1", "Anna", "English", &symbols));
  m_set.AddBlock(NewBlock("F2", "Bob", "English", &symbols));
  std::vector<long> counters(inventory.GetNumOfRecSyms(), 0);
  EXPECT_EQ(m_set.WhatAboutNextTrainingSuccess("Anna", "English", &inventory, counters.data()), 1u);
  // One count comes from the context symbol and one from AA itself. Bob's block holds the same
  // symbols and would make it 4.
  EXPECT_EQ(counters[aa], 2) << "the context symbol counts for its fall-back";
  EXPECT_EQ(counters[0], 1);
  EXPECT_EQ(counters[aa_in_context], 0);
}

}  // namespace
