// The interactive installation: the order of its steps and messages, each step against a data source
// with one spoilt file (the item of that step is not left installed, the others are), and the refusal
// of destinations that a recursive delete must not be handed.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "setup/install_sequence.h"
#include "setup/setup_resources.h"
#include "setup/tests/mci_configuration_guard.h"
#include "setup/tests/setup_source.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

// Plays the setup dialog for QxRunInstallation: it answers which boxes are checked and records
// what the installation reports back. The tests pass it in with a set of entry points and the
// folders in m_paths, then compare the recorded calls and the message texts caught by the hook.
// Where the bound library does real work, InstalledItems reopens the store and tells which items
// arrived. Empty or counting entry points replace the library where only the order of the steps or
// the fact of a call matters.
class FakeView : public CSetupInstallView {
 public:
  explicit FakeView(std::set<int> checked) : m_checked(std::move(checked)) {}
  // Membership alone counts. The set is sorted by id, so the order in which a test lists its boxes
  // cannot influence the order of the steps.
  bool IsChecked(int box) override { return m_checked.count(box) != 0; }
  // Position and text are joined into one string, so a report with an empty text is recorded as "0
  // " with its closing blank.
  void ReportProgress(int position, const CQxString& text) override {
    progress.push_back(std::to_string(position) + " " + text.str());
  }
  void EnableControls(bool enable) override { enables.push_back(enable); }
  void* Owner() override { return nullptr; }
  void ClearStatusPrefix() override { ++prefix_clears; }
  void EndInstallation() override { ++ends; }

  std::vector<std::string> progress;
  std::vector<bool> enables;
  int prefix_clears = 0, ends = 0;

 private:
  std::set<int> m_checked;
};

// Used by the test that expects the complete list of messages and progress texts. A box added here
// lengthens both lists there.
constexpr int kEveryBox[] = {IDC_REMOVE_OLD,      IDC_LANGUAGE_US,    IDC_LANGUAGE_GERMAN,  IDC_LANGUAGE_FRENCH,
                             IDC_LEXICON_US,      IDC_LEXICON_GERMAN, IDC_LEXICON_FRENCH,   IDC_CONTEXT_COMPDEMO,
                             IDC_CONTEXT_EMC,     IDC_CONTEXT_PELK,   IDC_CONTEXT_GERMAN,   IDC_CONTEXT_FRENCH,
                             IDC_CONTEXT_GCC,     IDC_USER_DEFAULT,   IDC_USER_COMPDEMO,    IDC_USER_PELK,
                             IDC_USER_BROLV,      IDC_USER_YSKO,      IDC_USER_TOLVE};

class InstallSequenceTest : public QxScratchFolderTest {
 protected:
  InstallSequenceTest() : QxScratchFolderTest("isq") {}
  // The private root must exist before the registry-root file is written, because the file carries
  // its path. The data folder is made here as well, so a test starts with a destination that is
  // present but empty.
  void SetUp() override {
    QxScratchFolderTest::SetUp();
    m_registry.emplace("setup-sequence");
    ASSERT_TRUE(CQxFileSystemDirectory(Path("data")).CreateOnDisk());
    // Filled by position: data, source, programs, training. A change in the order of the members
    // would exchange the folders without an error, as all four are given as paths.
    m_paths = {Path("data"), Path("source"), Path("bin"), Path("itrain")};
    // An existing registry-root file is kept: the process stays under its private root.
    ASSERT_TRUE(CQxFileSystemDirectory(Path("bin")).CreateOnDisk());
    ASSERT_TRUE(QxWriteFileAtomically(Path("bin\\qxrgroot.ini"), "[Registry]\r\nRoot=" + m_registry->Path().str() + "\r\n"));
    // Only the text is kept, without the caption, and each box is answered with IDOK.
    QxSetMessageBoxHook([this](const char* text, const char*, unsigned int) {
      m_messages.push_back(text);
      return IDOK;
    });
  }
  // The hook refers to this fixture and is therefore taken away before anything else is torn down.
  void TearDown() override {
    QxSetMessageBoxHook({});
    m_registry.reset();
    QxScratchFolderTest::TearDown();
  }

  std::optional<QxPrivateRegistryRoot> m_registry;
  CSetupPaths m_paths;
  std::vector<std::string> m_messages;
};

