// Sound files: only 16-bit mono PCM at 16 kHz passes the format check, and a file to recognise is
// placed in the user's folder below the store's data root (a copy, unless it already lies there).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "clients/clientel.h"
#include "recognition/store/persistent_data_root.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

// A WAVE file of PCM samples (silence) in the given shape.
std::string Wave(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t data_bytes) {
  std::ostringstream out;
  auto u16 = [&](uint16_t v) { QxWriteU16(out, v); };
  auto u32 = [&](uint32_t v) { QxWriteU32(out, v); };
  out << "RIFF";
  // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk with its
  // header and 8 for the data chunk's header make 36, plus the samples.
  u32(36 + data_bytes);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  // Bytes per second, then bytes per sample frame: mono at 16000 Hz with 16 bits gives 32000 and
  // 2, so 3200 data bytes last a tenth of a second.
  u32(rate * channels * bits / 8);
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(bits);
  out << "data";
  u32(data_bytes);
  out << std::string(data_bytes, '\0');
  return out.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read at once. Binary mode keeps line-feed bytes in the audio from being expanded.
void Write(const CQxString& path, const std::string& bytes) {
  std::ofstream(path.str(), std::ios::binary) << bytes;
}

TEST(SoundFileTest, OnlyWhatRecognitionTakesPassesTheCheck) {
  QxScratchFolder scratch("csf");
  ASSERT_FALSE(scratch.Folder().IsEmpty());
  // The stereo, 8 kHz and 8 bit rows each change one property of the accepted first row, so a
  // refusal can be traced to that property alone.
  const struct {
    const char* name;
    std::string bytes;
    unsigned long want;
  } kRows[] = {
      {"mono 16 kHz 16 bit", Wave(1, 16000, 16, 3200), 0},
      {"stereo", Wave(2, 16000, 16, 3200), QXSOUNDFILE_ERROR_FORMAT},
      {"8 kHz", Wave(1, 8000, 16, 3200), QXSOUNDFILE_ERROR_FORMAT},
      {"8 bit", Wave(1, 16000, 8, 3200), QXSOUNDFILE_ERROR_FORMAT},
      {"not a WAVE file", "plain text, not audio", QXSOUNDFILE_ERROR_FORMAT},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    const CQxString path = scratch.Path(std::string(row.name) + ".wav");
    Write(path, row.bytes);
    EXPECT_EQ(QxCheckSoundFile(CQxSoundFile(path)), row.want);
  }
  // A file that cannot be opened has to give a different error from one that opens but holds the
  // wrong format.
  EXPECT_EQ(QxCheckSoundFile(CQxSoundFile(scratch.Path("missing.wav"))), QXSOUNDFILE_ERROR_OPEN);
  EXPECT_EQ(QxCheckSoundFile(CQxSoundFile(scratch.Folder())), QXSOUNDFILE_ERROR_OPEN) << "a folder is no file";
}

// Placement reads the data root from the registry, so this test needs the registry fixture, which
// the plain format check does without.
class SoundFilePlacementTest : public QxRegistryRootTest {
 protected:
  SoundFilePlacementTest() : QxRegistryRootTest("clientel-place") {}
};

TEST_F(SoundFilePlacementTest, FilesAreCopiedIntoTheUsersFolder) {
  QxScratchFolder scratch("cpl");
  ASSERT_FALSE(scratch.Folder().IsEmpty());
  // The root ends in a backslash because the expected folder below is formed by appending to it
  // directly.
  const CQxString root = scratch.Path("data\\");
  {
    // The inner block ends the key objects before placement looks the setting up.
    CQxRegistryKey machine(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), store;
    ASSERT_TRUE(machine.OpenSubKey(kQxPersistentDataServerKey, store, 1));
    ASSERT_TRUE(store.SetValue(kQxDataRootValue, root));
  }
  const std::string wave = Wave(1, 16000, 16, 640);
  Write(scratch.Path("take1.wav"), wave);

  std::string placed;
  ASSERT_TRUE(QxPlaceSoundFile("Anna", scratch.Path("take1.wav").str(), &placed));
  const std::string folder = root.str() + "SOUND\\Anna\\";
  EXPECT_EQ(placed, folder + "take1.wav");
  std::string copied;
  ASSERT_TRUE(QxReadWholeFile(CQxString(placed), &copied));
  EXPECT_EQ(copied, wave);

  // The output starts with a wrong value, so a call that reports success without filling it in is
  // caught. The source is the path placed before, and getting the same path back shows that no
  // second name was made up.
  std::string again = "poison";
  ASSERT_TRUE(QxPlaceSoundFile("Anna", placed, &again)) << "a file already in the folder stays where it is";
  EXPECT_EQ(again, placed);

  EXPECT_FALSE(QxPlaceSoundFile("Anna", scratch.Path("missing.wav").str(), &placed));
}

}  // namespace
