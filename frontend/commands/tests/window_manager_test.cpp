// The window manager over a recognizer that records what it is asked: focus changes and their binding,
// synchronisation, deletions now and postponed, the full table, users and contexts, the greeting,
// documents and sound files of the focussed window, and the start-up clean-up.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/commands/testing/class_windows.h"
#include "frontend/commands/window_manager.h"
#include "platform/focustap/testing/notepad_program.h"
#include "recognition/store/persistent_data_root.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

// Answers as the recognizer application would and records the calls that change something.
class RecordingRecognizer : public CQxWindowManagerRecognizer {
 public:
  // Holds plain pointers to the manager's objects and owns nothing. A null pair is how the manager
  // releases the binding, and a release raises the count as well.
  unsigned long SetDocument(CQxDocument* document, CQxWindow* window, unsigned long, unsigned long) override {
    ++set_documents;
    bound_document = document;
    bound_window = window;
    return 1;
  }
  CQxDocument* UsedDocument() const override { return bound_document; }
  // Null counts as unused. With uses_every_document set, each record's document counts as in use
  // although one pair at most is bound, which lets a test fill the postponed slots.
  unsigned long IsDocumentUsed(const CQxDocument* document) const override {
    return document != nullptr && (uses_every_document || document == bound_document);
  }
  CQxWindow* GetWindow() const override { return bound_window; }
  unsigned long GetState() const override { return state; }
  CQxString GetStateString() const override { return CQxString(std::to_string(state)); }
  unsigned long AddCommunicator(CQxCommunicator* communicator) override {
    communicators.push_back(communicator);
    return 1;
  }
  // Answers 0 for a communicator that is not registered and otherwise erases one entry, so one
  // added twice would need two removals.
  unsigned long RemoveCommunicator(CQxCommunicator* communicator) override {
    const auto it = std::find(communicators.begin(), communicators.end(), communicator);
    if (it == communicators.end()) return 0;
    communicators.erase(it);
    return 1;
  }
  unsigned long SetCommandDictation(const CQxUser& user, const CQxString& language) override {
    calls.push_back("SetCommandDictation " + user.GetName().str() + " " + language.str());
    return 1;
  }
  unsigned long StartRecognition(const CQxString& sound_file) override {
    calls.push_back("StartRecognition " + sound_file.str());
    return 1;
  }
  unsigned long StopRecognition(unsigned long a) override { return Call("StopRecognition " + std::to_string(a)); }
  unsigned long AbortRecognition(unsigned long a) override { return Call("AbortRecognition " + std::to_string(a)); }
  unsigned long StopPlaying() override { return Call("StopPlaying"); }
  unsigned long StopForward() override { return Call("StopForward"); }
  unsigned long StopBackward() override { return Call("StopBackward"); }
  unsigned long Synchronization(CQxObject*) override { return Call("Synchronization"); }

  // A state change as the application reports it to its communicators.
  void SetState(unsigned long new_state) {
    const unsigned long old_state = state;
    // The new state is stored before anyone is told, so a listener that asks GetState during the
    // notification sees the same value it was passed.
    state = new_state;
    // The loop runs over a copy because a listener may unregister itself while it is being told,
    // as the start-up communicator does at rest. Erasing from the list being walked would
    // invalidate the iterator.
    const std::vector<CQxCommunicator*> listeners = communicators;
    for (CQxCommunicator* c : listeners) c->OnStateSet(old_state, new_state);
  }
  std::string BoundTargetType() const {
    return bound_window == nullptr ? "none" : bound_window->GetObjectType().str();
  }

  // A test that assigns this directly changes the answer of GetState without telling the
  // communicators. SetState does both.
  unsigned long state = QXRA_NO_DOCUMENT;
  bool uses_every_document = false;
  CQxDocument* bound_document = nullptr;
  CQxWindow* bound_window = nullptr;
  int set_documents = 0;
  std::vector<CQxCommunicator*> communicators;
  // Bindings and communicator registrations are not logged here, so a test can compare the whole
  // list with the commands it expects.
  std::vector<std::string> calls;

 private:
  // Logs the text and reports success. Nothing here makes a command fail, and the state does not
  // change by itself after a stop or an abort.
  unsigned long Call(const std::string& call) {
    calls.push_back(call);
    return 1;
  }
};

CQxContextSelection Selection(const char* name) { return CQxContextSelection(name, "", "", "", "", ""); }

// default_selection first, then the list.
CQxUser User(const char* name, const char* default_selection, const std::vector<const char*>& list) {
  // The default is not put into the list by this helper. A caller that wants it to be a valid
  // context names it in both places, as in User("Anna", "Office", {"Office", "Letters"}).
  CQxUser user(name, 0);
  user.SetDefaultContextSelection(Selection(default_selection));
  for (const char* s : list) user.GetContextSelectionList().Insert(Selection(s));
  return user;
}

// Each test runs a real manager on real windows against the recording recognizer. Focus and
// destruction are reported by direct calls, so a test decides which notifications arrive and in
// what order. Members are destroyed in reverse order of declaration, so the recognizer outlives
// the manager that points to it.
class WindowManagerTest : public QxScratchFolderTest {
 protected:
  WindowManagerTest() : QxScratchFolderTest("wmt") {}

