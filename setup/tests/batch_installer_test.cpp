// The batch installation in process: its command line and ini file, the add-in settings, the reports
// of the context interface check, and the preparation of the data folder (declined, refused).
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "setup/batch_installer.h"
#include "setup/batch_run.h"
#include "setup/context_builder.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

// Tables of cases drive the batch code, and each row is compared with an exact text or number. The
// first two tests need no setup, while those on BatchFolderTest run under a registry root and a
// message box hook that exist from SetUp to TearDown. The hook answers each box from m_answer and
// records it, so a case can choose the user's reply and then compare the whole sequence of boxes.
// One fixture serves all rows of a table, so registry, boxes and counters are reset at the start
// of a row wherever the row before could leave traces.
TEST(BatchCommandLineTest, TheIniFileIsEverythingAfterTheFirstDashI) {
  const struct {
    const char* command_line;
    // No value means that the command line holds no -i at all, while an empty string means -i with
    // nothing after it. The rest is taken as it stands: the blank in "-s -i C:\\my setup.ini"
    // stays in front of the path, and a second -i becomes part of the name.
    std::optional<std::string> ini_file;
  } kCases[] = {
      {"", std::nullopt},
      {"-sD:\\setup -dC:\\dest", std::nullopt},
      {"-iC:\\setup.ini", "C:\\setup.ini"},
      {"-s -i C:\\my setup.ini", " C:\\my setup.ini"},
      {"x -ia.ini -ib.ini", "a.ini -ib.ini"},
      {"-i", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command_line);
    const std::optional<CQxString> got = QxBatchIniFile(c.command_line);
    // Must stop the row on a mismatch, because the comparison below dereferences c.ini_file after
    // testing only got.
    ASSERT_EQ(got.has_value(), c.ini_file.has_value());
    if (got) {
      EXPECT_EQ(got->str(), *c.ini_file);
    }
  }
}

// Zero is the one result with an empty report. Results 6, 7 and 9 have texts of their own, 12 and
// -1 share one, and 1, 5, 8, 10 and 11 get the general "could not be installed".
TEST(BatchCommandLineTest, ContextInterfaceReports) {
  const struct {
    int32_t result;
    const char* report;
  } kCases[] = {
      {0, ""},
      {1, "The Themarel could not be installed!"},  {5, "The Themarel could not be installed!"},
      {6, "The Themarel could not be created!"},    {7, "The Themarel DLL is corrupted!"},
      {8, "The Themarel could not be installed!"},  {9, "The Themarel parameters are wrong!"},
      {10, "The Themarel could not be installed!"}, {11, "The Themarel could not be installed!"},
      {12, "The Themarel DLL is invalid!"},         {-1, "The Themarel DLL is invalid!"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(QxContextInterfaceReport(c.result), c.report);
  }
}

class BatchFolderTest : public QxScratchFolderTest {
 protected:
  BatchFolderTest() : QxScratchFolderTest("bat") {}
  void SetUp() override {
    QxScratchFolderTest::SetUp();
    m_registry.emplace("setup-batch");
    // The recorded form is "caption: text", for example "Setup: No new data will be installed!",
    // and the expected lists are written that way. The hook captures this, so it must not outlive
    // the fixture.
    QxSetMessageBoxHook([this](const char* text, const char* caption, unsigned int type) {
      m_boxes.push_back(std::string(caption) + ": " + text);
      return m_answer;
    });
  }
  // Undoes SetUp in reverse: the hook goes first because it refers to this fixture, then the
  // registry root, then the scratch folder.
  void TearDown() override {
    QxSetMessageBoxHook({});
    m_registry.reset();
    QxScratchFolderTest::TearDown();
  }
  // Starts from "<missing>", so a key that does not open gives that text and a table can expect
  // absence with the same comparison as a value.
  CQxString SystemValue(const std::string& key, const char* name) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), sub;
    CQxString value = "<missing>";
    if (root.OpenSubKey(CQxString(key), sub, 0)) sub.GetValue(name, value);
    return value;
  }

  std::optional<QxPrivateRegistryRoot> m_registry;
  std::vector<std::string> m_boxes;
  // Returned for each box until a test changes it; the declined installation sets IDNO.
  int m_answer = IDYES;
};

