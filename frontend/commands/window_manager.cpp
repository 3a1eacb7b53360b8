/*
 * Turns the system hook's focus, destroy and edit-replacement notifications into bindings of the
 * recognizer, each made by SetDocument with a document and a text target. A focus change runs
 * through OnUserSetFocus: notifications caused by SynchronizeFocus are absorbed first, then a
 * table slot is found or filled, work in the window just left is interrupted, and the new pair is
 * bound. The methods share m_focussed, which is an index into m_table or -1. A record leaves the
 * table through DeleteWindowData; if the recognizer still uses its document, it waits in
 * m_postponed until CleanUpOldData frees it after a later successful binding. Changes of user or
 * context and the loading of a document work on the same records.
 */
#include "frontend/commands/window_manager.h"

#include <cassert>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "frontend/app/mv_common.h"
#include "frontend/commands/destination_communicator.h"
#include "frontend/commands/foreground.h"
#include "frontend/commands/start_up_communicator.h"
#include "clients/clientel/sound_file_placement.h"

namespace {

// Categories of the "Logging" switches.
constexpr unsigned long kFocusTrack = 0x2;
constexpr unsigned long kFileIo = 0x200;
constexpr unsigned long kContexts = 0x400;

constexpr long kDefaultCommandLanguage = 54;
constexpr const char* kNoContext = "--";
constexpr const char* kMessageCaption = "Mervalo";
constexpr const char* kOtherUserDocument =
    "This document belongs to a different user, do you want to keep the text anyway?";
constexpr const char* kInvalidContextDocument =
    "The context of that dictation is invalid, do you want to keep the text anyway?";

// Compared as whole names without regard to case, and only with the class of the window itself,
// not of its parents.
constexpr const char* kUnsupportedClasses[] = {
    "SysListView32",  "SysTabControl32",   "SysHeader32",        "ToolbarWindow32", "SysTreeView32",
    "Shell_TrayWnd",  "SHELLDLL_DefView",  "TrayClockWClass",    "ExploreWClass",   "Button",
    "ListBox",        "Static",            "ComboBox",           "msctls_progress32", "msctls_statusbar32",
    "32771",          "mlview_TreeView",   "WMSUIVLB",           "SUPERGRID",       "MsoCommandBar"};

// size counts the terminating zero, so 512 leaves room for 511 characters. When the call fails the
// name is empty, and an empty name matches none of the classes tested here.
CQxString ClassName(HWND window, int size) {
  std::string name(static_cast<size_t>(size), '\0');
  const int length = GetClassNameA(window, name.data(), size);
  name.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return CQxString(name);
}

bool IsWindowClass(const CQxString& name, const char* wanted) { return lstrcmpiA(name.GetText(), wanted) == 0; }

// Both ends of each range belong to it: 14 gives "Hello", 15 gives "Good Afternoon". The hours 19
// to 23 and 0 to 3 match no range and give "Hi".
const char* GreetingWord(int hour) {
  if (hour >= 4 && hour <= 9) return "Good Morning";
  if (hour >= 10 && hour <= 14) return "Hello";
  if (hour >= 15 && hour <= 16) return "Good Afternoon";
  if (hour >= 17 && hour <= 18) return "Good Evening";
  return "Hi";
}

int ClockHour() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wHour;
}

CQxString DictName(const CQxUser& user, const CQxContextSelection& selection) {
  return user.GetName() + CQxString("::") + selection.GetName();
}

// Selections compare as named objects: by name.
bool HasSelectionNamed(const CQxNamedSet<CQxContextSelection>& list, const CQxString& name) {
  return list.Find(name) >= 0;
}

}  // namespace

// m_own_application is declared before m_application in the class, so it is already set when get()
// reads it here. Swapping the two declarations would break this.
CQxWindowManager::CQxWindowManager(CQxRecognizerApp* application, const CQxUser& user,
                                   const CQxContextSelection& selection, const Links& links)
    : m_user(user),
      m_selection(selection),
      m_own_application(QxWindowManagerRecognizerOf(application)),
      m_application(m_own_application.get()),
      m_links(links) {
  Construct();
}

