// The engine's alternatives, document brackets and users: layout words shown as tags with the shared
// format strings given back whole, a document that does not open told to the user, and a change of user
// that keeps or replaces the command manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "frontend/app/testing/mervalo_engine_fixture.h"
#include "platform/tessary/format_strings.h"
#include "platform/tessary/recognition_result.h"
#include "protocols/persistent_data_protocol.h"

namespace {

using namespace qx_engine;

class MervaloEngineListsTest : public MervaloEngineFixture {
 protected:
  void SetUp() override {
    MervaloEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(InstallHook());
    ASSERT_TRUE(StartEngine());
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(store.Start());
  }
  void TearDown() override {
    if (m_edit != nullptr) DestroyWindow(m_edit);
    store.Halt();
    MervaloEngineFixture::TearDown();
  }
  // A dictation of a sound file whose recognizer answers with words (spelling and flags); true once the
  // result has arrived.
  bool Dictate(std::vector<std::pair<const char*, uint32_t>> words) {
    dictation.Forget();
    dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), {QXRCG_RESULT, [words](CQxMessage& m) {
                                                             CQxWordList list;
                                                             for (const auto& [spelling, flags] : words)
                                                               list.Append(CQxWord(spelling, 0, 0, flags));
                                                             m << CQxRecognitionResult() << list;
                                                           }}});
    if (engine->GetRecognizerApp()->StartRecognition("C:\\sound\\take.wav") != 1) return false;
    std::vector<CQxString> probe;
    return PumpUntil([&] { return engine->GetAlternatives(&probe) == 1; });
  }
  // An edit window of the test, the focussed record.
  HWND FocusEdit(const char* text) {
    m_edit = CreateWindowExA(0, "Edit", text, WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    engine->OnUserSetFocus(m_edit, 0);
    return m_edit;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& call : bar.calls)
      if (call.rfind("box ", 0) == 0) boxes.push_back(call);
    return boxes;
  }

  HWND m_edit = nullptr;
  ScriptedServer store{kQxPersistentDataServerName,
                       {{QXPDS_LOAD_USER_NAME_LIST, {{QXPDR_USER_NAME_LIST_LOADED, [](CQxMessage& m) {
                                                        CQxUserList users;
                                                        users.Add(CQxUser("Anna", 1));
                                                        users.Add(CQxUser("Bert", 0));
                                                        m << users;
                                                      }}}}}};
};

TEST_F(MervaloEngineListsTest, AlternativesShowLayoutWordsAsTagsAndTheFormatStringsComeBackWhole) {
  CQxFormatStrings own("S", "T", "P", "N");
  own.SetSeparator('_');
  own.Add(CQxString("Dr."));
  const CQxFormatStrings saved = TheFormatStrings();
  TheFormatStrings() = own;

  std::vector<CQxString> list = {"poison"};
  EXPECT_EQ(engine->GetAlternatives(&list), 0) << "nothing dictated yet";
  EXPECT_EQ(list, std::vector<CQxString>({"poison"}));
  EXPECT_TRUE(TheFormatStrings() == own);

  const uint32_t tab = CQxFormatStrings::kDefaultMarks[QXLW_TAB];
  ASSERT_TRUE(Dictate({{"Dear", 0}, {"\t", tab}, {"Sir", 0}}));
  EXPECT_TRUE(TheFormatStrings() == own);
  ASSERT_EQ(engine->GetAlternatives(&list), 1);
  EXPECT_EQ(list, std::vector<CQxString>({"Dear<TAB>Sir"}));
  EXPECT_TRUE(TheFormatStrings() == own);
  for (const char* text : {"Dear<TAB>Sir", "no such alternative"}) {
    SCOPED_TRACE(text);
    engine->SelectAlternative(text);
    EXPECT_TRUE(TheFormatStrings() == own);
  }
  TheFormatStrings() = saved;
}