TEST_F(BatchFolderTest, AnIniFileWithoutKeysGivesTheDefaults) {
  ASSERT_TRUE(QxWriteFileAtomically(Path("empty.ini"), "[Setup]\r\n"));
  const CBatchIniSettings got = QxReadBatchIni(Path("empty.ini"));
  EXPECT_EQ(got.source, "D:\\setup\\");
  EXPECT_EQ(got.destination, "C:\\Program Files\\Quillora\\");
  EXPECT_EQ(got.message, "Quillora loves you!");
  EXPECT_EQ(got.owner, nullptr);
  ASSERT_TRUE(QxWriteFileAtomically(Path("keys.ini"),
                                    "[Setup]\r\nSourceDir=E:\\src\r\nDestinationDir=F:\\dst\r\nMessage=Hi\r\n"
                                    "WindowHandle=4660\r\n"));
  // Values given in the file come back as written: "E:\\src" gets no closing backslash, although
  // the default source ends with one.
  const CBatchIniSettings keys = QxReadBatchIni(Path("keys.ini"));
  EXPECT_EQ(keys.source, "E:\\src");
  EXPECT_EQ(keys.destination, "F:\\dst");
  EXPECT_EQ(keys.message, "Hi");
  EXPECT_EQ(keys.owner, nullptr) << "a number that names no window gives no owner";
}