// m_own_application stays empty here, so the borrowed recognizer is not deleted with the manager.
CQxWindowManager::CQxWindowManager(CQxWindowManagerRecognizer* application, const CQxUser& user,
                                   const CQxContextSelection& selection, const Links& links)
    : m_user(user), m_selection(selection), m_application(application), m_links(links) {
  Construct();
}

// The order counts: the start-up communicator must exist before SetDummyDocument, which starts it,
// and both tables need their full size before the first lookup, because Record checks an index
// against kTableSize and not against the vector's length.
void CQxWindowManager::Construct() {
  CQxMvTracer trace("CQxWindowManager::CQxWindowManager");
  assert(!m_links.default_sound_files_folder.IsEmpty());
  m_start_up = std::make_unique<CQxStartUpCommunicator>();
  m_sound_files_path = CQxWindowData::GetSoundFilesPath(m_links.default_sound_files_folder);
  // Done before this manager has made a record, so none of its own sound files can be in the list
  // yet.
  CQxWindowData::DeleteLeftTemporaryFiles(m_sound_files_path);
  if (m_links.speak) {
    const int hour = m_links.local_hour ? m_links.local_hour() : ClockHour();
    // snprintf cuts a greeting that a long user name takes beyond 511 characters and still
    // terminates it.
    char greeting[512];
    std::snprintf(greeting, sizeof(greeting), "%s %s welcome to Vandrel' Mervalo system.", GreetingWord(hour),
                  m_user.GetName().GetText());
    m_links.speak(greeting);
  }
  m_table.resize(kTableSize);
  m_postponed.resize(kPostponedSlots);
  m_comm = std::make_unique<CQxDestinationCommunicator>();
  // The recognizer gets a plain pointer; m_comm keeps ownership, so the destructor has to remove
  // it before the object goes.
  m_application->AddCommunicator(m_comm.get());
  SetDummyDocument();
  SetCommandDictation();
}

CQxWindowManager::~CQxWindowManager() {
  m_application->RemoveCommunicator(m_comm.get());
  EndStartUpCommunicator();
  // The recognizer must not keep a document that goes now.
  const CQxDocument* used = m_application->UsedDocument();
  // The postponed records are searched as well as the table, since they wait there because their
  // documents were in use. A document that belongs to none of these is left bound.
  bool ours = used != nullptr && used == m_dummy_document.get();
  for (const auto* slots : {&m_table, &m_postponed}) {
    for (const auto& record : *slots) ours = ours || (record && used == &record->GetDocument());
  }
  if (ours) m_application->SetDocument(nullptr, nullptr, 0, 0);
  m_table.clear();
  m_postponed.clear();
}

// Out-of-range indexes give null, so callers can pass m_focussed or a search result of -1 without
// a test of their own.
CQxWindowData* CQxWindowManager::Record(long index) const {
  if (index < 0 || index >= kTableSize) return nullptr;
  return m_table[static_cast<size_t>(index)].get();
}

CQxWindowData* CQxWindowManager::GetFocussedWindowData() const { return Record(m_focussed); }

// Removes the communicator from the recognizer before freeing it. Once it is gone, further calls
// do nothing, so every tracked focus change may call this.
void CQxWindowManager::EndStartUpCommunicator() {
  if (!m_start_up) return;
  m_application->RemoveCommunicator(m_start_up.get());
  m_start_up.reset();
}