TEST_F(MervaloEngineListsTest, ADocumentThatDoesNotOpenIsReportedWithItsFileAndReasonAndTheTextStays) {
  EXPECT_EQ(engine->PreOpen(), 0) << "no window to open into";
  const HWND edit = FocusEdit("kept");
  ASSERT_EQ(engine->PreOpen(), 1);
  const CQxString missing = m_scratch.Path("missing.qxd"), junk = m_scratch.Path("junk.qxd");
  std::ofstream(junk.str(), std::ios::binary) << "not a document";
  const struct {
    const char* name;
    int done;
    CQxString file;
    std::vector<std::string> boxes;
  } kCases[] = {
      {"missing", 1, missing,
       {"box The document \"" + missing.str() + "\" could not be opened: the file cannot be read. / Open"}},
      {"not a document", 1, junk,
       {"box The document \"" + junk.str() + "\" could not be opened: it is not a dictation document. / Open"}},
      {"dialog cancelled", 0, missing, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.calls.clear();
    engine->PostOpen(c.done, 1, CQxFileName(c.file));
    EXPECT_EQ(Boxes(), c.boxes);
    char text[32] = {};
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "kept");
  }
}

// A save or an export that writes nothing tells the user; the dictated window has the focus again
// after each.
TEST_F(MervaloEngineListsTest, ASaveThatWritesNothingIsReportedAndTheWindowGetsItsFocusBack) {
  EXPECT_EQ(engine->PreSave(), 0) << "no window to save from";
  const HWND edit = FocusEdit("");
  ASSERT_TRUE(Dictate({{"Dear", 0}, {"Sir", 0}}));
  const CQxString saved = m_scratch.Path("saved.qxd"), nowhere = m_scratch.Path("no folder\\saved.qxd"),
                  sound_nowhere = m_scratch.Path("no folder\\saved.wav");
  const struct {
    const char* name;
    int done;
    CQxString file;
    std::vector<std::string> boxes;
    bool written;
  } kCases[] = {
      {"saved", 1, saved, {}, true},
      {"into a missing folder", 1, nowhere,
       {"box The document \"" + nowhere.str() + "\" could not be saved. / Save"}, false},
      {"sound exported into a missing folder", 1, sound_nowhere,
       {"box The sound file \"" + sound_nowhere.str() + "\" could not be written. / Save"}, false},
      {"dialog cancelled", 0, nowhere, {}, false},
  };
  // The save dialog had the focus.
  const HWND dialog = CreateWindowExA(0, "Static", "save", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.calls.clear();
    ASSERT_EQ(engine->PreSave(), 1);
    SetForegroundWindow(dialog);
    engine->PostSave(c.done, 1, CQxFileName(c.file));
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(GetFileAttributesA(c.file.GetText()) != INVALID_FILE_ATTRIBUTES, c.written);
    EXPECT_EQ(GetForegroundWindow(), edit) << "the dictated window is in front again";
  }
  DestroyWindow(dialog);
}

TEST_F(MervaloEngineListsTest, TheUsersComeFromTheStoresServer) {
  CQxUserList users;
  ASSERT_EQ(engine->GetAvailableUsers(&users), 1u);
  ASSERT_EQ(users.Length(), 2u);
  EXPECT_EQ(users.Get(1).GetName(), CQxString("Bert"));
}

TEST_F(MervaloEngineListsTest, AChangeOfSettingsKeepsTheCommandManagerAndAnotherUserGetsAFreshOne) {
  FocusEdit("");
  engine->GoToSleep();
  ASSERT_EQ(engine->IsSleeping(), 1);
  const RecordingCommandManager* first = manager;
  bar.calls.clear();
  engine->ChangeUser();  // the same user
  EXPECT_EQ(manager, first);
  EXPECT_EQ(engine->IsSleeping(), 1);
  EXPECT_TRUE(std::find(bar.calls.begin(), bar.calls.end(), "OnUserChanged") != bar.calls.end());
  EXPECT_TRUE(std::find(bar.calls.begin(), bar.calls.end(), "make command manager with application with window manager") ==
              bar.calls.end());

  bar.calls.clear();
  engine->SetCurrentUser(CQxUser("Bert", 0));
  EXPECT_EQ(CQxSystem().GetCurrentUser().GetName(), CQxString("Bert"));
  EXPECT_EQ(engine->GetUserName(), CQxString("Bert"));
  EXPECT_TRUE(std::find(bar.calls.begin(), bar.calls.end(), "make command manager with application with window manager") !=
              bar.calls.end());
  EXPECT_EQ(engine->IsSleeping(), 0);
}

}  // namespace
