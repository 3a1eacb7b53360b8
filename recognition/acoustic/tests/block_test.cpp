// Blocks: what a new block writes, which files it deletes and which it never touches, readiness and
// validity, and the stored record in every version.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "recognition/acoustic/ac_block.h"
#include "recognition/acoustic/testing/acoustic_fixture.h"

namespace {

// Follows single blocks through their life: creation from a sound, the files written beside it,
// the flags that decide what the block is ready for, and deletion. The fixture supplies a folder
// with a recording, and the tests compare what the block reports with what lies on disk. One
// distinction runs through them: a block deletes its own files, including a copied sound, but
// leaves a source it only refers to. The record tests at the end need no folder; they build byte
// streams by hand and read them.
class BlockTest : public AcousticFolderTest {
 protected:
  CQxFileName Named(const CQxBlockBase& block, void (CQxBlockBase::*get)(CQxFileName*) const) {
    // The getters fill a name through a pointer. Taking the getter as an argument lets one helper
    // return the result of whichever is asked for.
    CQxFileName name;
    (block.*get)(&name);
    return name;
  }
};

TEST_F(BlockTest, NewBlockWritesItsFilesAndDeletesOnlyThose) {
  const CQxSymSequenceList symbols = Symbols({3, 1, 4});
  std::unique_ptr<CQxAcBlock> block(NewBlock("A0", "Anna", "English", &symbols));
  EXPECT_EQ(block->TimeLength(), 1000u);
  EXPECT_EQ(Named(*block, &CQxBlockBase::GetSoundFileName), CQxFileName(m_sound)) << "no copy: the source itself";
  std::ostringstream user;
  // The expected bytes come from streaming the name, so the file must hold exactly that string and
  // nothing more.
  user << CQxString("Anna");
  EXPECT_EQ(ReadFile(Path("A0.inf")), user.str());
  CQxSymSequenceList back;
  ASSERT_EQ(block->GetSymSequence(&back), 1u);
  EXPECT_TRUE(back == symbols);
  EXPECT_EQ(block->ReadyForRecognition(), 0u);
  EXPECT_EQ(block->ReadyForTraining(), 1u);
  // The block did not write this file itself, yet deletion has to take it along because it carries
  // the base name.
  ASSERT_NE(QxWriteFileAtomically(Path("A0.pth"), "path"), 0u);

  block->DeleteAllFiles();
  for (const char* gone : {"A0.inf", "A0.rss", "A0.pth"}) {
    SCOPED_TRACE(gone);
    EXPECT_FALSE(OnDisk(Path(gone)));
  }
  EXPECT_TRUE(OnDisk(m_sound)) << "the sound named at construction is never deleted";
  // The sum is 0 only if all three answers are 0.
  EXPECT_EQ(block->ReadyForRecognition() + block->ReadyForAdaptation() + block->ReadyForTraining(), 0u);
  // The name is filled beforehand, because an emptied one would otherwise look the same as one
  // left alone.
  CQxFileName untouched("C:\\poison.txt");
  block->GetUserInfoFileName(&untouched);
  EXPECT_EQ(untouched, CQxFileName("C:\\poison.txt")) << "a block without source has no user-info file";
}

TEST_F(BlockTest, CopiedSectionsBecomeTheBlocksOwnSound) {
  CQxSoundFileInfo info;
  CQxSoundfileSectionList sections;
  sections.Insert(CQxSoundfileSection(100, 300), -1);
  sections.Insert(CQxSoundfileSection(500, 5000), -1);  // cut to the file's 1000 ms
  info.SetSoundfileSectionList(sections);
  CQxAcBlock block(CQxFileName(Path("B7")), CQxFileName(m_sound), info, "Anna", Selection("English"), nullptr, 1);
  const CQxFileName copy = Named(block, &CQxBlockBase::GetSoundFileName);
  EXPECT_EQ(copy, CQxFileName(Path("B7.wav")));
  // 200 ms from the first section and 500 ms from the second, which ends at 1000 instead of 5000.
  EXPECT_EQ(block.TimeLength(), 700u);
  EXPECT_EQ(block.ReadyForRecognition(), 1u);
  block.DeleteAllFiles();
  EXPECT_FALSE(OnDisk(copy)) << "the own copy goes with the block";
  EXPECT_TRUE(OnDisk(m_sound));
}

TEST_F(BlockTest, SourcesThatGiveNoBlock) {
  // A well-formed wave file with no samples, in contrast to the next one, which is no wave file at
  // all.
  WriteWave(Path("empty.wav"), 0);
  ASSERT_NE(QxWriteFileAtomically(Path("noise.wav"), "not a wave"), 0u);
  const struct {
    const char* name;
    const char* sound;
    unsigned long kind, copy;
  } kCases[] = {
      {"no audio", "empty.wav", 0, 0},
      {"unreadable", "noise.wav", 0, 0},
      {"missing", "absent.wav", 1, 0},
      {"feature file", "speech.wav", QX_SOUNDFILE_FEATURE_CACHE, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxSoundFileInfo info;
    info.SetType(c.kind);
    try {
      CQxAcBlock block(CQxFileName(Path("C1")), CQxFileName(Path(c.sound)), info, "Anna", Selection("English"),
                       nullptr, c.copy);
      ADD_FAILURE() << "a block was made";
    } catch (const CQxWarningException& e) {
      EXPECT_EQ(e.GetErrorCode(), kQxAcBlockNotCreated);
    }
    // A failed construction must not leave a user-info file behind under the base name.
    EXPECT_FALSE(OnDisk(Path("C1.inf")));
  }
}

TEST_F(BlockTest, ReadinessFollowsTheFlags) {
  const CQxSymSequenceList symbols = Symbols({2});
  std::unique_ptr<CQxAcBlock> block(NewBlock("D1", "Anna", "English"));
  struct State {
    unsigned long recognition, adaptation, training;
  };
  // Takes the block by reference, so each call sees the flags as the preceding step left them.
  auto expect = [&](const char* step, State want) {
    SCOPED_TRACE(step);
    EXPECT_EQ(block->ReadyForRecognition(), want.recognition);
    EXPECT_EQ(block->ReadyForAdaptation(), want.adaptation);
    EXPECT_EQ(block->ReadyForTraining(), want.training);
  };
  expect("new", {1, 0, 0});
  // Symbols move the block from recognition to adaptation and training at once; the two are then
  // ended separately.
  block->SetRecSymSeqList(symbols);
  expect("with symbols", {0, 1, 1});
  // Adaptation ends here but training stays open, so the order of the two steps is free as far as
  // training is concerned.
  block->Adapted();
  expect("adapted", {0, 0, 1});
  block->Trained();
  expect("trained", {0, 0, 0});
  ASSERT_NE(QxWriteFileAtomically(Path("D1.pth"), "path"), 0u);
  // Going back to recognition drops the symbols and the path made from them, on disk as well.
  block->EnableRecognition();
  expect("enabled again", {1, 0, 0});
  EXPECT_FALSE(OnDisk(Path("D1.rss")));
  EXPECT_FALSE(OnDisk(Path("D1.pth")));
}

TEST_F(BlockTest, ValidityNeedsTheFilesOnDisk) {
  const CQxSymSequenceList symbols = Symbols({2});
  const struct {
    const char* name;
    const char* remove;
    bool symbols;
    unsigned long valid;
  } kCases[] = {
      {"all there", nullptr, true, 1},
      {"no user info", "E1.inf", false, 0},
      {"ready for training without symbols file", "E1.rss", true, 0},
      {"recognition needs no symbols file", "E1.rss", false, 1},
      {"no sound", "speech.wav", false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // One case deletes the recording, so it is written anew before each block is made.
    WriteWave(m_sound, 1000);
    std::unique_ptr<CQxAcBlock> block(NewBlock("E1", "Anna", "English", c.symbols ? &symbols : nullptr));
    if (c.remove != nullptr) CQxFileSystemFile(CQxFileName(Path(c.remove))).DeleteFromDisk();
    EXPECT_EQ(block->IsValid(), c.valid);
    // Every case uses the base name E1; files left over from one would make the next look valid.
    block->DeleteAllFiles();
  }
  EXPECT_EQ(CQxAcBlock().IsValid(), 0u) << "an empty block";
}

// A record by hand: the header (when version is given), the fields in the order of that version.
std::string Record(int version, uint32_t own_copy) {
  std::ostringstream out;
  // A negative version means no header at all, which is not the same as a header with version 0.
  if (version >= 0) out << CQxVersionHeader(static_cast<uint32_t>(version), "CQxBlockBase");
  QxWriteU32(out, 1);
  QxWriteU32(out, 10);
  QxWriteU32(out, 20);
  out << CQxString("Anna") << CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic")
      << CQxFileName("C:\\data\\A5");
  // From version 2 on the sound's name stands here, before the flags; older records have it after
  // them.
  if (version >= 2) out << CQxFileName("C:\\in\\s.wav");
  // This value exists in version 2 only. The reader has to consume it, or the flags after it would
  // be read from the wrong place.
  if (version == 2) QxWriteU32(out, 77);
  for (uint32_t flag : {0u, 1u, 1u, 0u}) QxWriteU32(out, flag);  // trained, with symbols
  QxWriteU32(out, own_copy);
  // Version 1 has the name even with an own copy, the older forms only without one.
  if (version == 1 || (version <= 0 && own_copy == 0)) out << CQxFileName("C:\\in\\s.wav");
  if (version >= 2) QxWriteU32(out, 1234);
  return out.str();
}

TEST(BlockRecordTest, EveryVersionReads) {
  const struct {
    const char* name;
    int version;
    uint32_t own_copy;
    const char* sound;
    unsigned long time_ms;
  } kCases[] = {
      {"old, no header", -1, 0, "C:\\in\\s.wav", 0},
      {"version 0, own copy: sound under the base name", 0, 1, "C:\\data\\A5", 0},
      {"version 1", 1, 1, "C:\\data\\A5.wav", 0},
      {"version 2 drops a value", 2, 0, "C:\\in\\s.wav", 1234},
      {"version 3", 3, 0, "C:\\in\\s.wav", 1234},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(Record(c.version, c.own_copy));
    CQxAcBlock block;
    in >> block;
    ASSERT_FALSE(in.fail());
    // A field that was skipped would leave bytes over, even if the values checked below happened
    // to be right.
    EXPECT_EQ(in.peek(), EOF) << "the whole record is read";
    EXPECT_EQ(block.UserName(), CQxString("Anna"));
    EXPECT_EQ(block.Language(), CQxString("English"));
    EXPECT_EQ(block.GetBaseFile(), CQxFileName("C:\\data\\A5"));
    EXPECT_EQ(block.ReadyForAdaptation(), 1u) << "has symbols, not adapted";
    EXPECT_EQ(block.ReadyForTraining(), 0u) << "trained";
    // The length is stored from version 2 on; for older records it reads as 0.
    EXPECT_EQ(block.TimeLength(), c.time_ms);
    CQxFileName sound;
    block.GetSoundFileName(&sound);
    EXPECT_EQ(sound.GetOSString(), CQxString(c.sound));
  }
}

TEST(BlockRecordTest, WritesVersion3AndRefusesWhatItCannotRead) {
  std::istringstream in(Record(3, 0));
  CQxAcBlock block;
  in >> block;
  std::ostringstream out;
  out << &block;
  // Equal bytes mean that no field was lost or reordered between reading and writing.
  EXPECT_EQ(out.str(), Record(3, 0)) << "what is read writes back the same";

  for (std::size_t cut = 0; cut < out.str().size(); ++cut) {
    std::istringstream partial(out.str().substr(0, cut));
    // Starts as a non-null value, so the null expected after a failed read must have been set by
    // the operator.
    CQxAcBlock* read = reinterpret_cast<CQxAcBlock*>(0x1);
    partial >> read;
    ASSERT_TRUE(partial.fail()) << "cut at " << cut;
    ASSERT_EQ(read, nullptr) << "cut at " << cut;
  }
  // The record behind each header is complete, so only the header can be the reason for the
  // refusal. Version 4 is one above the version that is written.
  const QxRefusedHeader kRefused[] = {
      {"another record", CQxVersionHeader(3, "CQxTrainSet"), "Wrong filetype"},
      {"a later version", CQxVersionHeader(4, "CQxBlockBase"), "Unknown file version"},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(QxReadRefusedRecord<CQxAcBlock>(c.header, Record(-1, 0), c.why));
  }
}

}  // namespace