  void SetUp() override {
    QxScratchFolderTest::SetUp();
    m_links.default_sound_files_folder = Path("sounds\\");
    m_links.speak = [this](const CQxString& text) { spoken.push_back(text.str()); };
    // A fixed hour keeps the greeting independent of the clock. The greeting test replaces this
    // function for its own cases.
    m_links.local_hour = [] { return 12; };
  }
  void TearDown() override {
    // The manager goes first because its destructor still calls the recognizer to release the
    // document and the communicators.
    manager.reset();
    // An empty function takes the hook away. One left by a test would refer to local variables
    // that are gone by now.
    QxSetMessageBoxHook({});
    QxScratchFolderTest::TearDown();
  }
  CQxWindowManager& Make(const CQxUser& user = User("Anna", "Office", {"Office", "Letters"})) {
    // The old manager must be gone before the new one is built. Assigning directly would construct
    // the new one first, and the old destructor would then release its binding and communicators
    // on the recognizer they share.
    manager.reset();
    manager = std::make_unique<CQxWindowManager>(&app, user, user.GetDefaultContextSelection(), m_links);
    return *manager;
  }
  // The final 1 means that the focus change is followed. Tests of the bar call OnUserSetFocus
  // themselves with 0, which notes the window and leaves the binding alone.
  void Focus(HWND window) { manager->OnUserSetFocus(window, 0, 1); }
  CQxWindowData* FocussedRecord() const { return manager->GetFocussedWindowData(); }
  // Whether the focussed record of window is the one bound.
  bool BoundTo(HWND window) const {
    // Compares addresses, not contents: the recognizer must hold the very document and target of
    // the focussed record. A record that is focussed but not bound, or bound with a foreign
    // target, fails.
    const CQxWindowData* record = FocussedRecord();
    return record != nullptr && record->GetHwnd() == window &&
           app.bound_document == &record->GetDocument() &&
           app.bound_window == record->GetTarget();
  }
  // For a window without record the search answers the highest empty slot, as for any other such window.
  bool HasRecord(HWND window) const {
    // In an empty table both searches answer kTableSize - 1, so the result is false. Once the
    // window has a record there, the other search answers kTableSize - 2 and they differ. In a
    // full table the other search gives -1, which differs from a real slot too.
    return manager->FindWindowHandleIndex(window) != manager->FindWindowHandleIndex(m_no_record);
  }

  // Declared ahead of the manager, so it is in place while a manager is constructed and destroyed.
  QxPrivateRegistryRoot m_registry{"windowmanager"};
  RecordingRecognizer app;
  CQxWindowManager::Links m_links;
  std::unique_ptr<CQxWindowManager> manager;
  std::vector<std::string> spoken;
  QxClassWindows windows;
  // Its initialiser uses windows, which therefore has to be declared before it. No test may focus
  // this window, or HasRecord loses its reference.
  HWND m_no_record = windows.Make("QxNeverFocussed");
};

// Before the first focus change the recognizer already has a document and a target, though no
// record is focussed: the index is -1 and the context name is "--".
TEST_F(WindowManagerTest, ConstructionBindsTheDummyPairAndPreparesCommands) {
  Make();
  EXPECT_EQ(app.BoundTargetType(), "CQxDummyWindow");
  ASSERT_NE(app.bound_document, nullptr);
  EXPECT_EQ(app.bound_document->GetDictName(), CQxString("Anna::Office"));
  EXPECT_EQ(manager->GetFocussedWindow(), -1);
  EXPECT_EQ(manager->GetContextName(), CQxString("--"));
  // Comparing the whole list also shows that construction starts, stops and aborts nothing.
  EXPECT_EQ(app.calls, std::vector<std::string>{"SetCommandDictation Anna 54"});
  EXPECT_EQ(app.communicators.size(), 2u) << "destination and start-up communicators";
  manager.reset();
  EXPECT_TRUE(app.communicators.empty());
  EXPECT_EQ(app.bound_document, nullptr) << "the recognizer kept a document that is gone";
}

// The hours are both ends of each range: 4 to 9 is morning, 10 to 14 "Hello", 15 and 16 afternoon,
// 17 and 18 evening, and 19 runs past midnight to 3 with "Hi". A limit moved by one hour fails a
// case.
TEST_F(WindowManagerTest, GreetingFollowsTheHour) {
  const struct {
    int hour;
    const char* word;
  } kCases[] = {{0, "Hi"},          {3, "Hi"},          {4, "Good Morning"},   {9, "Good Morning"},
                {10, "Hello"},      {14, "Hello"},      {15, "Good Afternoon"}, {16, "Good Afternoon"},
                {17, "Good Evening"}, {18, "Good Evening"}, {19, "Hi"},        {23, "Hi"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.hour);
    // The hour has to be set before Make, since the greeting is spoken during construction.
    m_links.local_hour = [&c] { return c.hour; };
    spoken.clear();
    Make();
    EXPECT_EQ(spoken, std::vector<std::string>{std::string(c.word) + " Anna welcome to Vandrel' Mervalo system."});
  }
}