// The store's record of each item the data source holds.
struct Installed {
  // The tables fill these by position, so {true, false, false, true, true, true} means that
  // training and adaptation are missing and the rest is there.
  bool language, training, adaptation, lexicon, context, user;
  bool operator==(const Installed&) const = default;
};
// Lets the test library print a failed comparison with the names of the items instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Installed& i) {
  return out << "{language " << i.language << ", training " << i.training << ", adaptation " << i.adaptation
             << ", lexicon " << i.lexicon << ", context " << i.context << ", user " << i.user << "}";
}

// Opens the store anew on each call, so the answer comes from what lies on disk. The folder must
// end with a backslash, which the callers append. One item stands for each kind: US English, the
// context "Early Market" and the user "Brolv".
Installed InstalledItems(const CQxString& data_folder) {
  CQxPersistentDataManager store{CQxFileName(data_folder), CQxFileName(data_folder)};
  CQxLanguageList languages;
  CQxContextList contexts;
  CQxUserList users;
  CQxPhoneticTranscriptionData transcription;
  // The result is not looked at: the lexicon counts as installed when the data path is not empty
  // afterwards.
  store.LanguageData().LoadPhonTransParameters(transcription, "US English");
  // A list that fails to load counts as the item missing, since Find is asked only after a
  // successful load.
  return {store.Catalog().LoadLanguageList(languages) && languages.Find("US English") >= 0,
          store.Acoustics().ExistAcousticalTrainParameterSet("US English") != 0,
          store.Acoustics().ExistAcousticalAdaptParameterSet("US English") != 0,
          !transcription.GetLemmoraDataPath().IsEmpty(),
          store.Catalog().LoadContextList(contexts) && contexts.Find("Early Market") >= 0,
          store.Catalog().LoadUserList(users) && users.Find("Brolv") >= 0};
}

TEST_F(InstallSequenceTest, EachSpoiltStepLeavesItsItemUninstalledAndTheRestInstalled) {
  constexpr Installed kAll{true, true, true, true, true, true};
  const struct {
    const char* name;
    const char* spoilt;  // below the data source; empty for none
    // The messages expected before the closing "Data generation finished!", in order. A spoilt
    // EMC.ILM gives four, because the user lexicon, the language model and the user Brolv fail
    // along with the context.
    std::vector<std::string> failures;
    // Training and adaptation stand or fall together: spoiling TRAIN.ATP or US_ENGLI.AAP alone
    // leaves both missing, with a single message.
    Installed installed;
    bool others_checked;  // false where later items depend on the failed one
  } kCases[] = {
      {"nothing spoilt", "", {}, kAll, true},
      {"language references", "Language\\US_ENGLI\\MALE.ARF", {"Error:  InstallLanguage2()"},
       {false, true, true, true, true, true}, false},
      {"symbol inventory", "Language\\US_ENGLI\\US_ENGLI.SYM", {"Error:  InstallLanguage2()"},
       {false, true, true, true, true, true}, false},
      {"training parameters", "Language\\US_ENGLI\\TRAIN.ATP", {"Error:  InstallInitialTrainingParameterSet()"},
       {true, false, false, true, true, true}, true},
      {"adaptation parameters", "Language\\US_ENGLI\\US_ENGLI.AAP", {"Error:  InstallInitialTrainingParameterSet()"},
       {true, false, false, true, true, true}, true},
      {"background lexicon", "Lemmora\\Us_Engli\\US_ENGLI.BLD", {"Error:  InstallCopyLemmora()"},
       {true, true, true, false, true, true}, true},
      {"context model", "Context\\EMC\\EMC.ILM",
       {"Error:  InstallContext()", "Error:  installUserLexiconFuncPtr()", "Error:  installUserLanguageModelFuncPtr()",
        "Error:  Install User Brolv"},
       {true, true, true, true, false, false}, true},
      {"user references", "User\\BROLV\\BROLV_US.ARF", {"Error:  Install User Brolv"},
       {true, true, true, true, true, false}, true},
  };
  CSetupInstallLibrary library;
  // Without a successful binding the steps would fail for lack of functions, and the rows would
  // say nothing about the spoilt files.
  ASSERT_TRUE(library.Bind());
  QxMciConfigurationGuard mci;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both folders go before each row. Data left from the row before would make a failed item look
    // installed, and an old source would still hold the file spoilt there.
    CQxFileSystemDirectory(m_paths.data).DeleteFromDisk();
    CQxFileSystemDirectory(m_paths.source).DeleteFromDisk();
    const QxSetupSource source(m_paths.source);
    ASSERT_EQ(source.Error(), "");
    // The first row has an empty name and breaks nothing; it shows that the source installs
    // completely when left whole.
    if (*c.spoilt) {
      ASSERT_TRUE(source.Break(c.spoilt));
    }
    m_messages.clear();
    // IDC_REMOVE_OLD is not among the boxes, so the installation itself is not asked to clear the
    // data folder.
    FakeView view({IDC_LANGUAGE_US, IDC_LEXICON_US, IDC_CONTEXT_EMC, IDC_USER_BROLV});
    QxRunInstallation(view, library.EntryPoints(), m_paths);

    // Needed before back() and end() - 1, which require at least one message.
    ASSERT_FALSE(m_messages.empty());
    EXPECT_EQ(m_messages.back(), "Data generation finished!");
    const std::vector<std::string> failures(m_messages.begin(), m_messages.end() - 1);
    if (c.others_checked) {
      // The full list in order, so an extra failure is an error too. The language rows below ask
      // only that the named failure occurs, since steps that depend on the language may add their
      // own.
      EXPECT_EQ(failures, c.failures);
    } else {
      for (const std::string& failure : c.failures)
        EXPECT_NE(std::find(failures.begin(), failures.end(), failure), failures.end()) << failure;
    }
    const Installed got = InstalledItems(m_paths.data + CQxString("\\"));
    if (c.others_checked) {
      EXPECT_EQ(got, c.installed);
    } else {
      // Only what the failed step installs is sure to be missing.
      if (!c.installed.language) {
        EXPECT_FALSE(got.language) << got;
      }
      if (!c.installed.context) {
        EXPECT_FALSE(got.context) << got;
      }
    }
    // The controls are disabled once and enabled once, also when a step fails, so the dialog never
    // stays locked after a failure.
    EXPECT_EQ(view.enables, (std::vector<bool>{false, true}));
    EXPECT_EQ(view.prefix_clears, 1);
    EXPECT_EQ(view.ends, 1);
  }
}

