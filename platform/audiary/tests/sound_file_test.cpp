// The WAVE reader: chunk walking, format checks, sizes that lie, and reads by milliseconds.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "platform/audiary.h"
#include "platform/basalk.h"

namespace {

// Builds one chunk: id, size, body. The default for claimed stands for the true body size; any
// other value goes into the size field unchanged, so a test can make the size lie. An odd body
// gets a zero pad byte that the size does not count: "abc" takes 12 bytes with a size of 3.
std::string Chunk(const char* id, const std::string& body, uint32_t claimed = 0xFFFFFFFF) {
  std::ostringstream out;
  out.write(id, 4);
  QxWriteU32(out, claimed == 0xFFFFFFFF ? static_cast<uint32_t>(body.size()) : claimed);
  out << body;
  if (body.size() % 2) out.put('\0');
  return out.str();
}

// The 16 bytes of a plain format chunk. Byte rate and block size are derived from the arguments,
// so 16000 Hz mono at 16 bits gives 32000 and 2, and a case with an unsupported rate or width is
// still consistent in itself.
std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::ostringstream fixed;
  QxWriteU16(fixed, tag);
  QxWriteU16(fixed, channels);
  QxWriteU32(fixed, rate);
  QxWriteU32(fixed, rate * channels * bits / 8);
  QxWriteU16(fixed, static_cast<uint16_t>(channels * bits / 8));
  QxWriteU16(fixed, bits);
  return fixed.str();
}

// Samples rise by 3 from -500, and no value repeats within the 16000 used at most, so audio taken
// from a wrong offset does not compare equal.
std::string Samples(int count) {
  std::ostringstream out;
  for (int i = 0; i < count; ++i) QxWriteU16(out, static_cast<uint16_t>(i * 3 - 500));
  return out.str();
}

// The RIFF size stays 0 in these files, so the tests that open them also need a reader that does
// not depend on it. The length 4 keeps the zero bytes in the string.
std::string Wave(const std::string& chunks) {
  return "RIFF" + std::string("\0\0\0\0", 4) + "WAVE" + chunks;
}

class SoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override { m_path = QxGetTempFileName(""); ASSERT_FALSE(m_path.IsEmpty()); }
  void TearDown() override { CQxFileSystemFile(CQxFileName(m_path)).DeleteFromDisk(); }
  // A failed ASSERT here leaves only this helper; the failure is recorded, but the calling test
  // runs on.
  void Write(const std::string& bytes) { ASSERT_NE(QxWriteFileAtomically(m_path, bytes), 0u); }
  CQxString m_path;
};