// Moving into an unsupported window is more than a change that is ignored: the earlier pair is
// released, so both pointers become null and no record is made.
TEST_F(WindowManagerTest, FocusBindsSupportedWindowsOnly) {
  const char* kUnsupported[] = {"SysListView32", "SysTabControl32", "SysHeader32", "ToolbarWindow32",
                                "SysTreeView32", "Shell_TrayWnd", "SHELLDLL_DefView", "TrayClockWClass",
                                "ExploreWClass", "Button", "ListBox", "Static", "ComboBox", "msctls_progress32",
                                "msctls_statusbar32", "32771", "mlview_TreeView", "WMSUIVLB", "SUPERGRID",
                                "MsoCommandBar"};
  // The class RichEdit20A is registered by this library, so it must be loaded before the table
  // below creates such a window.
  LoadLibraryA("riched20.dll");
  // ES_READONLY is a style bit whose meaning belongs to the edit classes. Another class may use
  // the same bit for something else, which is why the window of class QxReadOnlyStyle is expected
  // to be bound.
  const struct {
    const char* name;
    HWND window;
    bool bound;
  } kCases[] = {
      {"edit", windows.Make("Edit"), true},
      {"read-only edit", windows.Make("Edit", "", nullptr, 0, ES_READONLY), false},
      {"read-only rich edit", windows.Make("RichEdit20A", "", nullptr, 0, ES_READONLY), false},
      {"read-only first rich edit", windows.Make("richedit", "", nullptr, 0, ES_READONLY), false},
      {"read-only in another class", windows.Make("QxReadOnlyStyle", "", nullptr, 0, ES_READONLY), true},
      {"a program's own class", windows.Make("Notepad"), true},
  };
  Make();
  const HWND edit = windows.Make("Edit");
  for (const char* name : kUnsupported) {
    SCOPED_TRACE(name);
    // Each round starts from a bound edit, so the null pair checked below can come only from the
    // unsupported window and not from the round before.
    Focus(edit);
    ASSERT_TRUE(BoundTo(edit));
    const HWND window = windows.Make(name);
    ASSERT_NE(window, nullptr);
    Focus(window);
    EXPECT_EQ(manager->GetFocussedWindow(), -1);
    EXPECT_EQ(app.bound_document, nullptr);
    EXPECT_EQ(app.bound_window, nullptr);
    EXPECT_FALSE(HasRecord(window));
  }
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Focus(edit);
    Focus(c.window);
    EXPECT_EQ(BoundTo(c.window), c.bound);
    EXPECT_EQ(HasRecord(c.window), c.bound);
    if (!c.bound) EXPECT_EQ(app.bound_document, nullptr);
  }
}

// Returning to a window finds its old slot and the same record object, so the dictation held there
// carries on.
TEST_F(WindowManagerTest, FocusReusesTheWindowsRecord) {
  Make();
  const HWND first = windows.Make("Edit"), second = windows.Make("Notepad");
  Focus(first);
  const long index = manager->GetFocussedWindow();
  CQxWindowData* record = FocussedRecord();
  ASSERT_NE(record, nullptr);
  // The search hands out the highest empty slot, so the first window gets kTableSize - 1 and the
  // next one a lower slot.
  EXPECT_EQ(index, CQxWindowManager::kTableSize - 1) << "records fill the table from the top";
  EXPECT_EQ(manager->GetContextName(), CQxString("Office"));
  Focus(second);
  EXPECT_TRUE(BoundTo(second));
  EXPECT_NE(manager->GetFocussedWindow(), index);
  Focus(first);
  EXPECT_EQ(manager->GetFocussedWindow(), index);
  EXPECT_EQ(FocussedRecord(), record);
  EXPECT_TRUE(BoundTo(first));
}

TEST_F(WindowManagerTest, TrackingOffOnlyNotesTheWindow) {
  Make();
  const HWND edit = windows.Make("Edit"), bar = windows.Make("QxBar");
  Focus(edit);
  // The count also catches a second binding of the same pair, which BoundTo could not tell from no
  // binding at all.
  const int bindings = app.set_documents;
  manager->OnUserSetFocus(bar, 0, 0);
  EXPECT_EQ(manager->GetLastFocusWindow(), bar);
  EXPECT_EQ(app.set_documents, bindings);
  EXPECT_TRUE(BoundTo(edit));
  EXPECT_FALSE(HasRecord(bar));
}

// While a synchronisation runs, focus reports are swallowed until the dictated window has reported
// often enough. For "_WwG" the order is: other ignored, first report, other ignored, second
// report, and then other is bound. For "Edit" one report ends it.
TEST_F(WindowManagerTest, SynchronisationConsumesTheWindowsFocusNotifications) {
  const struct {
    const char* window_class;
    int consumed;
  } kCases[] = {{"_WwG", 2}, {"OpusWwd", 2}, {"Notepad", 1}, {"Edit", 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.window_class);
    Make();
    const HWND dictated = windows.Make(c.window_class), other = windows.Make("QxOther"), bar = windows.Make("QxBar");
    Focus(dictated);
    // This makes the last noted window differ from the dictated one. Without it SynchronizeFocus
    // would have nothing to do and the following change would be bound at once.
    manager->OnUserSetFocus(bar, 0, 0);
    manager->SynchronizeFocus();
    for (int i = 0; i < c.consumed; ++i) {
      Focus(other);  // another window's notification during the switch changes nothing either
      EXPECT_TRUE(BoundTo(dictated)) << "after " << i << " of the window's notifications";
      Focus(dictated);
    }
    Focus(other);
    EXPECT_TRUE(BoundTo(other)) << "the synchronisation did not end";
  }
}

