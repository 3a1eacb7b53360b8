// Writing and editing sound files: creation, position codes, overwrite and insert, truncating and
// deleting stretches, reopening after Close, and what a reader then finds on disk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audiary.h"
#include "platform/basalk.h"

namespace {

// ms milliseconds of audio whose samples all hold value.
CQxAudioData Block(unsigned long ms, int16_t value) {
  CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
  std::string bytes;
  // 16 kHz means 16 samples per ms, each stored low byte first, so a 10 ms block has 160 samples
  // or 320 bytes.
  for (unsigned long i = 0; i < ms * 16; ++i) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
  }
  data.SetData(bytes.data(), static_cast<unsigned long>(bytes.size()));
  return data;
}

// The file's audio as one letter per 10 ms, from the value of each stretch's first sample ('a' = 1).
std::string Outline(const CQxString& path) {
  // Opens the path anew for reading, so the outline shows what is on disk even while a test still
  // holds its writing object.
  CQxTheSoundFile file(path, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  std::string outline;
  // The loop stops at the first read that delivers less than 10 ms, so a shorter tail would not
  // show up. The first byte is the low byte of the first sample: 3 becomes 'c'.
  CQxAudioData data;
  while (file.GetNextAudioData(&data, 10) != 0) outline += static_cast<char>('a' - 1 + data.GetData()[0]);
  return outline;
}

class SoundFileEditTest : public ::testing::Test {
 protected:
  void SetUp() override { m_path = QxGetTempFileName(""); ASSERT_FALSE(m_path.IsEmpty()); }
  void TearDown() override { CQxFileSystemFile(CQxFileName(m_path)).DeleteFromDisk(); }
  // A new file holding one 10 ms stretch per letter of outline.
  void Make(const std::string& outline) {
    // Without this, opening for writing would keep the audio of an earlier case, and a shorter
    // outline would replace only its front.
    CQxFileSystemFile(CQxFileName(m_path)).DeleteFromDisk();
    CQxTheSoundFile file(m_path, 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    // Each write leaves the position behind its block, so the current position code appends the
    // next letter.
    for (char c : outline) file.Write(Block(10, static_cast<int16_t>(c - 'a' + 1)), kQxSoundFilePosCurrent);
    file.Close();
  }
  CQxString m_path;
};

TEST_F(SoundFileEditTest, WritesLandWhereThePositionAndModeSay) {
  // Each case writes 20 ms into 40 ms of audio. Overwriting at 30 replaces "d" and extends the
  // file by 10 ms to 50; inserting at 10 moves "bcd" back to 30 and gives 60 ms.
  const struct {
    const char* name;
    QXAUDIO_WRITEMODE mode;
    unsigned long position;
    std::string want;
    unsigned long position_after_ms;
  } kCases[] = {
      {"overwrite inside", QXAUDIO_WRITEMODE_OVERWRITE, 10, "axxd", 30},
      {"overwrite across the end", QXAUDIO_WRITEMODE_OVERWRITE, 30, "abcxx", 50},
      {"insert inside", QXAUDIO_WRITEMODE_INSERT, 10, "axxbcd", 30},
      {"append at the end code", QXAUDIO_WRITEMODE_INSERT, kQxSoundFilePosEnd, "abcdxx", 60},
      {"overwrite from the start code", QXAUDIO_WRITEMODE_OVERWRITE, kQxSoundFilePosStart, "xxcd", 20},
      {"position beyond the end is the end", QXAUDIO_WRITEMODE_OVERWRITE, 9000, "abcdxx", 60},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Make("abcd");
    CQxTheSoundFile file(m_path, 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    file.SetWriteMode(c.mode);
    // 'x' - 'a' + 1 is 24, the sample value that Outline turns back into 'x'.
    ASSERT_EQ(file.Write(Block(20, 'x' - 'a' + 1), c.position), 1u);
    EXPECT_EQ(file.GetPosition(), c.position_after_ms);
    EXPECT_EQ(file.GetLengthMs(), c.want.size() * 10);
    EXPECT_EQ(Outline(m_path), c.want);  // complete on disk before Close
  }
}

TEST_F(SoundFileEditTest, CurrentPositionCodeContinuesAfterCloseAndReopen) {
  Make("ab");
  CQxTheSoundFile file(m_path, 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  // A newly opened file stands at the start, so without this step the first write would replace
  // "a".
  file.SetPosition(kQxSoundFilePosEnd);
  file.Write(Block(10, 3), kQxSoundFilePosCurrent);
  file.Close();
  // This write reopens the file and relies on the position of 30 ms having survived Close. Had it
  // gone back to 0, the block would replace "a" and the position would end at 10.
  file.Write(Block(10, 4), kQxSoundFilePosCurrent);
  EXPECT_EQ(file.GetPosition(), 40u);
  file.Close();
  EXPECT_EQ(Outline(m_path), "abcd");
}

TEST_F(SoundFileEditTest, TruncateCutsAudioAndPosition) {
  // The position stands at 30 before each cut: a cut at 20 pulls it back to 20, while cuts at 40
  // or 90 leave it alone.
  const struct { const char* name; unsigned long at; std::string want; unsigned long position; } kCases[] = {
      {"inside", 20, "ab", 20}, {"at the length", 40, "abcd", 30}, {"beyond the length", 90, "abcd", 30},
      {"at 0", 0, "", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Make("abcd");
    CQxTheSoundFile file(m_path, 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    file.SetPosition(30);
    EXPECT_EQ(file.Truncate(c.at), 1u);
    EXPECT_EQ(file.GetLengthMs(), c.want.size() * 10);
    EXPECT_EQ(file.GetPosition(), c.position);
    EXPECT_EQ(Outline(m_path), c.want);
    std::string bytes;
    ASSERT_TRUE(QxReadWholeFile(m_path, &bytes));
    // The plain header takes 44 bytes (12 for RIFF, 24 for the format chunk, 8 for the data
    // chunk's head) and each letter 320, so "ab" makes 684. The raw size shows that the cut audio
    // has left the disk, which a reader guided by the data size could not tell.
    EXPECT_EQ(bytes.size(), 44 + c.want.size() * 320);
  }
}

TEST_F(SoundFileEditTest, DeleteRemovesAStretchAndMovesThePosition) {
  // Removing 10 to 30 takes out 20 ms: a position of 40 moves to 20, one of 20 lies inside and
  // goes to 10, and 0 stays. An end of 900 is cut to 40, and a reversed stretch counts as empty.
  const struct {
    const char* name;
    unsigned long from, to, position;
    std::string want;
    unsigned long position_after;
  } kCases[] = {
      {"middle, position behind", 10, 30, 40, "ad", 20},
      {"middle, position inside", 10, 30, 20, "ad", 10},
      {"middle, position before", 10, 30, 0, "ad", 0},
      {"to beyond the end", 20, 900, 40, "ab", 20},
      {"empty stretch", 30, 30, 40, "abcd", 40},
      {"reversed stretch", 30, 10, 40, "abcd", 40},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Make("abcd");
    CQxTheSoundFile file(m_path, 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    file.SetPosition(c.position);
    EXPECT_EQ(file.DeleteFromFile(c.from, c.to), 1u);
    EXPECT_EQ(file.GetPosition(), c.position_after);
    EXPECT_EQ(Outline(m_path), c.want);
  }
}

TEST_F(SoundFileEditTest, ReadTakesAStretchWithoutMovingThePosition) {
  Make("abcd");
  CQxTheSoundFile file(m_path, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  // A position away from both the start and the stretches read below makes any move by Read
  // visible.
  file.SetPosition(10);
  CQxAudioData data;
  EXPECT_EQ(file.Read(20, 10, &data), 1u);
  EXPECT_EQ(data.GetLength(), 320u);
  EXPECT_EQ(data.GetData()[0], 3);
  // The stretch from 30 to 50 runs past the end at 40, so the result is 0 although the 10 ms that
  // exist are delivered.
  EXPECT_EQ(file.Read(30, 20, &data), 0u);  // only 10 ms there
  EXPECT_EQ(data.GetLength(), 320u);
  EXPECT_EQ(file.GetPosition(), 10u);
}

TEST_F(SoundFileEditTest, ReadingFilesRefuseEditsAndBlocksMustMatch) {
  Make("ab");
  CQxTheSoundFile reader(m_path, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  CQxTheSoundFile writer(m_path, 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  // The edits are stored as functions so that each one runs inside the try block below and its
  // exception is checked there.
  const struct { const char* name; std::function<void()> edit; unsigned long code; } kCases[] = {
      {"write to a reading file", [&] { reader.Write(Block(10, 1), kQxSoundFilePosEnd); }, QXSOUNDFILE_ERROR_NOT_SUPPORTED},
      {"truncate a reading file", [&] { reader.Truncate(0); }, QXSOUNDFILE_ERROR_NOT_SUPPORTED},
      {"delete from a reading file", [&] { reader.DeleteFromFile(0, 10); }, QXSOUNDFILE_ERROR_NOT_SUPPORTED},
      {"codec block", [&] { writer.Write(CQxAudioData(QXAUDIO_DATAFORMAT_CODEC, 24), kQxSoundFilePosEnd); },
       QXSOUNDFILE_ERROR_FORMAT},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      c.edit();
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), c.code);
    }
  }
  // No refused edit may have changed the audio.
  EXPECT_EQ(Outline(m_path), "ab");
}

TEST_F(SoundFileEditTest, AFileWithChunksBehindTheAudioIsRewrittenForWriting) {
  // fmt, data (20 ms), then a LIST chunk: the data cannot grow in place.
  std::string wave = "RIFF" + std::string(4, '\0') + "WAVE";
  // WAVE numbers are stored low byte first: 640 becomes the bytes 80 02 00 00 in hex.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // One channel of PCM at 16000 Hz, 32000 bytes per second, 2 bytes per sample frame, 16 bits. The
  // explicit lengths are needed because the literals contain zero bytes, at which a plain
  // conversion to std::string would stop.
  wave += "fmt " + u32(16) + std::string("\x01\x00\x01\x00", 4) + u32(16000) + u32(32000) +
          std::string("\x02\x00\x10\x00", 4);
  wave += "data" + u32(640) + std::string(Block(10, 1).GetData(), 320) + std::string(Block(10, 2).GetData(), 320);
  wave += "LIST" + u32(4) + "abcd";
  ASSERT_NE(QxWriteFileAtomically(m_path, wave), 0u);
  {
    // The inner scope destroys the writing object before the file is read back.
    CQxTheSoundFile file(m_path, 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    file.Write(Block(10, 3), kQxSoundFilePosEnd);
  }
  // The new block must follow the old audio directly, with nothing of the LIST chunk between them.
  EXPECT_EQ(Outline(m_path), "abc");
}

}  // namespace
