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

// Runs the engine through the calls a front-end makes around its dialogs: a Pre call notes the
// window concerned, the dialog takes the focus, and a Post call acts on the result. What the
// engine tells the bar is recorded as text in bar.calls, which tests clear before the step they
// examine. Dictation and the user store are answered by scripted servers. The format strings are
// shared by the whole process, so the tests compare them after each step that could have changed
// them.
class MervaloEngineListsTest : public MervaloEngineFixture {
 protected:
  // The hook goes in before the engine starts. A fatal failure in the base SetUp returns only from
  // that function, so it is asked for here before anything is built on it.
  void SetUp() override {
    MervaloEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(InstallHook());
    ASSERT_TRUE(StartEngine());
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(store.Start());
  }
  void TearDown() override {
    store.Halt();
    MervaloEngineFixture::TearDown();
  }
  // Keeps the message boxes in the order they were shown; rfind at position 0 matches only a call
  // that begins with the prefix.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const std::string& call : bar.calls)
      if (call.rfind("box ", 0) == 0) boxes.push_back(call);
    return boxes;
  }

  // Answers a request for the user names with Anna at index 0 and Bert at index 1.
  ScriptedServer store{kQxPersistentDataServerName,
                       {{QXPDS_LOAD_USER_NAME_LIST, {{QXPDR_USER_NAME_LIST_LOADED, [](CQxMessage& m) {
                                                        CQxUserList users;
                                                        users.Add(CQxUser("Anna", 1));
                                                        users.Add(CQxUser("Bert", 0));
                                                        m << users;
                                                      }}}}}};
};

// Format strings unlike the usual ones are installed first, so that a temporary swap to the tags
// that is not undone, or undone only in part, shows in the comparisons.
TEST_F(MervaloEngineListsTest, AlternativesShowLayoutWordsAsTagsAndTheFormatStringsComeBackWhole) {
  CQxFormatStrings own("S", "T", "P", "N");
  own.SetSeparator('_');
  own.Add(CQxString("Dr."));
  // A copy, since the next line writes through the reference that TheFormatStrings returns.
  const CQxFormatStrings saved = TheFormatStrings();
  TheFormatStrings() = own;

  // With nothing dictated the call returns 0 and leaves the list alone, so the entry survives;
  // after the dictation the list is replaced, not appended to.
  std::vector<CQxString> list = {"poison"};
  EXPECT_EQ(engine->GetAlternatives(&list), 0) << "nothing dictated yet";
  EXPECT_EQ(list, std::vector<CQxString>({"poison"}));
  EXPECT_TRUE(TheFormatStrings() == own);

  // The tab character is accompanied by its layout mark, from the same table the engine's format
  // strings use.
  const uint32_t tab = CQxFormatStrings::kDefaultMarks[QXLW_TAB];
  ASSERT_TRUE(Dictate({{"Dear", 0}, {"\t", tab}, {"Sir", 0}}));
  EXPECT_TRUE(TheFormatStrings() == own);
  ASSERT_EQ(engine->GetAlternatives(&list), 1);
  EXPECT_EQ(list, std::vector<CQxString>({"Dear<TAB>Sir"}));
  EXPECT_TRUE(TheFormatStrings() == own);
  // Both a text that is found and one that is not must leave the format strings as they were.
  for (const char* text : {"Dear<TAB>Sir", "no such alternative"}) {
    SCOPED_TRACE(text);
    engine->SelectAlternative(text);
    EXPECT_TRUE(TheFormatStrings() == own);
  }
  TheFormatStrings() = saved;
}