// The three runs share one data folder that is not cleared between them, so each run finds what
// the one before installed, plus the file planted for it.
TEST_F(InstallSequenceTest, ASecondInstallationRemovesTheOldDataAndKeepsTheRootFile) {
  CSetupInstallLibrary library;
  ASSERT_TRUE(library.Bind());
  QxMciConfigurationGuard mci;
  const QxSetupSource source(m_paths.source);
  ASSERT_EQ(source.Error(), "");
  const std::string root_file = ReadFile(Path("bin\\qxrgroot.ini"));
  // Only the system's data goes: a file of the user's beside it keeps the whole folder, and the user is
  // told (the installation then goes on over the old data).
  const std::string kept = "\" is not removed: the folder holds files that are not the system's data.";
  const struct {
    const char* run;
    const char* left;  // a file in the destination before the run
    // Tells whether the old data can be deleted. stale.ANY lies in a folder of the store and goes
    // with it; letter.doc does not belong to the system, so the folder stays, letter included.
    bool removed;
  } kRuns[] = {
      {"first", nullptr, true},
      {"second, a store file left from before", "data\\ANY\\stale.ANY", true},
      {"third, a letter of the user's beside the data", "data\\letter.doc", false},
  };
  for (const auto& r : kRuns) {
    SCOPED_TRACE(r.run);
    m_messages.clear();
    if (r.left) {
      const std::string left = r.left;
      // Cuts the path at its last backslash to get the folder to make: "data\\ANY\\stale.ANY"
      // gives "data\\ANY".
      ASSERT_TRUE(CQxFileSystemDirectory(Path(left.substr(0, left.rfind('\\')).c_str())).CreateOnDisk());
      ASSERT_TRUE(QxWriteFileAtomically(Path(r.left), "left from before"));
    }
    FakeView view({IDC_REMOVE_OLD, IDC_LANGUAGE_US, IDC_LEXICON_US, IDC_CONTEXT_EMC, IDC_USER_BROLV});
    QxRunInstallation(view, library.EntryPoints(), m_paths);
    if (r.left) {
      EXPECT_EQ(OnDisk(Path(r.left)), !r.removed);
    }
    if (r.removed) {
      // Nothing but the closing message may appear, so neither a step failed nor was the removal
      // refused.
      EXPECT_EQ(m_messages, std::vector<std::string>{"Data generation finished!"});
      EXPECT_EQ(InstalledItems(m_paths.data + CQxString("\\")), (Installed{true, true, true, true, true, true}));
    } else {
      ASSERT_FALSE(m_messages.empty());
      // The notice must be the first message, because the old data is dealt with before anything
      // is installed. Messages between it and the closing one are not checked in this run.
      EXPECT_NE(m_messages.front().find(kept), std::string::npos) << m_messages.front();
      EXPECT_EQ(m_messages.back(), "Data generation finished!");
    }
    // Checked after each run, because removing and reinstalling the data must leave the
    // registry-root file of the programs as it was.
    EXPECT_EQ(ReadFile(Path("bin\\qxrgroot.ini")), root_file);
  }
}