// The record's window is a child, as a program's edit control is: its top-level window is brought
// forward, and a synchronisation starts only where a focus report will come.
TEST_F(WindowManagerTest, SynchronisationBringsTheTopLevelWindowForwardOrWaitsForNothing) {
  // In the first case the switch produces focus reports, so the manager must wait for the dictated
  // window's own. In the second no window changes place and no report will come, so waiting would
  // swallow the user's next real change.
  const struct {
    const char* name;
    bool in_front;  // the dictated window's top-level window is in the foreground already
  } kCases[] = {{"behind another window", false}, {"in front, the bar focused in its own thread", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Make();
    const HWND top = windows.Make("QxProgram", "", nullptr, 0, WS_VISIBLE);
    const HWND dictated = windows.Make("Edit", "", top, 1, WS_VISIBLE);
    const HWND front = windows.Make("QxFront", "", nullptr, 0, WS_VISIBLE), bar = windows.Make("QxBar");
    // Windows may refuse to hand over the foreground. The assertion ends the test then, since the
    // later checks would prove nothing.
    ASSERT_TRUE(SetForegroundWindow(c.in_front ? top : front));
    Focus(dictated);
    manager->OnUserSetFocus(bar, 0, 0);
    manager->SynchronizeFocus();
    EXPECT_EQ(GetForegroundWindow(), top);
    // The wait ends with the dictated window's report. The report of the window being left comes
    // earlier and must change nothing.
    if (!c.in_front) {
      Focus(front);  // the switch's report of the window it leaves
      EXPECT_TRUE(BoundTo(dictated)) << "the synchronisation ended early";
      Focus(dictated);
    }
    Focus(front);
    EXPECT_TRUE(BoundTo(front)) << "the synchronisation swallowed the next focus change";
  }
}

// Binding a record by index (after an open, a save, the adaptation) brings its window's top-level
// window forward: the record's window is a child, which the foreground does not take.
TEST_F(WindowManagerTest, SetFocussedWindowBringsTheTopLevelWindowForward) {
  for (const bool in_front : {false, true}) {
    SCOPED_TRACE(in_front ? "in front already" : "behind another window");
    Make();
    const HWND top = windows.Make("QxProgram", "", nullptr, 0, WS_VISIBLE);
    const HWND dictated = windows.Make("Edit", "", top, 1, WS_VISIBLE);
    const HWND front = windows.Make("QxFront", "", nullptr, 0, WS_VISIBLE);
    Focus(dictated);
    Focus(front);
    // Focus reports a change to the manager without moving the real foreground, so the starting
    // position is set here, after both reports.
    ASSERT_TRUE(SetForegroundWindow(in_front ? top : front));
    // The front window's record is the focussed one at this point, so the call has to change the
    // binding as well as the foreground.
    ASSERT_EQ(manager->SetFocussedWindow(manager->FindWindowHandleIndex(dictated)), 1);
    EXPECT_TRUE(BoundTo(dictated));
    EXPECT_EQ(GetForegroundWindow(), top);
  }
}

// The last noted window is the dictated one itself, so no synchronisation starts and the next
// change is bound without a report being consumed.
TEST_F(WindowManagerTest, SynchronisationIsNotNeededInTheFocussedWindow) {
  Make();
  const HWND dictated = windows.Make("Edit"), other = windows.Make("QxOther");
  Focus(dictated);
  manager->SynchronizeFocus();
  Focus(other);
  EXPECT_TRUE(BoundTo(other));
}

TEST_F(WindowManagerTest, FocusChangeInterruptsTheActionInTheLeftWindow) {
  // The outcome depends on both the state and the target left behind. Listening stops with 1 for
  // an edit target and is aborted with 0 for a key-stroke target. A recognition in progress goes
  // on for an edit target, while for a key-stroke target it is aborted, or stopped if it reads a
  // file.
  const struct {
    unsigned long state;
    const char* left_class;  // "Edit": an edit target (kind 1); else a key-stroke target (kind 2)
    std::vector<std::string> want;
  } kCases[] = {
      {QXRA_PLAYING, "Edit", {"StopPlaying"}},
      {QXRA_WINDING_FORWARD, "Edit", {"StopForward"}},
      {QXRA_WINDING_BACKWARD, "Edit", {"StopBackward"}},
      {QXRA_LISTENING, "Edit", {"StopRecognition 1"}},
      {QXRA_LISTENING, "Notepad", {"AbortRecognition 0"}},
      {QXRA_RECOGNISING, "Edit", {}},
      {QXRA_RECOGNISING, "Notepad", {"AbortRecognition 0"}},
      {QXRA_RECOGNISING_FILE, "Edit", {}},
      {QXRA_RECOGNISING_FILE, "Notepad", {"StopRecognition 0"}},
      {QXRA_READY, "Notepad", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + c.left_class);
    Make();
    const HWND left = windows.Make(c.left_class), next = windows.Make("QxOther");
    Focus(left);
    app.SetState(c.state);
    // Cleared after the state change, so the list holds only what the focus change itself asks
    // for.
    app.calls.clear();
    Focus(next);
    EXPECT_EQ(app.calls, c.want);
    EXPECT_TRUE(BoundTo(next));
    // Back to rest before the next Make or TearDown destroys this manager.
    app.SetState(QXRA_READY);
  }
}

// The dummy pair can end in two ways: the application comes to rest, or the user moves into a
// window first. Either way the start-up communicator unregisters and one communicator remains.
TEST_F(WindowManagerTest, StartUpCommunicatorReleasesTheDummyPairOnce) {
  Make();
  app.SetState(QXRA_ACTIVATED);
  EXPECT_EQ(app.BoundTargetType(), "CQxDummyWindow") << "released before the application came to rest";
  app.SetState(QXRA_READY);
  EXPECT_EQ(app.bound_document, nullptr);
  EXPECT_EQ(app.communicators.size(), 1u) << "the start-up communicator stayed registered";

  Make();
  const HWND edit = windows.Make("Edit");
  Focus(edit);
  EXPECT_EQ(app.communicators.size(), 1u) << "the first focus change ends the start-up communicator";
  // The same two states that released the dummy pair above must not release the edit's record now.
  app.SetState(QXRA_ACTIVATED);
  app.SetState(QXRA_READY);
  EXPECT_TRUE(BoundTo(edit));
}

// A record whose document the recognizer still holds can't be deleted at once. It leaves the
// table, so the window counts as having none, and waits in a postponed slot until the next
// binding.
TEST_F(WindowManagerTest, DestroyedWindowsRecordWaitsWhileItsDocumentIsUsed) {
  Make();
  const HWND dictated = windows.Make("Edit"), other = windows.Make("Notepad");
  Focus(dictated);
  const CQxString sound_file = FocussedRecord()->GetSoundFile().GetOSString();
  // Nothing is recorded in this test, so the file is written by hand. Whether it is still on disk
  // shows whether the record has been deleted.
  ASSERT_TRUE(QxWriteFileAtomically(sound_file, "RIFF"));
  app.state = QXRA_LISTENING;
  manager->OnUserDestroy(dictated);
  EXPECT_EQ(app.calls.back(), "AbortRecognition 0");
  EXPECT_EQ(manager->GetFocussedWindow(), -1);
  EXPECT_EQ(app.bound_document, nullptr);
  EXPECT_FALSE(HasRecord(dictated));
  EXPECT_TRUE(OnDisk(sound_file)) << "a postponed record was deleted at once";
  app.state = QXRA_READY;
  // Binding another window's record is the moment at which the postponed one is deleted, and its
  // sound file with it.
  Focus(other);
  EXPECT_FALSE(OnDisk(sound_file)) << "the postponed record outlived the next binding";

  Focus(dictated);  // a record not in use goes at once, without stopping anything
  // Released behind the manager's back: its record stays the focussed one while the recognizer no
  // longer uses the document.
  app.SetDocument(nullptr, nullptr, 0, 0);
  app.calls.clear();
  const CQxString second = FocussedRecord()->GetSoundFile().GetOSString();
  ASSERT_TRUE(QxWriteFileAtomically(second, "RIFF"));
  manager->OnUserDestroy(dictated);
  EXPECT_TRUE(app.calls.empty());
  EXPECT_FALSE(OnDisk(second));
  // A window without a record may be reported as destroyed too, and the call must cope with
  // finding nothing.
  manager->OnUserDestroy(windows.Make("QxNeverDictated"));
}

// Both conditions are needed for an abort: the destroyed window is the bound one, and the state is
// listening or recognising. Recognising a file and playing go on without a command. The record
// leaves the table in each case.
TEST_F(WindowManagerTest, DestroyingTheDictatedWindowAbortsOnlyADictationThatRuns) {
  const struct {
    unsigned long state;
    bool dictated;  // the destroyed window's target is the one bound
    std::vector<std::string> want;
  } kCases[] = {
      {QXRA_LISTENING, true, {"AbortRecognition 0"}},
      {QXRA_RECOGNISING, true, {"AbortRecognition 0"}},
      {QXRA_RECOGNISING, false, {}},
      {QXRA_RECOGNISING_FILE, true, {}},
      {QXRA_PLAYING, true, {}},
      {QXRA_READY, true, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.state) + (c.dictated ? " dictated" : " other"));
    Make();
    const HWND destroyed = windows.Make("Edit"), other = windows.Make("Edit");
    Focus(destroyed);
    if (!c.dictated) Focus(other);
    app.state = c.state;
    app.calls.clear();
    manager->OnUserDestroy(destroyed);
    EXPECT_EQ(app.calls, c.want);
    EXPECT_FALSE(HasRecord(destroyed));
    app.state = QXRA_READY;
  }
}