// Needs no engine: the search is a free function over a list of word lists. It compares the text
// as shown, with layout words as tags, and of several equal texts returns the last.
TEST(MervaloEngineAlternativeTest, TheLaterOfEqualTextsIsFoundByItsShownText) {
  const uint32_t tab = CQxFormatStrings::kDefaultMarks[QXLW_TAB];
  const auto words = [](std::vector<CQxWord> list) {
    CQxWordList words;
    for (const CQxWord& word : list) words.Append(word);
    return words;
  };
  // The first two differ only in their times: both show as "Dear Sir".
  CQxWordList earlier = words({CQxWord("Dear", 0, 10, 0), CQxWord("Sir", 10, 20, 0)});
  CQxWordList later = words({CQxWord("Dear", 0, 15, 0), CQxWord("Sir", 15, 20, 0)});
  CQxWordList tabbed = words({CQxWord("Dear", 0, 10, 0), CQxWord("\t", 10, 10, tab), CQxWord("Sir", 10, 20, 0)});
  // Holds pointers to the local word lists, so a result can be compared by address, the only way
  // to tell the two equal texts apart.
  CQxPtrList<CQxWordList*> alternatives;
  for (CQxWordList* entry : {&earlier, &later, &tabbed}) alternatives.Add(&entry, 1);
  const CQxFormatStrings saved = TheFormatStrings();
  const struct {
    const char* text;
    const CQxWordList* found;
  } kCases[] = {
      {"Dear Sir", &later},
      {"Dear<TAB>Sir", &tabbed},
      {"Dear\tSir", nullptr},  // as written, not as shown
      {"Madam", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(QxFindAlternative(alternatives, c.text), c.found);
    EXPECT_TRUE(TheFormatStrings() == saved);
  }
}

// PostOpen gets the dialog's result, the import flag and the chosen file. A failed open names the
// file and the reason in one box; a cancelled dialog ignores the file, so even a missing one gives
// no box.
TEST_F(MervaloEngineListsTest, ADocumentThatDoesNotOpenIsReportedWithItsFileAndReasonAndTheTextStays) {
  EXPECT_EQ(engine->PreOpen(), 0) << "no window to open into";
  const HWND edit = FocusEdit("kept");
  ASSERT_EQ(engine->PreOpen(), 1);
  const CQxString missing = m_scratch.Path("missing.qxd"), junk = m_scratch.Path("junk.qxd");
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // PostOpen reads the file.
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
// after each, also when the application let the window's document go while the dialog ran.
TEST_F(MervaloEngineListsTest, ASaveThatWritesNothingIsReportedAndTheWindowGetsItsFocusBack) {
  EXPECT_EQ(engine->PreSave(), 0) << "no window to save from";
  const HWND edit = FocusEdit("");
  ASSERT_TRUE(Dictate({{"Dear", 0}, {"Sir", 0}}));
  // The folder is never created, so both writes into it fail. The last two paths differ only in
  // their extension, and that decides whether the box speaks of a document or a sound file.
  const CQxString saved = m_scratch.Path("saved.qxd"), nowhere = m_scratch.Path("no folder\\saved.qxd"),
                  sound_nowhere = m_scratch.Path("no folder\\saved.wav");
  const struct {
    const char* name;
    int done;
    CQxString file;
    std::vector<std::string> boxes;
    bool written;
    bool let_go;  // the application's document given up during the dialog
  } kCases[] = {
      {"saved", 1, saved, {}, true, false},
      {"into a missing folder", 1, nowhere,
       {"box The document \"" + nowhere.str() + "\" could not be saved. / Save"}, false, false},
      {"sound exported into a missing folder", 1, sound_nowhere,
       {"box The sound file \"" + sound_nowhere.str() + "\" could not be written. / Save"}, false, false},
      {"dialog cancelled", 0, nowhere, {}, false, false},
      {"dialog cancelled, document let go", 0, nowhere, {}, false, true},
  };
  // The save dialog had the focus.
  const HWND dialog = CreateWindowExA(0, "Static", "save", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    bar.calls.clear();
    // Each PostSave gets its own PreSave, made while the dictated window is still in front.
    ASSERT_EQ(engine->PreSave(), 1);
    SetForegroundWindow(dialog);
    // From here the application no longer has a document to lead back to the window, so PostSave
    // must find it by what the engine kept from PreSave.
    if (c.let_go) engine->GetRecognizerApp()->SetDocument(nullptr, nullptr, 0, 0);
    engine->PostSave(c.done, 1, CQxFileName(c.file));
    EXPECT_EQ(Boxes(), c.boxes);
    // Only the first case creates its file; the others name paths in the missing folder, so the
    // file saved first cannot make them look written.
    EXPECT_EQ(GetFileAttributesA(c.file.GetText()) != INVALID_FILE_ATTRIBUTES, c.written);
    EXPECT_EQ(GetForegroundWindow(), edit) << "the dictated window is in front again";
  }
  DestroyWindow(dialog);
}

// The adaptation wizard had the focus; the dictated window is in front again after it, whether the
// application kept its document meanwhile or let it go.
TEST_F(MervaloEngineListsTest, AfterAdaptationTheAdaptedWindowIsInFrontAgain) {
  // Without a focussed window PreAdaptation refuses with 0 and there is no handle to adapt from.
  EXPECT_EQ(engine->PreAdaptation(), 0) << "no window to adapt from";
  EXPECT_EQ(engine->GetAdaptationHandle(), nullptr);
  const HWND edit = FocusEdit("");
  const HWND wizard = CreateWindowExA(0, "Static", "wizard", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
  const struct {
    const char* name;
    bool let_go;  // the application's document given up during the wizard
  } kCases[] = {{"document kept", false}, {"document let go", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(engine->PreAdaptation(), 1);
    EXPECT_EQ(engine->GetAdaptationHandle(), edit);
    // Moves the focus away, so that finding the edit window in front afterwards proves that
    // PostAdaptation brought it back.
    SetForegroundWindow(wizard);
    if (c.let_go) engine->GetRecognizerApp()->SetDocument(nullptr, nullptr, 0, 0);
    engine->PostAdaptation();
    EXPECT_EQ(GetForegroundWindow(), edit);
  }
  DestroyWindow(wizard);
}

// Only an import recognises an opened sound file into the window; an opened document is no sound.
TEST_F(MervaloEngineListsTest, AnOpenedSoundFileIsRecognisedOnlyWhenImported) {
  // The window is needed only so that PreOpen has somewhere to open into and returns 1.
  FocusEdit("");
  const CQxString sound = m_scratch.Path("take.wav");
  WriteFile(sound, "RIFF");
  const struct {
    const char* name;
    int done, import;
    bool recognised;
  } kCases[] = {
      {"imported", 1, 1, true},
      {"opened without import", 1, 0, false},
      {"dialog cancelled", 0, 1, false},
  };
  CQxMvRecognizerApp& application = *engine->GetRecognizerApp();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(engine->PreOpen(), 1);
    engine->PostOpen(c.done, c.import, CQxFileName(sound));
    // The state is read right after PostOpen, with no messages pumped between: a started
    // recognition is then still preparing.
    EXPECT_EQ(application.GetState() == QXRA_PREPARING, c.recognised) << application.GetStateString().str();
    // Done in each case, also where nothing was started, so that the next PreOpen meets an
    // application that is ready again.
    engine->OnAbort();
    ASSERT_TRUE(PumpUntil([&] { return application.GetState() == QXRA_READY; }));
  }
}

// The names are listed for the window focussed then; the focus moved on before one was chosen, and the
// chosen context still goes to that window, which is in front again.
TEST_F(MervaloEngineListsTest, TheChosenContextGoesToTheWindowOfTheListedNames) {
  // Unlike GetAlternatives, this call empties the list even when it returns 0.
  std::vector<CQxString> names = {"poison"};
  EXPECT_EQ(engine->GetContextNames(&names), 0) << "the user has no contexts";
  EXPECT_TRUE(names.empty());
  CQxUser user("Anna", 1);
  user.SetDefaultContextSelection(CQxContextSelection("Office", "", "", "", "", ""));
  for (const char* name : {"Office", "Letters"})
    user.GetContextSelectionList().Insert(CQxContextSelection(name, "", "", "", "", ""));
  // The contexts are in the user before it is handed to the engine, and the windows are focussed
  // only afterwards.
  engine->SetCurrentUser(user);
  const HWND letter = FocusEdit("");
  ASSERT_EQ(engine->GetContextNames(&names), 1);
  std::string listed;
  for (const CQxString& name : names) listed += name.str() + ";";
  EXPECT_EQ(listed, "Office;Letters;");
  const HWND other = FocusEdit("");
  const CQxString others = engine->GetContextName();
  // If the second window had this context already, the last check could not tell whether
  // SetContext had changed the wrong window.
  ASSERT_NE(others, CQxString("Letters"));
  SetForegroundWindow(other);
  engine->SetContext("Letters");
  CQxWindowManager* windows = engine->GetWindowManager();
  ASSERT_NE(windows->GetFocussedWindowData(), nullptr);
  EXPECT_EQ(windows->GetFocussedWindowData()->GetHwnd(), letter);
  EXPECT_EQ(engine->GetContextName(), CQxString("Letters"));
  EXPECT_EQ(GetForegroundWindow(), letter);
  // Moves the window manager's focus to the second window by its index, since GetContextName
  // answers for the focussed window.
  ASSERT_EQ(windows->SetFocussedWindow(windows->FindWindowHandleIndex(other)), 1);
  EXPECT_EQ(engine->GetContextName(), others) << "the other window keeps its context";
}

TEST_F(MervaloEngineListsTest, TheUsersComeFromTheStoresServer) {
  CQxUserList users;
  // The return value means success and is not a count: it is 1 although two users are listed.
  ASSERT_EQ(engine->GetAvailableUsers(&users), 1u);
  ASSERT_EQ(users.Length(), 2u);
  EXPECT_EQ(users.Get(1).GetName(), CQxString("Bert"));
}

// Sleeping is the state to watch: it survives ChangeUser for the same user, where the bar hears of
// the change but no manager is made, and is gone once SetCurrentUser brings in another.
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

  // Cleared so that a manager made from here on can only come from the change to Bert.
  bar.calls.clear();
  engine->SetCurrentUser(CQxUser("Bert", 0));
  EXPECT_EQ(CQxSystem().GetCurrentUser().GetName(), CQxString("Bert"));
  EXPECT_EQ(engine->GetUserName(), CQxString("Bert"));
  EXPECT_TRUE(std::find(bar.calls.begin(), bar.calls.end(), "make command manager with application with window manager") !=
              bar.calls.end());
  EXPECT_EQ(engine->IsSleeping(), 0);
}

}  // namespace
