// Shared fixture of the acoustic data tests: a private data directory per test (removed afterwards),
// sound files of a given length, and blocks made from them.
#ifndef RECOGNITION_ACOUSTIC_TESTING_ACOUSTIC_FIXTURE_H
#define RECOGNITION_ACOUSTIC_TESTING_ACOUSTIC_FIXTURE_H

#include <sstream>
#include <string>

#include "testing/scratch_folder.h"
#include "recognition/acoustic/ac_block.h"

// A header a record reader refuses, and the parameters of its exception.
struct QxRefusedHeader {
  const char* name;
  CQxVersionHeader header;
  const char* why;
};

// Reads header + body into a fresh Record, which must throw code 13 with parameters why; returns
// whether the stream was left failed.
template <class Record>
bool QxReadRefusedRecord(const CQxVersionHeader& header, const std::string& body, const char* why) {
  std::stringstream stream;
  stream << header << body;
  Record refused;
  try {
    stream >> refused;
    ADD_FAILURE() << "read";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 13u);
    EXPECT_EQ(e.GetParameters(), CQxString(why));
  }
  return stream.fail();
}

class AcousticFolderTest : public QxScratchFolderTest {
 protected:
  AcousticFolderTest() : QxScratchFolderTest("qxacoustic-") {}

  void SetUp() override {
    QxScratchFolderTest::SetUp();
    m_sound = Path("speech.wav");
    WriteWave(m_sound, 1000);
  }

  // A WAVE file of 16-bit mono PCM at 16 kHz holding ms milliseconds of a ramp.
  static void WriteWave(const CQxString& path, unsigned long ms) {
    std::ostringstream wave;
    const uint32_t bytes = ms * 32;
    wave.write("RIFF", 4);
    QxWriteU32(wave, 36 + bytes);
    wave.write("WAVEfmt ", 8);
    QxWriteU32(wave, 16);
    QxWriteU16(wave, 1);
    QxWriteU16(wave, 1);
    QxWriteU32(wave, 16000);
    QxWriteU32(wave, 32000);
    QxWriteU16(wave, 2);
    QxWriteU16(wave, 16);
    wave.write("data", 4);
    QxWriteU32(wave, bytes);
    for (uint32_t i = 0; i < bytes / 2; ++i) QxWriteU16(wave, static_cast<uint16_t>(i));
    ASSERT_NE(QxWriteFileAtomically(path, wave.str()), 0u);
  }
  static CQxContextSelection Selection(const char* language, const char* name = "Sel") {
    return CQxContextSelection(name, "Lex", "Lm", "Ctx", language, "Topic");
  }
  static CQxSymSequenceList Symbols(std::initializer_list<unsigned long> numbers) {
    CQxSymSequence sequence;
    for (unsigned long n : numbers) sequence.Insert(n, -1);
    CQxSymSequenceList list;
    list.Insert(sequence, -1);
    return list;
  }
  // A block from the test's sound file under base (a name in the folder), not copied.
  CQxAcBlock* NewBlock(const char* base, const char* user, const char* language,
                       const CQxSymSequenceList* symbols = nullptr) const {
    CQxSoundFileInfo info;
    return new CQxAcBlock(CQxFileName(Path(base)), CQxFileName(m_sound), info, user, Selection(language), symbols, 0);
  }

  CQxString m_sound;  // 1000 ms
};

#endif  // RECOGNITION_ACOUSTIC_TESTING_ACOUSTIC_FIXTURE_H