// With no function set, each installing step can only report its failure. The messages therefore
// spell out the complete order of the steps, without a data source and without waiting for real
// work.
TEST_F(InstallSequenceTest, UnboundEntryPointsFailEveryStepInOrderWithoutACall) {
  FakeView view(std::set<int>(std::begin(kEveryBox), std::end(kEveryBox)));
  QxRunInstallation(view, CSetupEntryPoints{}, m_paths);
  const std::vector<std::string> language = {"Error:  InstallLanguage1()", "Error:  InstallLanguage2()",
                                             "Error:  InstallInitialTrainingParameterSet()"};
  const std::vector<std::string> context = {"Error:  InstallContext()", "Error:  installUserLexiconFuncPtr()",
                                            "Error:  installUserLanguageModelFuncPtr()"};
  std::vector<std::string> want = {
      "Error:  InstallServers((const char *)m_dataPath, (const char *)m_execPath, (const char *)m_itrainPath)"};
  auto add = [&](const std::vector<std::string>& texts) { want.insert(want.end(), texts.begin(), texts.end()); };
  // US English comes first, followed at once by its lexicon. German and French are installed next,
  // and their two lexicons come after both languages.
  add(language);
  add({"Error:  InstallCopyLemmora()"});
  add(language);
  add(language);
  add({"Error:  InstallCopyLemmora()", "Error:  InstallCopyLemmora()"});
  // Six contexts with three messages each: EMC, GCC, PELK, Compdemo, German and French, in the
  // order of the progress texts below. The texts do not name the context, so only their number can
  // be checked here.
  for (int i = 0; i < 6; ++i) add(context);
  add({"Error:  InstallUser()", "Error:  Install User Compdemo-Male", "Error:  Install User PELK-Male",
       "Error:  Install User MsTolve", "Error:  Install User Brolv", "Error:  Install User Ysko",
       "Data generation finished!"});
  // Compares 38 messages: 1 for the servers, 9 for the languages, 3 for the lexicons, 18 for the
  // contexts, 6 for the users and the closing one.
  EXPECT_EQ(m_messages, want);
  const std::vector<std::string> progress = {
      "0 Deleting old Database...",
      "3 Generating Registry...",
      "6 US-English Language (takes some minutes) ...",
      "11 Installing Training Parameter Set...",
      "12 Installing BG Lexicon US (takes some minutes) ...",
      "25 Installing German language (takes some minutes) ...",
      "35 Installing German Training Parameter Set ...",
      "36 Installing French language (takes some minutes) ...",
      "37 Installing French Training Parameter Set ...",
      "38 Installing BG Lexicon German (takes some minutes) ...",
      "38 Installing BG Lexicon french (takes some minutes) ...",
      "50 Installing EMC ...",
      "50 Installing GCC ...",
      "55 Installing Context of PELK ...",
      "60 Installing Context Compdemo ...",
      "65 Installing German Test Context...",
      "65 Installing french Test Context...",
      "70 Installing Default User ...",
      "75 Installing User Compdemo-Male...",
      "80 Installing User PELK-Male...",
      "85 Installing Miss Tolve (bla, bla)...",
      "90 Installing User Brolv...",
      "95 Installing User Ysko...",
      "100 Installation completed.",
      "0 "};
  // The reports must come even though each step fails. Positions may repeat, as 38, 50 and 65 do,
  // and the last report sets the position back to 0 with no text.
  EXPECT_EQ(view.progress, progress);
  EXPECT_TRUE(CQxFileSystemDirectory(m_paths.data).IsOnDisk()) << "the destination is made";
}