TEST_F(WindowManagerTest, FullPostponedSlotsKeepTheRecordInTheTable) {
  Make();
  // With each document in use, a deletion that allows postponing needs a free slot.
  app.uses_every_document = true;
  std::vector<HWND> dictated;
  // Runs to kPostponedSlots inclusive, which makes one window more than there are slots. The first
  // kPostponedSlots deletions are accepted and the one left over meets full slots.
  for (long i = 0; i <= CQxWindowManager::kPostponedSlots; ++i) {
    dictated.push_back(windows.Make("Edit"));
    Focus(dictated.back());
  }
  for (long i = 0; i < CQxWindowManager::kPostponedSlots; ++i) {
    EXPECT_EQ(manager->DeleteWindowData(manager->FindWindowHandleIndex(dictated[i]), 1), 1);
    EXPECT_FALSE(HasRecord(dictated[i]));
  }
  const long last = manager->FindWindowHandleIndex(dictated.back());
  // The second argument 1 allows postponing. With no slot free the call answers 0 and the record
  // stays in the table, so it is not lost while in use.
  EXPECT_EQ(manager->DeleteWindowData(last, 1), 0);
  EXPECT_TRUE(HasRecord(dictated.back()));
  EXPECT_EQ(manager->DeleteWindowData(last, 0), 1) << "without postponing it goes at once";
  EXPECT_FALSE(HasRecord(dictated.back()));
  EXPECT_EQ(manager->DeleteWindowData(last, 0), 0) << "an empty slot";
}

// Slots are filled from the top down, so the window that completes the table sits at index 0. The
// next window finds no slot, the search answers -1, and the dummy pair takes over from the window
// just left.
TEST_F(WindowManagerTest, FullTableBindsTheDummyPair) {
  Make();
  std::vector<HWND> dictated;
  for (long i = 0; i < CQxWindowManager::kTableSize; ++i) {
    dictated.push_back(windows.Make("QxDictated"));
    Focus(dictated.back());
  }
  ASSERT_TRUE(BoundTo(dictated.back()));
  EXPECT_EQ(manager->GetFocussedWindow(), 0);
  const HWND one_more = windows.Make("QxDictated");
  EXPECT_EQ(manager->FindWindowHandleIndex(one_more), -1);
  Focus(one_more);
  EXPECT_EQ(manager->GetFocussedWindow(), -1);
  EXPECT_EQ(app.BoundTargetType(), "CQxDummyWindow") << "text would go to the window the user left";
  // A full table stops new records only. A window that has one is still found and bound.
  Focus(dictated.front());
  EXPECT_TRUE(BoundTo(dictated.front()));
}

