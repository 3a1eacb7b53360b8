// A real English dictation: the English data of the build tree (made by tools/test.sh) installed into a
// store by qxenginstall, then natural sentences spoken by a voice made from recordings of a person that
// no training used (flite's rms) dictated through the broker, Auralith and qxdictate; the word errors
// must stay within the bound measured for that data.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "protocols/persistent_data_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/language/error_rate_alignment.h"
#include "recognition/store/testing/store_installation_fixture.h"
#include "tools/dictate/testing/english_store.h"

namespace {

constexpr unsigned long kRunMs = 240000;
constexpr const char* kSpeaker = "Speaker";
// The held-out recorded voice's natural test sentences, "<sound file><TAB><sentence>" a line.
constexpr const char* kSentences = QX_ENGLISH_DATA_PATH "\\corpus\\nat-rms\\list.txt";
constexpr size_t kDictated = 12;
// Word errors in percent: 69.0% (98 in 142 words) measured on the test command's small data, whose
// speech and training are seeded and so the same every time; 10 points of room for other machines'
// synthesizers and arithmetic. The full corpus does better.
constexpr double kMaxErrorRate = 88;

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), {}};
}

class EnglishDictationTest : public QxStoreInstallationTest {
 protected:
  EnglishDictationTest()
      : QxStoreInstallationTest("english-dictation", {"Mediast.exe", "Auralith.exe", "qxdictate.exe",
                                                      "qxenginstall.exe"}) {}
};

TEST_F(EnglishDictationTest, HeldOutRecordedVoiceIsRecognised) {
  std::ifstream sentences(kSentences);
  ASSERT_TRUE(sentences) << kSentences << " is missing: tools/test.sh makes the English data";
  std::vector<std::string> references;
  std::ofstream list(m_install->Path("dictated.txt").str());
  for (std::string line; references.size() < kDictated && std::getline(sentences, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    list << line << "\n";
    references.push_back(line.substr(tab + 1));
  }
  list.close();
  ASSERT_EQ(references.size(), kDictated);

  std::string output;
  ASSERT_EQ(m_install->Run("qxenginstall.exe", QxEnglishStoreArguments(DataFolder(), kSpeaker), kRunMs, &output),
            0)
      << output;
  for (const char* name : {kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName})
    ASSERT_TRUE(m_install->RecordServer(name, "Auralith.exe"));
  ASSERT_NE(m_install->StartBroker(), nullptr);
  ASSERT_EQ(m_install->Run("qxdictate.exe",
                           std::string(kSpeaker) + " " + QxQuoteArgument(CQxString("@") + m_install->Path("dictated.txt")).str(),
                           kRunMs, &output, false),
            0)
      << output;

  std::istringstream recognised(output);
  uint32_t errors = 0, words = 0;
  std::string report;
  for (const std::string& reference : references) {
    std::string line;
    std::getline(recognised, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const CQxErrorCounts counts = QxAlignWords(Words(reference), Words(line));
    errors += counts.insertions + counts.deletions + counts.substitutions;
    words += counts.reference_words;
    report += "\n  spoken:     " + reference + "\n  recognised: " + line;
  }
  const double rate = 100.0 * errors / words;
  EXPECT_LE(rate, kMaxErrorRate) << errors << " errors in " << words << " words" << report;
  std::cout << "word errors " << rate << "% (" << errors << " in " << words << " words)\n";
}

}  // namespace