// Counts the calls of the entry points: the installation goes on past a destination it cannot delete.
int g_calls = 0;
uint32_t CountServers(const char*, const char*, const char*, uint32_t) { return ++g_calls, 1; }
uint32_t CountLanguage1(const char*, uint32_t) { return ++g_calls, 1; }

// Destinations that a recursive delete must never be handed: with "Remove Old Data" checked the old data
// stays (and the user is told), unchecked nothing is said; in both cases the installation goes on.
TEST_F(InstallSequenceTest, DestinationsThatCannotBeDeletedStillGetTheInstallation) {
  const struct {
    const char* destination;
    // Says whether the destination names a folder that is there. The notice about data not removed
    // is expected only then: the empty path and the server share stay without one even with the
    // removal checked.
    bool exists;
    const char* kept;  // a file of the old data that must survive, relative to the scratch folder
  } kRows[] = {
      {"relative\\data", true, "relative\\data\\old"},  // below the current folder, the scratch folder
      {"", false, nullptr},                              // no path at all
      {"C:\\", true, nullptr},
      {"C:\\NW\\..\\", true, nullptr},
      {"\\\\server\\share\\data", false, nullptr},
  };
  // The current folder belongs to the whole process, so it is remembered here and restored at the
  // end.
  char previous[MAX_PATH] = {};
  ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
  // Makes "relative\\data" resolve to a folder inside the scratch folder, where the surviving file
  // can be checked by its full path.
  ASSERT_TRUE(SetCurrentDirectoryA(Path("").GetText()));
  ASSERT_TRUE(CQxFileSystemDirectory(Path("relative\\data")).CreateOnDisk());
  CSetupEntryPoints counting;
  // Only two functions are set. The other steps of the language still fail and report it, which is
  // why the messages are not compared as a whole below.
  counting.servers = &CountServers;
  counting.language1 = &CountLanguage1;
  for (const auto& row : kRows) {
    for (bool remove : {true, false}) {
      SCOPED_TRACE(std::string(row.destination) + (remove ? ", remove old data" : ", keep old data"));
      // Written again in each pass, so the check after the run does not rely on the pass before.
      if (row.kept) ASSERT_TRUE(QxWriteFileAtomically(Path(row.kept), "left from before"));
      g_calls = 0;
      m_messages.clear();
      // A copy with only the data folder exchanged; m_paths stays intact for the next pass.
      CSetupPaths paths = m_paths;
      paths.data = row.destination;
      std::set<int> checked = {IDC_LANGUAGE_US};
      if (remove) checked.insert(IDC_REMOVE_OLD);
      FakeView view(checked);
      QxRunInstallation(view, counting, paths);
      if (row.kept) EXPECT_TRUE(OnDisk(Path(row.kept))) << "the old data was deleted";
      // One call for the servers and one for the first step of US English. A run that stopped at
      // the refused destination would leave the count at 0.
      EXPECT_EQ(g_calls, 2) << "the servers and the language were not installed";
      ASSERT_FALSE(m_messages.empty());
      EXPECT_EQ(m_messages.back(), "Data generation finished!");
      const bool told = std::any_of(m_messages.begin(), m_messages.end(),
                                    [](const std::string& m) { return m.find("is not removed") != std::string::npos; });
      // For example, "C:\\NW\\..\\" leads back to the root of the drive: with the removal checked
      // the user is told, with it unchecked no removal is tried and nothing is said.
      EXPECT_EQ(told, remove && row.exists);
      EXPECT_EQ(view.enables, (std::vector<bool>{false, true}));
      EXPECT_EQ(view.ends, 1);
    }
  }
  // Windows does not remove a folder that is the current folder of a process, so the scratch
  // folder must be left before TearDown.
  SetCurrentDirectoryA(previous);
}

}  // namespace