void CQxWindowManager::OnUserSetFocus(HWND window, unsigned long, int tracking) {
  CQxMvTracer trace("CQxWindowManager::OnUserSetFocus");
  // Set before the tests below, so that SynchronizeFocus compares with the real last focus even
  // after untracked or absorbed notifications.
  m_last_focus_window = window;
  if (!tracking) {
    trace.Log(kFocusTrack, "No trace request");
    return;
  }
  EndStartUpCommunicator();
  // A notification that belongs to a running synchronisation ends here and leaves the binding as
  // it is.
  if (!FinishFocusSynchronizing(window)) return;
  const long last = m_focussed;
  // Only an unset destination (-1) is filled, with the record being left; one already stored is
  // kept. This has to happen before m_focussed changes.
  if (m_comm->GetLastDest() == -1) m_comm->SetLastDest(last);
  trace.Log(kFocusTrack, "StoreLastDest (uLastFocussed = %ld)", last);
  // The result is either the window's own record or an empty slot for it; the test of slot below
  // tells which. In an empty table the first window gets index 999.
  m_focussed = FindWindowHandleIndex(window);
  if (m_focussed == -1) {
    // A full table must not leave the text going to the window the user left.
    trace.Log(kFocusTrack, "window table full: the dummy pair is bound");
    m_application->SetDocument(m_dummy_document.get(), &m_dummy_target, 0, 1);
    return;
  }
  auto& slot = m_table[static_cast<size_t>(m_focussed)];
  if (!slot) {
    // Asked only when a record would have to be made; a window that already has one is not tested
    // again. m_focussed goes back to -1 because it names an empty slot at this point.
    if (!IsDictationSupported(window) || IsEditReadOnly(window)) {
      m_focussed = -1;
      m_application->SetDocument(nullptr, nullptr, 0, 0);
      return;
    }
    // The record starts with the user and selection current now. Later changes reach it through
    // ChangeUser, or by its replacement in SetContext.
    slot = std::make_unique<CQxWindowData>(window, m_user, m_selection, m_sound_files_path);
    trace.Log(kFocusTrack, "new entry created m_uFocussed (%ld)", m_focussed);
  }
  trace.Log(kFocusTrack, "Reached state is (%s) uLastFocussed (%ld), m_uFocussed (%ld), m_pComm->GetLastDest () (%ld)",
            m_application->GetStateString().GetText(), last, m_focussed, m_comm->GetLastDest());
  // Interrupts only when a different record is left and that record is the stored destination. It
  // comes before SetDocument, while the binding has not yet been changed.
  if (last != -1 && last != m_focussed && last == m_comm->GetLastDest()) InterruptCurrentAction(last);
  // Old data is cleaned only after a successful binding, since that is when the recognizer may
  // have let go of a postponed record's document.
  if (m_application->SetDocument(&slot->GetDocument(), slot->CreateTarget(), 0, 1)) CleanUpOldData();
}

void CQxWindowManager::SynchronizeFocus() {
  CQxMvTracer trace("CQxWindowManager::SynchronizeFocus");
  CQxWindowData* record = GetFocussedWindowData();
  if (record == nullptr || record->GetHwnd() == m_last_focus_window) return;
  // A window in front already reports no focus again, nor does a refused switch: a synchronisation that
  // waits for a report which never comes would swallow the next real focus change.
  m_synchronizing = true;
  // Flag and counter are set before the switch, so a notification that arrives during the call
  // already finds them.
  m_synchronization_counter = record->GetExpectedFocusCount();
  switch (QxBringTopLevelForward(record->GetHwnd())) {
    case QxForegroundSwitch::kSwitched:
      trace.Log(kFocusTrack, "Synchronization starts counter %d", m_synchronization_counter);
      return;
    case QxForegroundSwitch::kInFront: trace.Log(kFocusTrack, "Synchronization not needed"); break;
    case QxForegroundSwitch::kRefused: trace.Log(kFocusTrack, "Synchronization refused by the system"); break;
  }
  m_synchronizing = false;
}