// The record object stays and takes over the new window handle, so the dictation survives the
// exchange. The recognizer must hold the record's current target afterwards, which BoundTo checks.
TEST_F(WindowManagerTest, ProgramReplacingItsEditKeepsTheRecord) {
  Make();
  const HWND old_edit = windows.Make("Edit"), new_edit = windows.Make("Edit");
  Focus(old_edit);
  CQxWindowData* record = FocussedRecord();
  EXPECT_EQ(manager->OnUserNPChangeEdit(old_edit, new_edit), 1);
  EXPECT_EQ(FocussedRecord(), record);
  EXPECT_EQ(record->GetHwnd(), new_edit);
  EXPECT_TRUE(BoundTo(new_edit));
  EXPECT_EQ(manager->OnUserNPChangeEdit(windows.Make("Edit"), windows.Make("Edit")), 1) << "no record: nothing";
  EXPECT_EQ(FocussedRecord(), record);
}

TEST_F(WindowManagerTest, ContextChangeGivesTheWindowAFreshRecord) {
  Make(User("Anna", "Office", {"Office", "Letters"}));
  // The answer 0 says that no record was changed. The selection is kept all the same and used for
  // the next record, as the context name after the focus change shows.
  EXPECT_EQ(manager->SetContext("Letters"), 0) << "no focussed record";
  const HWND edit = windows.Make("Edit");
  Focus(edit);
  EXPECT_EQ(manager->GetContextName(), CQxString("Letters")) << "the selection was taken without a record";
  CQxWindowData* before = FocussedRecord();
  // A name missing from the user's list is refused, and the record with its dictation stays as it
  // was.
  EXPECT_EQ(manager->SetContext("Nowhere"), 0);
  EXPECT_EQ(FocussedRecord(), before);
  EXPECT_EQ(manager->SetContext("Office"), 1);
  EXPECT_TRUE(BoundTo(edit));
  EXPECT_EQ(manager->GetContextName(), CQxString("Office"));
  EXPECT_EQ(FocussedRecord()->GetDocument().GetDictName(), CQxString("Anna::Office"));
  // The last noted window is cleared by the context change.
  EXPECT_EQ(manager->GetLastFocusWindow(), nullptr);
  // The old entry shows that the list is replaced and not added to.
  std::vector<CQxString> names = {"stale"};
  manager->GetContextNames(&names);
  EXPECT_EQ(names, (std::vector<CQxString>{"Office", "Letters"}));
}