TEST_F(SoundFileTest, ReadsSamplesByMillisecondsUpToTheEnd) {
  // 50 ms of audio behind an unknown chunk of odd size.
  Write(Wave(Chunk("fmt ", Format(1, 1, 16000, 16)) + Chunk("LIST", "abc") + Chunk("data", Samples(800))));
  CQxTheSoundFile file(m_path, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  EXPECT_EQ(file.GetLengthMs(), 50u);
  EXPECT_EQ(file.GetLengthBytes(), 1600u);
  EXPECT_EQ(file.GetDataFormat(), QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  CQxAudioData data;
  EXPECT_EQ(file.GetNextAudioData(&data, 30), 1u);
  EXPECT_EQ(data.GetLength(), 960u);
  EXPECT_EQ(std::string(data.GetData(), 4), Samples(2));
  EXPECT_EQ(file.GetNextAudioData(&data, 30), 0u);  // only 20 ms left: delivered, but short
  EXPECT_EQ(data.GetLength(), 640u);
  // The first read consumed 30 ms, or 960 bytes, so the rest starts there.
  EXPECT_EQ(std::string(data.GetData(), 640), Samples(800).substr(960));
  // At the end the block must come back empty and not keep the bytes of the read before.
  EXPECT_EQ(file.GetNextAudioData(&data, 10), 0u);
  EXPECT_EQ(data.GetLength(), 0u);
  file.Reset();
  // Without a length the read fills the block's capacity. 1000 bytes are whole samples but no
  // whole number of milliseconds.
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 1000);
  EXPECT_EQ(file.GetNextAudioData(&block), 1u);
  EXPECT_EQ(block.GetLength(), 1000u);
}

TEST_F(SoundFileTest, DataSizeBeyondTheFileIsCutToWholeSamples) {
  // The chunk is put together by hand because Chunk would pad the 21 bytes to 22, which is a whole
  // number of samples and would leave nothing to cut.
  std::ostringstream header;
  header << "data";
  QxWriteU32(header, 1000);
  // 21 bytes present, 1000 claimed.
  Write(Wave(Chunk("fmt ", Format(1, 1, 16000, 16)) + header.str() + Samples(10) + "x"));
  CQxTheSoundFile file(m_path, 0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
  EXPECT_EQ(file.GetLengthBytes(), 20u);
}

TEST_F(SoundFileTest, ExtensibleFormatChunkIsAccepted) {
  std::ostringstream ext;
  ext << Format(0xFFFE, 1, 16000, 16);
  // The extension's 22 bytes are valid bits, channel mask and sub-format GUID (2 + 4 + 16), which
  // makes a format body of 40 bytes.
  QxWriteU16(ext, 22);
  QxWriteU16(ext, 16);
  QxWriteU32(ext, 4);
  QxWriteU16(ext, 1);  // PCM sub-format; the rest of the GUID follows
  ext << std::string(14, '\0');
  Write(Wave(Chunk("fmt ", ext.str()) + Chunk("data", Samples(32))));
  EXPECT_EQ(CQxTheSoundFile(m_path, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0).GetLengthMs(), 2u);
}

TEST_F(SoundFileTest, BadFilesRaiseTheirCodes) {
  // The LIST case guards the chunk walk against overflow: its body starts at byte 44, and 44 +
  // 0xFFFFFFF0 in 32 bits wraps to 28, back inside the file, where the walk could go on over bytes
  // it has already passed.
  const struct { const char* name; std::string bytes; unsigned long code; } kCases[] = {
      {"8 kHz", Wave(Chunk("fmt ", Format(1, 1, 8000, 16)) + Chunk("data", Samples(4))), QXSOUNDFILE_ERROR_FORMAT},
      {"stereo", Wave(Chunk("fmt ", Format(1, 2, 16000, 16)) + Chunk("data", Samples(4))), QXSOUNDFILE_ERROR_FORMAT},
      {"8 bits", Wave(Chunk("fmt ", Format(1, 1, 16000, 8)) + Chunk("data", Samples(4))), QXSOUNDFILE_ERROR_FORMAT},
      {"float samples", Wave(Chunk("fmt ", Format(3, 1, 16000, 16)) + Chunk("data", Samples(4))),
       QXSOUNDFILE_ERROR_FORMAT},
      {"data before format", Wave(Chunk("data", Samples(4)) + Chunk("fmt ", Format(1, 1, 16000, 16))),
       QXSOUNDFILE_ERROR_FORMAT},
      {"no data chunk", Wave(Chunk("fmt ", Format(1, 1, 16000, 16))), QXSOUNDFILE_ERROR_FORMAT},
      {"chunk size past the end", Wave(Chunk("fmt ", Format(1, 1, 16000, 16)) + Chunk("LIST", "ab", 0xFFFFFFF0)),
       QXSOUNDFILE_ERROR_FORMAT},
      {"short format chunk", Wave(Chunk("fmt ", "abcd") + Chunk("data", Samples(4))), QXSOUNDFILE_ERROR_FORMAT},
      {"not RIFF", "RIFX" + std::string(8, '\0'), QXSOUNDFILE_ERROR_FORMAT},
      {"empty file", "", QXSOUNDFILE_ERROR_FORMAT},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    try {
      // The constructor parses the file, so the exception is expected here and the next line runs
      // only if a bad file was accepted.
      CQxTheSoundFile file(m_path, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
      ADD_FAILURE() << "opened";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), c.code);
      EXPECT_EQ(e.GetParameters(), m_path);
    }
  }
}

TEST_F(SoundFileTest, CopiedSectionsMakeANewWave) {
  Write(Wave(Chunk("fmt ", Format(1, 1, 16000, 16)) + Chunk("data", Samples(16000))));  // 1000 ms
  const std::string all = Samples(16000);
  const CQxString target = m_path + CQxString(".copy");
  // At 32 bytes per ms, 500 ms is byte 16000 and 10 ms are 320 bytes. The section from 990 to 5000
  // ends at the file's 1000 ms, leaving the audio from byte 31680 on, and the one from 300 to 200
  // is empty.
  const struct {
    const char* name;
    std::vector<CQxSoundfileSection> sections;
    std::string audio;
  } kCases[] = {
      {"no section: the whole file", {}, all},
      {"two sections in list order", {{500, 510}, {0, 10}}, all.substr(16000, 320) + all.substr(0, 320)},
      {"cut to the file, empty ones left out", {{990, 5000}, {300, 200}}, all.substr(31680)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxSoundfileSectionList sections;
    // Index -1 appends, which keeps the order that the second case checks.
    for (const auto& section : c.sections) sections.Insert(section, -1);
    CQxTheSoundFile source(m_path, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    ASSERT_NE(source.CopySections(target, sections), 0u);
    CQxTheSoundFile copy(target, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    ASSERT_EQ(copy.GetLengthBytes(), c.audio.size());
    // A capacity equal to the whole expected audio lets a single read fetch all of it.
    CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, static_cast<unsigned long>(c.audio.size()));
    copy.GetNextAudioData(&data);
    EXPECT_EQ(std::string(data.GetData(), data.GetLength()), c.audio);
  }
  // TearDown deletes only m_path, so the copy has to be removed here.
  CQxFileSystemFile(CQxFileName(target)).DeleteFromDisk();
  CQxTheSoundFile source(m_path, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  // A target in a folder that does not exist cannot be written, which is reported by a result of 0
  // and not by an exception.
  EXPECT_EQ(source.CopySections(m_path + CQxString("-no\\such\\folder.wav"), CQxSoundfileSectionList()), 0u);
}

TEST_F(SoundFileTest, MissingFileAndUnofferedModesAreRefused) {
  // The file itself is valid, so each refusal below comes from the path or the arguments.
  Write(Wave(Chunk("fmt ", Format(1, 1, 16000, 16)) + Chunk("data", Samples(4))));
  // The missing file is opened with flag 0 because opening for writing would create it.
  const struct { const char* name; CQxString path; unsigned long open_flag; QXAUDIO_DATAFORMAT format;
                 unsigned long code; } kCases[] = {
      {"missing", m_path + ".missing", 0, QXAUDIO_DATAFORMAT_DEFAULT, QXSOUNDFILE_ERROR_OPEN},
      {"unknown open mode", m_path, 2, QXAUDIO_DATAFORMAT_DEFAULT, QXSOUNDFILE_ERROR_NOT_SUPPORTED},
      {"codec format for writing", m_path, 1, QXAUDIO_DATAFORMAT_CODEC, QXSOUNDFILE_ERROR_FORMAT},
      {"codec format asked", m_path, 0, QXAUDIO_DATAFORMAT_CODEC, QXSOUNDFILE_ERROR_FORMAT},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      CQxTheSoundFile file(c.path, c.open_flag, c.format, 0);
      ADD_FAILURE() << "opened";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), c.code);
    }
  }
}

}  // namespace