// Returns 1 when the notification is to be handled as a normal focus change and 0 when it is
// absorbed.
int CQxWindowManager::FinishFocusSynchronizing(HWND window) {
  if (!m_synchronizing) return 1;
  CQxMvTracer trace("CQxWindowManager::FinishFocusSynchronizing");
  trace.Log(kFocusTrack, "Synchronization for %8.8X (%d)", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)),
            m_synchronization_counter);
  CQxWindowData* record = GetFocussedWindowData();
  // Without a focussed record there is no window to wait for, so the synchronisation ends and the
  // notification is handled normally.
  if (record == nullptr) {
    m_synchronizing = false;
    return 1;
  }
  // Only notifications for the record's own window count down; those for other windows are
  // absorbed too but leave the counter alone.
  if (record->GetHwnd() == window) {
    trace.Log(kFocusTrack, "Synchronization is in progress counter %d", m_synchronization_counter);
    // The old value is compared, then lowered. From 2, the first notification leaves 1 and the
    // second finds 1 and ends the wait; that last one is still absorbed by the return below.
    if (m_synchronization_counter-- == 1) {
      trace.Log(kFocusTrack, "Synchronization is ready");
      m_synchronizing = false;
    }
  }
  return 0;
}

void CQxWindowManager::InterruptCurrentAction(long last) {
  CQxWindowData* record = Record(last);
  // Asks for the existing target rather than creating one just for this question; without a target
  // the kind is 0.
  const int kind = record != nullptr && record->GetTarget() != nullptr ? record->GetTarget()->GetTargetKind() : 0;
  // Playing and winding stop whatever the target. Recognition depends on the kind: kind 1 is
  // stopped only while listening, kind 2 is ended in all three recognition states, and any other
  // kind leaves it running.
  switch (m_application->GetState()) {
    case QXRA_PLAYING: m_application->StopPlaying(); break;
    case QXRA_WINDING_FORWARD: m_application->StopForward(); break;
    case QXRA_WINDING_BACKWARD: m_application->StopBackward(); break;
    case QXRA_LISTENING:
      if (kind == 1) m_application->StopRecognition(1);
      if (kind == 2) m_application->AbortRecognition(0);
      break;
    case QXRA_RECOGNISING:
      if (kind == 2) m_application->AbortRecognition(0);
      break;
    case QXRA_RECOGNISING_FILE:
      if (kind == 2) m_application->StopRecognition(0);
      break;
    default: break;
  }
}

int CQxWindowManager::SetFocussedWindow(long index) {
  CQxWindowData* record = Record(index);
  if (record == nullptr) return 0;
  // m_focussed changes only after the binding succeeded, so a refusal keeps the old index.
  if (!m_application->SetDocument(&record->GetDocument(), record->CreateTarget(), 0, 1)) return 0;
  m_focussed = index;
  QxBringTopLevelForward(record->GetHwnd());
  return 1;
}

CQxString CQxWindowManager::GetContextName() const {
  const CQxWindowData* record = GetFocussedWindowData();
  if (record == nullptr) return kNoContext;
  return record->GetDocument().GetContextSelection().GetName();
}

// The default selection appears only if the user's list contains it, although SetContext also
// accepts its name.
std::vector<CQxString>& CQxWindowManager::GetContextNames(std::vector<CQxString>* list) const {
  list->clear();
  const auto& selections = m_user.GetContextSelectionList();
  for (unsigned long i = 0; i < selections.Length(); ++i) list->push_back(selections[static_cast<long>(i)].GetName());
  return *list;
}

int CQxWindowManager::SetContext(const CQxString& name) {
  CQxMvTracer trace("CQxWindowManager::SetContext");
  const auto& selections = m_user.GetContextSelectionList();
  const long found = selections.Find(name);
  if (found >= 0) {
    m_selection = selections[found];
  } else if (m_user.GetDefaultContextSelection().GetName() == name) {
    m_selection = m_user.GetDefaultContextSelection();
  } else {
    trace.Log(kContexts, "no context selection \"%s\"", name.GetText());
    return 0;
  }
  m_application->SetDocument(nullptr, nullptr, 0, 1);
  CQxWindowData* record = GetFocussedWindowData();
  // The new selection stays current although 0 is returned; the next record made will get it.
  if (record == nullptr) return 0;
  // The handle is copied because the record leaves the table in the next step.
  const HWND window = record->GetHwnd();
  DeleteWindowData(m_focussed, 1);
  // With the old slot emptied, m_focussed is -1: this call interrupts nothing and makes a new
  // record for the same window with the new selection.
  OnUserSetFocus(window, 0, 1);
  // The call above did not come from the system, so the remembered focus is cleared. The next
  // SynchronizeFocus then does not assume that the window has the focus.
  m_last_focus_window = nullptr;
  return 1;
}

