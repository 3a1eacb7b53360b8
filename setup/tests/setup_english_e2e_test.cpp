// The English data installed by the setup's installation through the built install library, and one
// dictation through the real programs: qxenginstall lays the English data out as a data source (the
// English context in the place of EMC), the installation installs US English, its background lexicon,
// the context and the sample user "Default", then the broker starts Auralith on demand and qxdictate
// has a sentence spoken by a voice no training used recognised for "Default".
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "recognition/store/testing/store_installation_fixture.h"
#include "setup/install_sequence.h"
#include "setup/setup_resources.h"
#include "setup/tests/mci_configuration_guard.h"

namespace {

constexpr const char* kSentence = "the president said that the new plan would help the city";

class EnglishView : public CSetupInstallView {
 public:
  bool IsChecked(int box) override {
    return box == IDC_LANGUAGE_US || box == IDC_LEXICON_US || box == IDC_CONTEXT_EMC || box == IDC_USER_DEFAULT;
  }
  void ReportProgress(int, const CQxString&) override {}
  void EnableControls(bool) override {}
  void* Owner() override { return nullptr; }
  void ClearStatusPrefix() override {}
  void EndInstallation() override {}
};

class SetupEnglishTest : public QxStoreInstallationTest {
 protected:
  SetupEnglishTest()
      : QxStoreInstallationTest("setup-english", {"Mediast.exe", "Auralith.exe", "qxdictate.exe", "qxenginstall.exe"}) {}

};

TEST_F(SetupEnglishTest, InstalledEnglishDictates) {
  QxMciConfigurationGuard mci;
  const CQxString source = m_install->Path("source");
  const CQxString programs = QxGetProgramFolder();
  constexpr unsigned long kRunMs = 240000;
  std::string output;
  ASSERT_EQ(m_install->Run("qxenginstall.exe",
                "-s " + QxQuoteArgument(source).str() + " " + QxQuoteArgument(QX_ENGLISH_DATA_PATH).str() + " " +
                    QxQuoteArgument(programs + CQxString("stt")).str() + " " +
                    QxQuoteArgument(programs + CQxString("Lemmora.dll")).str() + " " +
                    QxQuoteArgument(programs + CQxString("US_ENGLI.BLD")).str() + " 140 0 2000",
                kRunMs, &output),
            0)
      << output;

  std::vector<std::string> messages;
  QxSetMessageBoxHook([&](const char* text, const char*, unsigned int) {
    messages.push_back(text);
    return IDOK;
  });
  CSetupInstallLibrary library;
  ASSERT_TRUE(library.Bind());
  EnglishView view;
  QxRunInstallation(view, library.EntryPoints(),
                    {DataFolder(), source, m_install->Folder(), m_install->Path("itrain")});
  QxSetMessageBoxHook({});
  EXPECT_EQ(messages, std::vector<std::string>{"Data generation finished!"});

  ASSERT_NE(m_install->StartBroker(), nullptr);
  ASSERT_EQ(m_install->Run("qxdictate.exe",
                           "Default " + QxQuoteArgument(programs + CQxString("setup_english_speech.wav")).str(),
                           kRunMs, &output),
            0)
      << output;
  std::istringstream spoken(kSentence), recognised(output);
  const std::set<std::string> words{std::istream_iterator<std::string>(recognised), {}};
  int found = 0, total = 0;
  for (std::string word; spoken >> word; ++total) found += words.count(word) != 0;
  EXPECT_GE(found * 2, total) << "recognised: " << output;
}

}  // namespace
