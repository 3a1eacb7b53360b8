// The engine's alternatives, document and adaptation brackets, contexts and users.
#include <fstream>

#include "frontend/app/mervalo_engine.h"
#include "platform/basalk/message_box.h"
#include "platform/glyphora/word_list_text.h"

namespace {

// While it lives, the process's format strings show layout words as tags; the whole previous set
// comes back when it goes, on every path.
class QxDisplayFormat {
 public:
  // The initialiser copies the current set before the body overwrites it, so m_saved holds what
  // was there on entry. Nested objects unwind in reverse order, each putting back what it found.
  QxDisplayFormat() : m_saved(TheFormatStrings()) {
    TheFormatStrings() = CQxFormatStrings(" ", "<TAB>", "<PARA>", "<NL>");
  }
  ~QxDisplayFormat() { TheFormatStrings() = m_saved; }
  // A copy would write the saved set back a second time, possibly over strings that were set in
  // between.
  QxDisplayFormat(const QxDisplayFormat&) = delete;
  QxDisplayFormat& operator=(const QxDisplayFormat&) = delete;

 private:
  CQxFormatStrings m_saved;
};

// The case of the extension does not matter, and it has to come without its dot: REPORT.QXD counts
// as a document.
bool IsDocumentFile(const CQxFileName& file) { return _stricmp(file.GetExtension().GetText(), "qxd") == 0; }

// Null when no record has the focus. The Post methods then fall back on the window that their Pre
// method stored.
HWND FocussedRecordWindow(const CQxWindowManager& manager) {
  const CQxWindowData* record = manager.GetFocussedWindowData();
  return record != nullptr ? record->GetHwnd() : nullptr;
}

void ReportUnopenedDocument(const CQxString& file, const CQxString& reason) {
  const CQxString text = CQxString("The document \"") + file + "\" could not be opened: " + reason;
  QxMessageBox(nullptr, text.GetText(), "Open", MB_OK | MB_ICONEXCLAMATION);
}

// A save or an export that wrote nothing: the user is told, the file as it was.
void ReportUnsaved(const CQxString& file, const char* what, const char* done) {
  const CQxString text = CQxString(what) + " \"" + file + "\" could not be " + done + ".";
  QxMessageBox(nullptr, text.GetText(), "Save", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// Compares what the user saw, so the words must be rendered with the same tags that
// GetAlternatives used; with other format strings an alternative holding a tab or a new line would
// not match. The result is the list's own pointer, not a copy, and null means that no text
// matched.
const CQxWordList* QxFindAlternative(const CQxPtrList<CQxWordList*>& alternatives, const CQxString& text) {
  QxDisplayFormat display;
  // The test comes before the decrement, so three entries are visited as 2, 1, 0 and an empty list
  // not at all. Of two alternatives that read the same, the later one wins.
  for (unsigned long i = alternatives.Length(); i-- > 0;)
    if (QxWordListToText(*alternatives[static_cast<long>(i)]) == text) return alternatives[static_cast<long>(i)];
  return nullptr;
}

// The stored alternatives are cleared before anything can fail, so after a result of 0
// SelectAlternative finds no word list and passes on the plain text. The caller's list is left as
// it was in that case.
int CQxMervaloEngine::GetAlternatives(std::vector<CQxString>* list) {
  CQxMvTracer trace("CQxMervaloEngine::GetAlternatives");
  m_alternatives.Clear();
  if (!m_application || m_application->GetAlternatives(m_alternatives, 0) == 0) return 0;
  list->clear();
  {
    // The inner block ends the display format before the window manager is asked for its focus.
    QxDisplayFormat display;
    for (unsigned long i = 0; i < m_alternatives.Length(); ++i) list->push_back(QxWordListToText(*m_alternatives[i]));
  }
  // Remembered for SelectAlternative, which gives the focus back to this record. PreSave and
  // GetContextNames write the same member, so the latest of these calls counts.
  if (m_window_manager) m_focussed_record_index = m_window_manager->GetFocussedWindow();
  return 1;
}

void CQxMervaloEngine::SelectAlternative(const CQxString& text) {
  CQxMvTracer trace("CQxMervaloEngine::SelectAlternative");
  if (m_application) {
    // A match hands over the word list itself; text that matches no stored alternative goes to the
    // overload that takes a string.
    if (const CQxWordList* chosen = QxFindAlternative(m_alternatives, text))
      m_application->SelectAlternative(*chosen);
    else
      m_application->SelectAlternative(text);
  }
  if (m_window_manager) m_window_manager->SetFocussedWindow(m_focussed_record_index);
}

// Stores the focussed record's window for PostAdaptation and answers 0 when there is no record, in
// which case the stored window is null.
int CQxMervaloEngine::PreAdaptation() {
  if (!m_window_manager) return 0;
  m_adaptation_window = FocussedRecordWindow(*m_window_manager);
  return m_window_manager->GetFocussedWindowData() != nullptr ? 1 : 0;
}

void CQxMervaloEngine::PostAdaptation() {
  if (!m_window_manager || !m_application) return;
  HWND window = FocussedRecordWindow(*m_window_manager);
  // Without a document in use the window is brought forward directly: the record focussed now if
  // there is one, else the window from PreAdaptation.
  if (m_application->UsedDocument() == nullptr) {
    SetForegroundWindow(window != nullptr ? window : m_adaptation_window);
  } else if (m_window_manager->GetFocussedWindow() != -1) {
    // The index passed is the current one, so the call is made for its effect and not to choose
    // another record; -1 means that no record is focussed.
    m_window_manager->SetFocussedWindow(m_window_manager->GetFocussedWindow());
  }
}

// IsDestinationActive answers 1 only when the window manager exists, which is why the pointer is
// used here without a test of its own.
int CQxMervaloEngine::PreOpen() {
  if (!IsDestinationActive()) return 0;
  m_pre_open_index = m_window_manager->GetFocussedWindow();
  return 1;
}

void CQxMervaloEngine::PostOpen(int done, int import, const CQxFileName& file) {
  CQxMvTracer trace("CQxMervaloEngine::PostOpen");
  if (!m_window_manager || !m_application) return;
  // The focus goes back even when the user gave up (done is 0), and before the load, so that
  // loading starts with the record that was focussed at PreOpen.
  m_window_manager->SetFocussedWindow(m_pre_open_index);
  if (!done) return;
  const CQxString path = file.GetOSString();
  if (IsDocumentFile(file)) {
    try {
      if (m_window_manager->LoadDocument(path) == 0) {
        // Loading gives only a 0, so the file is opened once more to tell an unreadable file from
        // one with the wrong contents.
        const bool readable = std::ifstream(path.str(), std::ios::binary).good();
        ReportUnopenedDocument(path, readable ? "it is not a dictation document." : "the file cannot be read.");
      }
    } catch (const CQxException& error) {
      // Exceptions of these two kinds end here as a message and do not reach the caller.
      ReportUnopenedDocument(path, error.GetReport());
    } catch (const std::exception& error) {
      ReportUnopenedDocument(path, error.what());
    }
  } else if (import) {
    m_window_manager->ImportSoundFile(path);
  }
}

int CQxMervaloEngine::PreSave() {
  if (!IsDestinationActive()) return 0;
  m_pre_save_window = FocussedRecordWindow(*m_window_manager);
  m_focussed_record_index = m_window_manager->GetFocussedWindow();
  return 1;
}

// Writes the file only if done is set, but settles the focus in either case. A document's
// extension decides first: a .qxd path is saved as a document even with export_sound set.
void CQxMervaloEngine::PostSave(int done, int export_sound, const CQxFileName& file) {
  CQxMvTracer trace("CQxMervaloEngine::PostSave");
  if (!m_window_manager || !m_application) return;
  if (done) {
    m_window_manager->SetFocussedWindow(m_focussed_record_index);
    const CQxString path = file.GetOSString();
    if (IsDocumentFile(file)) {
      if (!m_window_manager->SaveDocument(path)) ReportUnsaved(path, "The document", "saved");
    } else if (export_sound && !m_window_manager->ExportSoundFile(path)) {
      ReportUnsaved(path, "The sound file", "written");
    }
  }
  if (m_application->UsedDocument() != nullptr) {
    m_window_manager->SetFocussedWindow(m_window_manager->GetFocussedWindow());
  } else {
    HWND window = FocussedRecordWindow(*m_window_manager);
    SetForegroundWindow(window != nullptr ? window : m_pre_save_window);
  }
}

int CQxMervaloEngine::IsDestinationActive() const {
  return m_window_manager && m_window_manager->IsDestination() ? 1 : 0;
}

int CQxMervaloEngine::GetContextNames(std::vector<CQxString>* list) {
  if (!m_window_manager) return 0;
  m_window_manager->GetContextNames(list);
  if (list->empty()) return 0;
  m_focussed_record_index = m_window_manager->GetFocussedWindow();
  return 1;
}

CQxString CQxMervaloEngine::GetContextName() const {
  return m_window_manager ? m_window_manager->GetContextName() : CQxString();
}

CQxString CQxMervaloEngine::GetUserName() const {
  return m_window_manager ? m_window_manager->GetUserName() : CQxString();
}

// The focus returns to the record remembered last, by GetContextNames for example, before the
// context is set.
void CQxMervaloEngine::SetContext(const CQxString& name) {
  CQxMvTracer trace("CQxMervaloEngine::SetContext");
  if (!m_application || !m_window_manager) return;
  m_window_manager->SetFocussedWindow(m_focussed_record_index);
  m_window_manager->SetContext(name);
  SynchronizeFocus();
}

unsigned long CQxMervaloEngine::GetAvailableUsers(CQxUserList* list) {
  // The store's server is reached through the broker: the client application registers on first use.
  if (!RegisterApplication()) return 0;
  CQxDataStorage storage("DataStorage", m_client_application.get());
  return storage.GetAvailableUsers(list);
}

void CQxMervaloEngine::SetCurrentUser(const CQxUser& user) {
  CQxMvTracer trace("CQxMervaloEngine::SetCurrentUser");
  // The system's user must be set first, because ChangeUser takes no argument and reads it from
  // there.
  CQxSystem().SetCurrentUser(user);
  ChangeUser();
}

void CQxMervaloEngine::ChangeUser() {
  CQxMvTracer trace("CQxMervaloEngine::ChangeUser");
  const CQxUser user = CQxSystem().GetCurrentUser();
  if (!m_application || !m_window_manager) return;
  // The name is compared before the window manager is given the new user. With an unchanged name
  // the command manager and its modes stay, and the creation below is skipped.
  if (user.GetName() != m_window_manager->GetUserName() && m_command_manager) {
    // The modes go with the manager: the bar must not go on showing them.
    const int sleeping = IsSleeping(), spelling = IsSpelling();
    m_command_manager.reset();
    if (m_bar != nullptr && sleeping) m_bar->OnSleepingChanged(0);
    if (m_bar != nullptr && spelling) m_bar->OnSpellingChanged(0);
  }
  if (m_bar != nullptr) m_bar->OnUserChanged(user);
  m_window_manager->ChangeUser(user);
  if (!m_command_manager && m_options.create_command_manager) {
    m_command_manager.reset(m_options.create_command_manager(m_application.get(), m_bar, m_window_manager.get()));
  }
  BuildKeyboardShortCuts(1);
  GetSettings(m_application.get());
}