void CQxWindowManager::ContextSelectionDiff(const CQxUser& new_user, const CQxUser& old_user,
                                            std::vector<CQxContextSelection>* set) {
  set->clear();
  const auto& new_list = new_user.GetContextSelectionList();
  const auto& old_list = old_user.GetContextSelectionList();
  const CQxString& new_default = new_user.GetDefaultContextSelection().GetName();
  // A selection missing from the new list still does not count here if the new default has its
  // name. With old list A and B, new list A and new default B, nothing is added.
  for (unsigned long i = 0; i < old_list.Length(); ++i) {
    const CQxContextSelection& old = old_list[static_cast<long>(i)];
    if (!HasSelectionNamed(new_list, old.GetName()) && old.GetName() != new_default) set->push_back(old);
  }
  const CQxContextSelection& old_default = old_user.GetDefaultContextSelection();
  if (!HasSelectionNamed(new_list, old_default.GetName()) && old_default.GetName() == new_default)
    set->push_back(old_default);
}

// Users are told apart by name alone. Another name starts afresh through Reinitialize; the same
// name drops only the records whose selection is gone and keeps the others.
void CQxWindowManager::ChangeUser(const CQxUser& user) {
  CQxMvTracer trace("CQxWindowManager::ChangeUser");
  if (user.GetName() != m_user.GetName()) {
    Reinitialize(user, user.GetDefaultContextSelection());
    return;
  }
  std::vector<CQxContextSelection> gone;
  // Needs the old m_user, so it must run before the assignment.
  ContextSelectionDiff(user, m_user, &gone);
  m_user = user;
  const auto is_gone = [&gone](const CQxContextSelection& selection) {
    for (const CQxContextSelection& g : gone)
      if (g.GetName() == selection.GetName()) return true;
    return false;
  };
  if (!gone.empty()) {
    m_application->AbortRecognition(0);
    m_application->SetDocument(nullptr, nullptr, 0, 1);
    const CQxWindowData* focussed = GetFocussedWindowData();
    // Taken before the loop, which may remove the focussed record.
    const HWND window = focussed != nullptr ? focussed->GetHwnd() : nullptr;
    for (long i = 0; i < kTableSize; ++i) {
      CQxWindowData* record = Record(i);
      if (record != nullptr && is_gone(record->GetDocument().GetContextSelection())) DeleteWindowData(i, 1);
    }
    if (is_gone(m_selection)) m_selection = user.GetDefaultContextSelection();
    // Binds the focussed window again: with its record if that survived, else with a new one made
    // from the selection chosen just above.
    if (window != nullptr) OnUserSetFocus(window, 0, 1);
  } else if (CQxWindowData* focussed = GetFocussedWindowData()) {
    OnUserSetFocus(focussed->GetHwnd(), 0, 1);
  } else {
    m_focussed = -1;
  }
  SetCommandDictation();
  // Surviving records must carry the changed user as well; only their documents' user is replaced,
  // not their results.
  for (const auto& record : m_table) {
    if (record) record->GetDocument().SetUser(user);
  }
}