// A record survives if the user is the same and its context is still in the user's list. If
// "Office" is gone, the focussed window gets an empty record with the new default "Letters". For
// another user all records go and the dummy pair is bound.
TEST_F(WindowManagerTest, UserChangeKeepsWhatStaysValid) {
  const struct {
    const char* name;
    CQxUser user;
    bool keeps_office_record;  // the focussed window's record (dictated with "Office")
    bool keeps_letters_record;
    const char* want_context;  // of the focussed window's record afterwards; "--": unbound
    const char* want_bound;    // "record" or the dummy target's type
  } kCases[] = {
      {"same user, same contexts", User("Anna", "Office", {"Office", "Letters"}), true, true, "Office", "record"},
      {"same user, letters gone", User("Anna", "Office", {"Office"}), true, false, "Office", "record"},
      {"same user, office gone", User("Anna", "Letters", {"Letters"}), false, true, "Letters", "record"},
      {"another user", User("Bert", "Office", {"Office", "Letters"}), false, false, "--", "CQxDummyWindow"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Make(User("Anna", "Office", {"Office", "Letters"}));
    const HWND letters = windows.Make("Edit"), office = windows.Make("Edit");
    manager->SetContext("Letters");  // no record yet: taken for the next one
    Focus(letters);
    Focus(office);
    // The window's first record was made with "Letters", the selection then in force. This
    // replaces it, which leaves one record for each of the two contexts.
    manager->SetContext("Office");  // the office window's record is made anew
    // A kept record keeps its text (a new one may come to the same address).
    FocussedRecord()->GetDocument().GetResult().GetCorrectedResult().Append(CQxWord("kept", 0, 0, 0));
    const long letters_index = manager->FindWindowHandleIndex(letters);
    app.calls.clear();
    manager->ChangeUser(c.user);
    EXPECT_EQ(manager->GetUserName(), c.user.GetName());
    EXPECT_EQ(FocussedRecord() != nullptr && FocussedRecord()->GetDocument().GetResult().GetCorrectedResult().Length() == 1,
              c.keeps_office_record);
    // The index alone would mislead. The letters window holds the top slot, and once its record is
    // gone the search answers that same slot as the highest empty one. HasRecord tells the two
    // apart.
    EXPECT_EQ(manager->FindWindowHandleIndex(letters) == letters_index && HasRecord(letters), c.keeps_letters_record);
    EXPECT_EQ(manager->GetContextName(), CQxString(c.want_context));
    if (std::string(c.want_bound) == "record") {
      EXPECT_TRUE(BoundTo(office));
      // A kept record must also carry the new user, whose context list may differ.
      EXPECT_EQ(FocussedRecord()->GetDocument().GetUser(), c.user);
    } else {
      EXPECT_EQ(app.BoundTargetType(), c.want_bound);
    }
    EXPECT_EQ(app.calls.back(), "SetCommandDictation " + c.user.GetName().str() + " 54");
  }
}

TEST_F(WindowManagerTest, DocumentsOfTheFocussedWindow) {
  Make(User("Anna", "Office", {"Office", "Letters"}));
  EXPECT_EQ(manager->SaveDocument(Path("none.qxd")), 0) << "no focussed record";
  EXPECT_EQ(manager->LoadDocument(Path("none.qxd")), 0);
  EXPECT_EQ(manager->ExportSoundFile(Path("none.wav")), 0);
  const HWND edit = windows.Make("Edit", "", nullptr, 0, ES_MULTILINE);
  Focus(edit);
  CQxDocument& document = FocussedRecord()->GetDocument();
  document.GetResult().GetCorrectedResult().Append(CQxWord("Dear", 0, 0, 0));
  document.GetResult().GetCorrectedResult().Append(CQxWord("Sir", 0, 0, 0));

  const CQxString saved = Path("letter.qxd");
  // The old content is longer than the document, so any remainder left after saving would show in
  // the comparison.
  ASSERT_TRUE(QxWriteFileAtomically(saved, std::string(4096, 'x')));
  EXPECT_EQ(manager->SaveDocument(saved), 1);
  // Saving asks the recognizer to synchronise, and this is the last command it logs.
  EXPECT_EQ(app.calls.back(), "Synchronization");
  std::ostringstream want;
  want << document;
  EXPECT_EQ(ReadFile(saved), want.str());
  // The folder does not exist, so saving must answer 0 and leave the earlier file alone.
  EXPECT_EQ(manager->SaveDocument(Path("no folder\\letter.qxd")), 0);
  EXPECT_EQ(ReadFile(saved), want.str());

  const CQxString corrupt = Path("corrupt.qxd");
  // The first 30 characters break off inside the document. Loading has to fail before the window's
  // own dictation is replaced, which the two remaining words prove.
  ASSERT_TRUE(QxWriteFileAtomically(corrupt, want.str().substr(0, 30)));
  for (const CQxString& bad : {corrupt, Path("missing.qxd")}) {
    SCOPED_TRACE(bad.str());
    EXPECT_EQ(manager->LoadDocument(bad), 0);
    EXPECT_EQ(FocussedRecord()->GetDocument().GetResult().GetCorrectedResult().Length(), 2u);
    EXPECT_TRUE(BoundTo(edit)) << "the window lost its dictation";
  }

  SetWindowTextA(edit, "");
  Focus(windows.Make("Notepad"));
  // A new, empty edit, so the text read back can come only from the loaded document. The words
  // "Dear" and "Sir" arrive with a space between them.
  const HWND loading = windows.Make("Edit", "", nullptr, 0, ES_MULTILINE);
  Focus(loading);
  EXPECT_EQ(manager->LoadDocument(saved), 1);
  char text[64] = {};
  GetWindowTextA(loading, text, sizeof(text));
  EXPECT_STREQ(text, "Dear Sir");
  EXPECT_EQ(FocussedRecord()->GetDocument().GetResult().GetCorrectedResult().Length(), 2u);
}

TEST_F(WindowManagerTest, LoadedDocumentOfAnotherUserOrContextAsksFirst) {
  // An unknown context or a foreign user leads to a question. Yes puts the text into the window
  // but not the document into the record: for "Bert", kept, the window shows "Dear Sir" while the
  // record is Anna's with no words. No leaves the window empty as well.
  const struct {
    const char* name;
    const char* user;
    const char* selection;
    int answer;  // 0: no question expected
    const char* want_question;
    const char* want_text;
  } kCases[] = {
      {"valid", "Anna", "Letters", 0, "", "Dear Sir"},
      {"other user, kept", "Bert", "Office", IDYES,
       "This document belongs to a different user, do you want to keep the text anyway?", "Dear Sir"},
      {"other user, dropped", "Bert", "Office", IDNO,
       "This document belongs to a different user, do you want to keep the text anyway?", ""},
      {"unknown context, kept", "Anna", "Drafts", IDYES,
       "The context of that dictation is invalid, do you want to keep the text anyway?", "Dear Sir"},
      {"unknown context, dropped", "Anna", "Drafts", IDNO,
       "The context of that dictation is invalid, do you want to keep the text anyway?", ""},
  };
  Make(User("Anna", "Office", {"Office", "Letters"}));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxDocument document(CQxUser(c.user, 0), Selection(c.selection), "saved");
    document.GetResult().GetCorrectedResult().Append(CQxWord("Dear", 0, 0, 0));
    document.GetResult().GetCorrectedResult().Append(CQxWord("Sir", 0, 0, 0));
    std::ostringstream out;
    out << document;
    const CQxString file = Path("saved.qxd");
    ASSERT_TRUE(QxWriteFileAtomically(file, out.str()));
    std::vector<std::string> questions;
    QxSetMessageBoxHook([&](const char* text, const char*, unsigned int type) {
      questions.push_back(text);
      // The mask removes icon and default-button flags, so the check concerns the buttons alone.
      EXPECT_EQ(type & MB_TYPEMASK, static_cast<unsigned>(MB_YESNO));
      return c.answer;
    });
    const HWND edit = windows.Make("Edit", "", nullptr, 0, ES_MULTILINE);
    Focus(edit);
    // Loading answers 1 whatever the user chooses, so a dropped text is not reported as a failure.
    EXPECT_EQ(manager->LoadDocument(file), 1);
    EXPECT_EQ(questions, c.answer == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.want_question});
    char text[64] = {};
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, c.want_text);
    const CQxDocument& loaded = FocussedRecord()->GetDocument();
    EXPECT_EQ(loaded.GetUser().GetName(), CQxString(c.answer == 0 ? c.user : "Anna"));
    EXPECT_EQ(loaded.GetResult().GetCorrectedResult().Length(), c.answer == 0 ? 2u : 0u);
  }
}

