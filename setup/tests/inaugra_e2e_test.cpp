// Inaugra.exe in batch form, started as another program would start it: the usage and missing-file
// messages, and a batch installation from an ini file into a private registry root and a scratch
// destination (servers, US English with its background lexicon, the per-user settings removed), run
// twice, the second time over the data of the first.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "setup/tests/mci_configuration_guard.h"
#include "setup/tests/setup_source.h"
#include "testing/installed_programs.h"
#include "testing/scratch_folder.h"

namespace {

// Starts the installed program as a separate process and judges it from outside, by its exit code,
// its log of message boxes, the registry and the files it leaves. Run passes the arguments and
// waits up to this many milliseconds, then Boxes and MachineValue read back what the process did.
// The log is shared by successive runs of a test, so it is emptied before each run. The registry
// checks work only while the test and the started program use the same private root.
constexpr unsigned long kRunMs = 120000;

class InaugraBatchTest : public QxScratchFolderTest {
 protected:
  InaugraBatchTest() : QxScratchFolderTest("inb") {}
  void SetUp() override {
    QxScratchFolderTest::SetUp();
    m_install.emplace("inaugra", std::vector<std::string>{"Inaugra.exe"});
    // A fatal failure here keeps the test body from running, so no test starts a program that was
    // not installed.
    ASSERT_TRUE(m_install->IsReady()) << m_install->Error();
  }
  void TearDown() override {
    m_install.reset();
    QxScratchFolderTest::TearDown();
  }
  // Runs Inaugra with the arguments to its end; its exit code, or -1.
  long Run(const std::string& arguments) {
    HANDLE process = m_install->Start("Inaugra.exe", arguments);
    // A process that did not start gives -1, which differs from both results the tests expect: 1
    // for a wrong command line and 0 for a finished installation.
    return process ? QxInstalledPrograms::ExitCode(process, kRunMs) : -1;
  }
  // A log that was never written counts as an empty one, so "no box was shown" is a comparison
  // with "" in either case.
  std::string Boxes() {
    std::string log = ReadFile(m_install->MessageBoxLog());
    return log == "<missing>" ? "" : log;
  }
  static CQxString MachineValue(const char* key, const char* name) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), sub;
    CQxString value = "<missing>";
    if (root.OpenSubKey(key, sub, 0)) sub.GetValue(name, value);
    return value;
  }

  std::optional<QxInstalledPrograms> m_install;
};