// The recognizer is unbound before any record goes. User and selection are set before the loop
// because IsDocumentValid judges against m_user, and the new communicator must exist before
// SetDummyDocument starts it.
int CQxWindowManager::Reinitialize(const CQxUser& user, const CQxContextSelection& selection) {
  CQxMvTracer trace("CQxWindowManager::Reinitialize");
  m_application->AbortRecognition(0);
  m_application->SetDocument(nullptr, nullptr, 0, 1);
  EndStartUpCommunicator();
  m_start_up = std::make_unique<CQxStartUpCommunicator>();
  m_user = user;
  m_selection = selection;
  // Cleared before the loop, so DeleteWindowData has no focussed record to unbind. A surviving
  // record is bound again only by a later focus change or SetFocussedWindow.
  m_focussed = -1;
  for (long i = 0; i < kTableSize; ++i) {
    CQxWindowData* record = Record(i);
    if (record != nullptr && !IsDocumentValid(record)) DeleteWindowData(i, 1);
  }
  SetDummyDocument();
  SetCommandDictation();
  return 1;
}

void CQxWindowManager::SetCommandDictation() {
  const long language = MvCommon::GetCommandLanguage(kDefaultCommandLanguage, 1);
  // The number is passed on as decimal text: 54 becomes "54".
  const CQxLanguage command_language(CQxString(std::to_string(language)));
  m_application->SetCommandDictation(m_user, command_language.GetName());
}

void CQxWindowManager::SetDummyDocument() {
  // The old document stays until the recognizer holds the new one.
  std::unique_ptr<CQxDocument> old = std::move(m_dummy_document);
  m_dummy_document = std::make_unique<CQxDocument>(m_user, m_selection, DictName(m_user, m_selection));
  // The communicator exists only between construction or Reinitialize and the first tracked focus
  // change; after that only the binding is made.
  if (m_start_up) m_start_up->Start(m_dummy_document.get(), m_application);
  m_application->SetDocument(m_dummy_document.get(), &m_dummy_target, 0, 1);
}

int CQxWindowManager::LoadDocument(const CQxString& file) {
  CQxMvTracer trace("CQxWindowManager::LoadDocument");
  CQxWindowData* record = GetFocussedWindowData();
  if (record == nullptr) return 0;
  // Binary mode, because text mode on Windows would change line ends and stop at a Ctrl-Z byte. A
  // file that does not open is noticed before the binding is touched.
  std::ifstream in(file.str(), std::ios::binary);
  if (!in) {
    trace.Log(kFileIo, "%s does not open", file.GetText());
    return 0;
  }
  // Unbound first because ReadDocument replaces the document the recognizer may be holding.
  m_application->SetDocument(nullptr, nullptr, 0, 1);
  // Read with show 0, so the window's text is not replaced before the user has answered a question
  // about it.
  if (!record->ReadDocument(in, CQxFileName(file).GetFolder(), 0)) {
    // The record kept its document: so does the window its dictation.
    trace.Log(kFileIo, "%s is no document", file.GetText());
    m_application->SetDocument(&record->GetDocument(), record->CreateTarget(), 0, 1);
    return 0;
  }
  const CQxDocument& document = record->GetDocument();
  const char* question = nullptr;
  // The user is tested first because IsDocumentValid also fails for another user's document; the
  // order picks the fitting question.
  if (document.GetUser().GetName() != m_user.GetName()) {
    question = kOtherUserDocument;
  } else if (!IsDocumentValid(record)) {
    question = kInvalidContextDocument;
  }
  if (question == nullptr) {
    record->ShowDocumentText();
    return 1;
  }
  // The text has to be shown before SetUserAndContext, which clears the document's result. Yes
  // therefore keeps the text in the window only, while the record starts empty for the current
  // user after either answer.
  if (QxMessageBox(nullptr, question, kMessageCaption, MB_YESNO) == IDYES) record->ShowDocumentText();
  record->SetUserAndContext(m_user, m_selection, 1);
  return 1;
}