TEST_F(WindowManagerTest, SoundFilesOfTheFocussedWindow) {
  // The store root is pointed into the scratch folder before the manager is made, so an imported
  // file lands where the test can check it.
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), store;
  ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, store, 1));
  ASSERT_TRUE(store.SetValue(kQxDataRootValue, Path("store\\")));
  Make();
  const HWND edit = windows.Make("Edit");
  Focus(edit);
  const CQxString own = FocussedRecord()->GetSoundFile().GetOSString();
  EXPECT_EQ(manager->ExportSoundFile(Path("export.wav")), 0) << "the window has no recording yet";
  // ReadFile gives "<missing>" for a file that is not there, so the failed export left no empty
  // file behind.
  EXPECT_EQ(ReadFile(Path("export.wav")), "<missing>");
  ASSERT_TRUE(QxWriteFileAtomically(own, "RIFF recorded"));
  ASSERT_TRUE(QxWriteFileAtomically(Path("export.wav"), "older"));
  EXPECT_EQ(manager->ExportSoundFile(Path("export.wav")), 1);
  EXPECT_EQ(ReadFile(Path("export.wav")), "RIFF recorded");
  EXPECT_EQ(manager->ExportSoundFile(Path("no folder\\export.wav")), 0);

  ASSERT_TRUE(QxWriteFileAtomically(Path("speech.wav"), "RIFF speech"));
  app.calls.clear();
  // Recognition must be started on a file inside the store and not on the path given. The call
  // text is cut after its prefix to get that path, and a find result of 0 means the folder begins
  // with the store root.
  manager->ImportSoundFile(Path("speech.wav"));
  ASSERT_EQ(app.calls.size(), 1u);
  const std::string call = app.calls.front();
  const std::string prefix = "StartRecognition ";
  ASSERT_EQ(call.compare(0, prefix.size(), prefix), 0) << call;
  const CQxString placed(call.substr(prefix.size()));
  EXPECT_EQ(CQxFileName(placed).GetFolder().str().find(Path("store\\").str()), 0u) << placed.str();
  EXPECT_EQ(ReadFile(placed), "RIFF speech");
}

TEST_F(WindowManagerTest, StartCleansOnlyTheSoundFilesFolder) {
  const CQxString sounds = Path("sounds\\");
  ASSERT_TRUE(CQxFileSystemDirectory(sounds).CreateOnDisk());
  const CQxString left = sounds + CQxString("0001A2B3.WAV");
  const CQxString beside = Path("0001A2B4.WAV");
  const CQxString temp_file = "C:\\temp\\dd.wav";
  // The result is not checked because the folder may exist already. The writes below fail the test
  // if it is unusable.
  CQxFileSystemDirectory("C:\\temp\\").CreateOnDisk();
  for (const CQxString& path : {left, beside, temp_file}) ASSERT_TRUE(QxWriteFileAtomically(path, "RIFF"));
  // Both files are in the list, so being listed is not enough for deletion: the file must also lie
  // in the sound files folder. The clean-up runs during construction, so everything has to be on
  // disk before Make.
  CQxIniFile list(CQxFileName(sounds + CQxString("Files.ini")), "Files");
  list.Write(left, left);
  list.Write(beside, beside);
  Make();
  EXPECT_FALSE(OnDisk(left));
  EXPECT_TRUE(OnDisk(beside)) << "a listed file outside the folder was deleted";
  EXPECT_TRUE(OnDisk(temp_file)) << "a file the front-end never made was deleted";
  // This file lies outside the scratch folder, so the test removes it itself.
  CQxFileSystemFile(CQxFileName(temp_file)).DeleteFromDisk();
}

// Benchmark: a focus change into notepad's edit control until its record is bound.
TEST_F(WindowManagerTest, FocusChangeIntoNotepadBindsWithin100Ms) {
  QxNotepad notepad;
  ASSERT_NE(notepad.Edit(), nullptr) << "notepad did not start";
  Make();
  const HWND other = windows.Make("Notepad");
  std::vector<double> first_ms, again_ms;
  // With 101 rounds the even ones, 0 to 100, give 51 times with a new record and the odd ones 50
  // with an existing record.
  for (int i = 0; i < 101; ++i) {
    Focus(other);
    // Only the manager's record goes. Notepad's window lives on and can be focussed again.
    if (i % 2 == 0) manager->OnUserDestroy(notepad.Edit());  // half the changes make a new record
    const auto start = std::chrono::steady_clock::now();
    Focus(notepad.Edit());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Checked after the clock has been read, so the check adds nothing to the measured time.
    ASSERT_TRUE(BoundTo(notepad.Edit()));
    (i % 2 == 0 ? first_ms : again_ms).push_back(ms);
  }
  for (auto* times : {&first_ms, &again_ms}) std::sort(times->begin(), times->end());
  std::printf("focus change into notepad to binding: median %.2f ms with a new record, %.2f ms with its record\n",
              first_ms[first_ms.size() / 2], again_ms[again_ms.size() / 2]);
  // Judged by the lower quartile: a loaded machine delays some changes by its scheduling, a slow binding
  // delays every one.
  EXPECT_LT(first_ms[first_ms.size() / 4], 100.0);
  // With 50 sorted times the index is 12, so the thirteenth fastest change has to stay below the
  // limit.
  EXPECT_LT(again_ms[again_ms.size() / 4], 100.0);
}

}  // namespace