// A data source without -i brings the usage text, and -i with a file that does not exist brings
// that file's name. Both must end with exit code 1.
TEST_F(InaugraBatchTest, WrongCommandLines) {
  const struct {
    const char* arguments;
    std::string box;
  } kCases[] = {
      {"-sD:\\setup", "[Wrong Usage!] To install Mervalo in Batch....\nUsage: Inaugra.EXE -s<DataSource> "
                      "-d<DestinationPath> -p<ParentWindowHandle> -i<*.ini FileName>"},
      {"-iC:\\no\\such.ini", "[The ini file could not be found!] C:\\no\\such.ini"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    QxWriteFileAtomically(m_install->MessageBoxLog(), "");
    EXPECT_EQ(Run(c.arguments), 1);
    // The log shows a box as "[caption] text". The expected box is searched for within it, so
    // anything around it does not matter.
    EXPECT_NE(Boxes().find(c.box), std::string::npos) << Boxes();
  }
}

TEST_F(InaugraBatchTest, InstallsServersAndUsEnglishFromTheIniFile) {
  QxMciConfigurationGuard mci;
  const QxSetupSource source(Path("source"));
  ASSERT_EQ(source.Error(), "");
  // Both end with a backslash because program names such as "BIN\\Auralith.exe" are appended
  // directly further down.
  const CQxString destination = Path("dest\\"), data = Path("dest\\DATA\\");
  // The registry-root file beside the installed programs exists already: it is kept, and so this
  // process's private root stays the root of the installation.
  const std::string root_file = "[Registry]\r\nRoot=" + CQxRegistryKey::GetRootPath().str() + "\r\n";
  ASSERT_TRUE(CQxFileSystemDirectory(Path("dest\\BIN")).CreateOnDisk());
  ASSERT_TRUE(QxWriteFileAtomically(Path("dest\\BIN\\qxrgroot.ini"), root_file));
  ASSERT_TRUE(QxWriteFileAtomically(Path("setup.ini"), "[Setup]\r\nSourceDir=" + Path("source").str() +
                                                            "\r\nDestinationDir=" + destination.str() +
                                                            "\r\nMessage=Testing\r\nWindowHandle=0\r\n"));
  // The second pass keeps the folder and registry of the first, so the same checks must hold for a
  // fresh installation and for one over existing data.
  for (const char* run : {"first", "second"}) {
    SCOPED_TRACE(run);
    CQxRegistryKey user_root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), user_settings;
    // Planted anew in each pass, because the pass before is expected to have removed it. Otherwise
    // the check for its removal would succeed in the second pass with nothing to remove.
    ASSERT_TRUE(user_root.OpenSubKey("Inaugra", user_settings, 1));
    ASSERT_TRUE(user_settings.SetValue("DataDestination", "C:\\NW\\DATA"));
    QxWriteFileAtomically(m_install->MessageBoxLog(), "");

    // The path follows -i without a blank, since a blank would become part of the file name.
    ASSERT_EQ(Run("-i" + Path("setup.ini").str()), 0);
    const std::string boxes = Boxes();
    // In the first pass only dest\\BIN exists and there is no data to ask about, so no box at all
    // is allowed. The second pass must ask before overwriting.
    if (std::string(run) == "first")
      EXPECT_EQ(boxes, "");
    else
      EXPECT_NE(boxes.find("[Setup] Do you want to overwrite your old data?"), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find("Cannot"), std::string::npos) << boxes;

    // Opened in the test's own process after the program has ended, so the checks read what was
    // really written to disk.
    CQxPersistentDataManager store{CQxFileName(data), CQxFileName(data)};
    CQxLanguageList languages;
    EXPECT_TRUE(store.Catalog().LoadLanguageList(languages) && languages.Find("US English") >= 0);
    EXPECT_TRUE(store.Acoustics().ExistAcousticalTrainParameterSet("US English"));
    CQxPhoneticTranscriptionData transcription;
    EXPECT_TRUE(store.LanguageData().LoadPhonTransParameters(transcription, "US English"));
    EXPECT_NE(transcription.GetLemmoraDataPath().str().find("DATA\\Lemmora\\US English\\US English"), std::string::npos)
        << transcription.GetLemmoraDataPath().str();
    EXPECT_TRUE(CQxFileSystemDirectory(Path("dest\\ITRAIN\\US_ENGLI")).IsOnDisk());

    EXPECT_EQ(MachineValue("Broker\\Servers", kQxDictationRecognizerName).str(),
              QxQuoteArgument(destination + CQxString("BIN\\Auralith.exe")).str());
    EXPECT_EQ(MachineValue("Broker\\Servers", kQxRecorderServerName).str(),
              QxQuoteArgument(destination + CQxString("BIN\\Sonavel.exe")).str());
    EXPECT_EQ(MachineValue("Persistent Data Server", "Data Root").str(), data.str());
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker;
    unsigned long direct = 0;
    // direct starts at 0, so a value that is missing or not read cannot pass for 1.
    EXPECT_TRUE(root.OpenSubKey("Broker", broker, 0) && broker.GetValue("UseDirectTelvan", direct) && direct == 1);
    EXPECT_EQ(QxMciConfigurationGuard::Read("Vocarell").value_or("<missing>"), "vocarell.dll");
    EXPECT_EQ(QxMciConfigurationGuard::Read("Clavorin").value_or("<missing>"), "clavorin.dll");

    CQxRegistryKey after(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER), gone;
    CQxString value;
    // Holds if either the key or the value is gone. New key objects are used, since user_settings
    // was opened before the run.
    EXPECT_FALSE(after.OpenSubKey("Inaugra", gone, 0) && gone.GetValue("DataDestination", value))
        << "the per-user settings are removed";
    EXPECT_EQ(ReadFile(Path("dest\\BIN\\qxrgroot.ini")), root_file);
  }
}

}  // namespace