int CQxWindowManager::SaveDocument(const CQxString& file) {
  CQxMvTracer trace("CQxWindowManager::SaveDocument");
  CQxWindowData* record = GetFocussedWindowData();
  if (record == nullptr) return 0;
  m_application->Synchronization(nullptr);
  // The document is written to memory first, so a failure while writing it out leaves the file
  // untouched.
  std::ostringstream out(std::ios::binary);
  out << record->GetDocument();
  if (!out || !QxWriteFileAtomically(file, out.str())) {
    trace.Log(kFileIo, "%s is not written", file.GetText());
    return 0;
  }
  return 1;
}

void CQxWindowManager::ImportSoundFile(const CQxString& file) {
  CQxMvTracer trace("CQxWindowManager::ImportSoundFile");
  // The recognised text needs a window to go to, so nothing is placed or started without a
  // focussed record.
  if (GetFocussedWindowData() == nullptr) return;
  // The recognizer reads sound files only from the user's folder of the store.
  std::string placed;
  if (!QxPlaceSoundFile(m_user.GetName().str(), file.str(), &placed)) {
    trace.Log(kFileIo, "%s cannot be placed for the recognizer", file.GetText());
    return;
  }
  m_application->StartRecognition(CQxString(placed));
}

int CQxWindowManager::ExportSoundFile(const CQxString& file) {
  CQxMvTracer trace("CQxWindowManager::ExportSoundFile");
  CQxWindowData* record = GetFocussedWindowData();
  if (record == nullptr) return 0;
  // Uses the document's own reference and not the record's sound file, because a loaded document
  // may refer to a file elsewhere.
  const CQxFileName source(record->GetDocument().GetSoundFile().GetPath());
  if (CQxFileSystemFile(source).Copy(CQxFileName(file), 1)) return 1;
  trace.Log(kFileIo, "%s is not copied to %s", source.GetOSString().GetText(), file.GetText());
  return 0;
}

int CQxWindowManager::DeleteWindowData(long index, int postpone) {
  CQxMvTracer trace("CQxWindowManager::DeleteWindowData");
  CQxWindowData* record = Record(index);
  if (record == nullptr) return 0;
  // A document in use must outlive its window's record in the table, so the record is moved
  // instead. With postpone 0 this test is skipped, and the caller must know that the recognizer
  // does not use the document.
  if (postpone && m_application->IsDocumentUsed(&record->GetDocument())) return AddToWindowsToDelete(index);
  trace.Log(kFocusTrack, "Deleting right now %ld", index);
  m_table[static_cast<size_t>(index)].reset();
  // m_focussed must not keep pointing at an emptied slot, which the next new window could fill.
  if (index == m_focussed) {
    m_focussed = -1;
    m_application->SetDocument(nullptr, nullptr, 0, 0);
  }
  return 1;
}

int CQxWindowManager::AddToWindowsToDelete(long index) {
  CQxMvTracer trace("CQxWindowManager::AddToWindowsToDelete");
  if (Record(index) == nullptr) return 0;
  trace.Log(kFocusTrack, "Postponing deletion %ld", index);
  // Set even when no slot turns out to be free; CleanUpOldData then just looks through the slots
  // and works out the flag again.
  m_has_postponed = true;
  for (auto& slot : m_postponed) {
    if (slot) continue;
    // Moving the pointer leaves the record at its address, so the document the recognizer holds
    // stays valid.
    slot = std::move(m_table[static_cast<size_t>(index)]);
    if (index == m_focussed) {
      m_focussed = -1;
      m_application->SetDocument(nullptr, nullptr, 0, 0);
    }
    return 1;
  }
  return 0;
}