TEST_F(BatchFolderTest, AddInSettingsOfTheProgramsFound) {
  // The programs to be found are faked below the private root, so the result does not depend on
  // what the machine has installed.
  const std::string vendor = m_registry->Path().str() + "\\Vendor";
  const CQxString controls = "Unknown-Control Holders", menus = "Unknown-Menu Classes";
  const struct {
    const char* name;
    bool word, spreadsheet;
  } kCases[] = {{"both", true, true}, {"no word processor", false, true}, {"neither", false, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Without this the values written for "both" would still be there when "neither" expects
    // "<missing>".
    m_registry->Clear();
    CQxRegistryKey vendor_key(CQxString(vendor), CQxRegistryKey::KEY_TYPE_MACHINE), word, excel;
    if (c.word) {
      ASSERT_TRUE(vendor_key.OpenSubKey("Office\\8.0\\New User Settings\\Word\\Options", word, 1));
      ASSERT_TRUE(word.SetValue("PROGRAMDIR", "C:\\Office\\Word"));
    }
    if (c.spreadsheet) {
      ASSERT_TRUE(vendor_key.OpenSubKey("Office\\8.0\\Excel\\InstallRoot", excel, 1));
      ASSERT_TRUE(excel.SetValue("PATH", "C:\\Office\\Excel\\"));
    }
    QxWriteAddInSettings(CQxString(vendor));
    // The expected keys have forward slashes and one separator before the program name. The word
    // processor's folder is stored without a closing backslash and the spreadsheet's with one, so
    // both forms must lead to the same shape of key.
    const std::string word_key = "C:/Office/Word/WINWORD.EXE", excel_key = "C:/Office/Excel/EXCEL.EXE";
    const char* missing = "<missing>";
    EXPECT_EQ(SystemValue(controls.str() + "\\" + word_key, "bosa_sdm_Microsoft Word 8.0"),
              c.word ? ".\\ww8dlg.ini" : missing);
    EXPECT_EQ(SystemValue(controls.str() + "\\" + word_key, "Afx:2e400000:b:14ce:6:"), c.word ? ".\\ww8dlg.ini" : missing);
    EXPECT_EQ(SystemValue(menus.str() + "\\" + word_key, "Menus"), c.word ? ".\\ww8men.ini" : missing);
    EXPECT_EQ(SystemValue(controls.str() + "\\" + excel_key, "bosa_sdm_XL8"), c.spreadsheet ? ".\\exel8dlg.ini" : missing);
    EXPECT_EQ(SystemValue(menus.str() + "\\" + excel_key, "MenuBar"), c.spreadsheet ? ".\\exel8men.ini" : missing);
    // This value belongs to neither program alone: one program found is enough to write it, and
    // only the "neither" row leaves it missing.
    EXPECT_EQ(SystemValue(menus.str(), "MsoCommandBarPopup"), c.word || c.spreadsheet ? "Zarpo" : missing);
  }
}

// Lives at namespace scope because CountServers is a plain function with no object to count in.
// Each row sets it back to 0.
int g_calls = 0;
uint32_t CountServers(const char*, const char*, const char*, uint32_t) { return ++g_calls, 1; }

// Two ways to the same end: the user answers no to overwriting, or the destination is refused
// without a question. With an empty destination the data folder would be the bare "DATA\\", which
// the first box quotes.
TEST_F(BatchFolderTest, ADeclinedOrRefusedDataFolderInstallsNothing) {
  CSetupEntryPoints counting;
  counting.servers = &CountServers;
  const struct {
    const char* name;
    CQxString destination;
    bool existing_data;
    std::vector<std::string> boxes;
  } kCases[] = {
      {"declined overwrite", Path("dest"), true,
       {"Setup: Do you want to overwrite your old data?", "Setup: No new data will be installed!"}},
      {"empty destination", "", false,
       {"Setup: The destination DATA\\ is refused: it must be a folder below a drive's root.",
        "Setup: No new data will be installed!"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_calls = 0;
    m_boxes.clear();
    m_answer = IDNO;
    if (c.existing_data) {
      ASSERT_TRUE(CQxFileSystemDirectory(Path("dest\\DATA")).CreateOnDisk());
      ASSERT_TRUE(QxWriteFileAtomically(Path("dest\\DATA\\old"), "old"));
    }
    std::vector<int> positions;
    m_registry->Clear();
    const std::string vendor = m_registry->Path().str() + "\\Vendor";
    CQxRegistryKey vendor_key(CQxString(vendor), CQxRegistryKey::KEY_TYPE_MACHINE), excel;
    // A spreadsheet entry is planted because the add-in settings are written only for programs
    // found; without it the check for "Zarpo" below could not succeed.
    ASSERT_TRUE(vendor_key.OpenSubKey("Office\\8.0\\Excel\\InstallRoot", excel, 1));
    ASSERT_TRUE(excel.SetValue("PATH", "C:\\Office\\Excel"));
    CBatchInstaller installer({Path("source"), c.destination, nullptr}, [&](int p) { positions.push_back(p); });
    installer.UseEntryPoints(counting);
    installer.SetVendorKey(CQxString(vendor));
    installer.Run();
    EXPECT_EQ(SystemValue("Unknown-Menu Classes", "MsoCommandBarPopup"), "Zarpo") << "written before the data folder";
    EXPECT_EQ(m_boxes, c.boxes);
    EXPECT_EQ(g_calls, 0);
    // Position 0 is the single progress report expected, so the run ends before any later step
    // reports.
    EXPECT_EQ(positions, std::vector<int>{0});
    if (c.existing_data) {
      // The old file must keep its content, which shows that declining neither deletes nor
      // overwrites it.
      EXPECT_EQ(ReadFile(Path("dest\\DATA\\old")), "old");
    }
  }
}

TEST(ContextBuilderTest, InterfaceLibraryCheck) {
  QxScratchFolder scratch("ctx");
  // The folder text ends with a backslash, since file names are appended to it directly. The row
  // "folder without backslash" cuts that last character off and still expects 0.
  const CQxString folder = scratch.Folder();
  ASSERT_TRUE(QxCopyFileAtomically(QxGetProgramFolder() + CQxString("TOPILINK.DLL"), folder + CQxString("TOPILINK.DLL")));
  // A genuine library that lacks the interface, which must give kQxCtxInvalid; the text file
  // written next is no library and must give kQxCtxCorrupted.
  ASSERT_TRUE(QxCopyFileAtomically(QxGetProgramFolder() + CQxString("Lemmora.dll"), folder + CQxString("OTHER.DLL")));
  ASSERT_TRUE(QxWriteFileAtomically(folder + CQxString("TEXT.DLL"), "not a library"));
  const CQxString library = folder + CQxString("TOPILINK.DLL");
  // Each failing row changes one thing against the first row, except the relative library, which
  // also has an empty folder. The library must lie in the folder passed with it: the same file
  // with "C:\\" gives kQxCtxWrongParameters.
  const struct {
    const char* name;
    CQxString word_file, library, folder;
    uint32_t mode;
    int32_t result;
  } kCases[] = {
      {"the interface library", "", library, folder, 1, 0},
      {"folder without backslash", "", library, CQxString(folder.str().substr(0, folder.str().size() - 1)), 1, 0},
      {"missing library", "", folder + CQxString("NONE.DLL"), folder, 1, kQxCtxNotInstalled},
      {"not a library", "", folder + CQxString("TEXT.DLL"), folder, 1, kQxCtxCorrupted},
      {"without the interface", "", folder + CQxString("OTHER.DLL"), folder, 1, kQxCtxInvalid},
      {"another folder", "", library, "C:\\", 1, kQxCtxWrongParameters},
      {"relative library", "", "TOPILINK.DLL", "", 1, kQxCtxWrongParameters},
      {"a word list to build from", folder + CQxString("words.txt"), library, folder, 1, kQxCtxWrongParameters},
      {"another mode", "", library, folder, 0, kQxCtxWrongParameters},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QxCallContextBuilder(c.word_file, "", c.library, c.folder, c.mode), c.result);
  }
}

}  // namespace