void CQxWindowManager::OnUserDestroy(HWND window) {
  CQxMvTracer trace("CQxWindowManager::OnUserDestroy");
  trace.Log(kFocusTrack, "Destroying %8.8X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)));
  for (long i = 0; i < kTableSize; ++i) {
    CQxWindowData* record = Record(i);
    if (record == nullptr || record->GetHwnd() != window) continue;
    const unsigned long state = m_application->GetState();
    // A running recognition is aborted only when it writes into the destroyed window's target, and
    // before the record goes. Recognition of a file is not aborted here.
    if (record->GetTarget() != nullptr && record->GetTarget() == m_application->GetWindow() &&
        (state == QXRA_LISTENING || state == QXRA_RECOGNISING))
      m_application->AbortRecognition(0);
    DeleteWindowData(i, 1);
    return;
  }
}

void CQxWindowManager::CleanUpOldData() {
  CQxMvTracer trace("CQxWindowManager::CleanUpOldData");
  if (m_has_postponed) {
    // Lowered first and raised again by any slot that is still in use, so it ends up true only
    // while records are waiting.
    m_has_postponed = false;
    for (size_t i = 0; i < m_postponed.size(); ++i) {
      auto& slot = m_postponed[i];
      if (!slot) continue;
      if (m_application->IsDocumentUsed(&slot->GetDocument())) {
        m_has_postponed = true;
        continue;
      }
      trace.Log(kFocusTrack, "Postponed Deletion %d", static_cast<int>(i));
      slot.reset();
    }
  }
  // Comes after the slots are freed, so a sound file that a record could not delete on its way out
  // is retried at once. Runs even when nothing was postponed.
  CQxWindowData::DeleteTemporaryFiles();
}

int CQxWindowManager::OnUserNPChangeEdit(HWND old_window, HWND new_window) {
  CQxMvTracer trace("CQxWindowManager::OnUserNPChangeEdit");
  const long a = FindWindowHandleIndex(old_window);
  // Looked up before ChangeWindow, since afterwards the moved record answers to new_window too.
  const long b = FindWindowHandleIndex(new_window);
  CQxWindowData* record = Record(a);
  if (record == nullptr) return 1;
  record->ChangeWindow(new_window, 1);
  // The focus may already have reached the new window and made a record for it; the old record,
  // which holds the dictation, then takes over the binding.
  if (b == m_focussed) SetFocussedWindow(a);
  // ChangeWindow may have made a new target, so the recognizer must be given the current pointer.
  if (a == m_focussed) m_application->SetDocument(&record->GetDocument(), record->CreateTarget(), 0, 1);
  return 1;
}

// The scan goes on past empty slots because the window may have a record further down: one at
// index 5 wins over an empty 999. Callers must check whether the returned slot is filled.
long CQxWindowManager::FindWindowHandleIndex(HWND window) const {
  long empty = -1;
  for (long i = kTableSize - 1; i >= 0; --i) {
    const CQxWindowData* record = Record(i);
    if (record == nullptr) {
      if (empty == -1) empty = i;
    } else if (record->GetHwnd() == window) {
      return i;
    }
  }
  return empty;
}

int CQxWindowManager::IsDictationSupported(HWND window) {
  const CQxString name = ClassName(window, 512);
  for (const char* unsupported : kUnsupportedClasses) {
    if (IsWindowClass(name, unsupported)) return 0;
  }
  return 1;
}

int CQxWindowManager::IsDocumentValid(CQxWindowData* record) const {
  if (record == nullptr) return 0;
  const CQxDocument& document = record->GetDocument();
  if (document.GetUser().GetName() != m_user.GetName()) return 0;
  const CQxString& name = document.GetContextSelection().GetName();
  // The default selection is valid even when the user's list does not contain it.
  if (name == m_user.GetDefaultContextSelection().GetName()) return 1;
  return HasSelectionNamed(m_user.GetContextSelectionList(), name) ? 1 : 0;
}

int CQxWindowManager::IsEditReadOnly(HWND window) {
  const CQxString name = ClassName(window, 512);
  // The class is tested first because the low style bits have a different meaning in each window
  // class; elsewhere the ES_READONLY bit says nothing about editing. Case does not matter, so
  // "Edit" matches "edit".
  if (!IsWindowClass(name, "edit") && !IsWindowClass(name, "richedit") && !IsWindowClass(name, "RichEdit20A")) return 0;
  return (GetWindowLongA(window, GWL_STYLE) & ES_READONLY) != 0 ? 1 : 0;
}
