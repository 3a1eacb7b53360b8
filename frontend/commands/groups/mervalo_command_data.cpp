/*
 * Maps each of the front-end's own voice commands to an action through one table. The group takes
 * its default phrases from that table, and the executer uses the index in B to pick the row, so
 * phrases and actions stay matched by position. A row acts on the engine, on the control bar or on
 * the what-can-I-say window, and the executer tries them in that order. A valid index returns 1
 * even when the object it needs does not exist and nothing happens.
 */
#include "frontend/commands/groups/mervalo_command_data.h"

#include <iterator>

#include "frontend/app/mervalo_engine.h"
#include "clients/dictalink/mv_tracer.h"

namespace {

constexpr int kClose = -100;  // not a window state: the window is closed

// What a command does: one engine call, one bar call, or else the what-can-I-say window's state
// (SetState) or kClose.
struct OwnCommand {
  // At most one of the two function pointers is set in a row. The window state counts only when
  // both are null, so its default has no effect on engine and bar rows.
  const char* phrase;
  void (*engine)(CQxMervaloEngine&) = nullptr;
  void (*bar)(CQxCtlBarOperations&) = nullptr;
  int window_state = kClose;
};

// The position of a row is its command index: 4 is "Start dictation" and 29 the last. Inserting or
// moving a row changes the index of those after it, so the phrase file has to keep the same order.
const OwnCommand kCommands[] = {
    {"Playback", [](CQxMervaloEngine& e) { e.StartPlaying(); }},
    {"Fast rewind", [](CQxMervaloEngine& e) { e.StartBackward(); }},
    {"Fast forward", [](CQxMervaloEngine& e) { e.StartForward(); }},
    {"Stop winding", [](CQxMervaloEngine& e) { e.StopBackward(), e.StopForward(); }},
    {"Start dictation", nullptr, [](CQxCtlBarOperations& b) { b.OnRecord(); }},
    {"Start spelling", [](CQxMervaloEngine& e) { e.StartSpelling(); }},
    {"Show alternatives", nullptr, [](CQxCtlBarOperations& b) { b.OnCorrect(); }},
    {"Adapt text", nullptr, [](CQxCtlBarOperations& b) { b.OnAdapt(); }},
    {"Go to sleep", [](CQxMervaloEngine& e) { e.GoToSleep(); }},
    {"Microphone off", [](CQxMervaloEngine& e) { e.LeaveCommandMode(0); }},
    {"What can I say", nullptr, [](CQxCtlBarOperations& b) { b.OnWhatCanISay(); }},
    {"User settings", nullptr, [](CQxCtlBarOperations& b) { b.OnUserSettings(); }},
    {"System settings", nullptr, [](CQxCtlBarOperations& b) { b.OnSystemSettings(); }},
    {"Help me", nullptr, [](CQxCtlBarOperations& b) { b.OnHelpTopics(); }},
    {"Open dictation", nullptr, [](CQxCtlBarOperations& b) { b.OnOpen(); }},
    {"Save dictation", nullptr, [](CQxCtlBarOperations& b) { b.OnSave(); }},
    {"Clear dictation", nullptr, [](CQxCtlBarOperations& b) { b.OnClear(); }},
    {"About Quillora", nullptr, [](CQxCtlBarOperations& b) { b.OnAppbarAboutAppBar(); }},
    {"Exit Quillora", nullptr, [](CQxCtlBarOperations& b) { b.OnCloseApp(); }},
    {"Attach {Quillora} to top", nullptr, [](CQxCtlBarOperations& b) { b.AttachToEdge(1); }},
    {"Attach {Quillora} to bottom", nullptr, [](CQxCtlBarOperations& b) { b.AttachToEdge(3); }},
    {"Attach {Quillora} to left", nullptr, [](CQxCtlBarOperations& b) { b.AttachToEdge(0); }},
    {"Attach {Quillora} to right", nullptr, [](CQxCtlBarOperations& b) { b.AttachToEdge(2); }},
    {"Detach {Quillora}", nullptr, [](CQxCtlBarOperations& b) { b.AttachToEdge(-2); }},
    {"Hide Quillora", nullptr, [](CQxCtlBarOperations& b) { b.OnHide(); }},
    {"Restore Quillora", nullptr, [](CQxCtlBarOperations& b) { b.OnRestore(); }},
    {"Attach What can I say to left", nullptr, nullptr, CQxWCISDlg::kDockLeft},
    {"Attach What can I say to right", nullptr, nullptr, CQxWCISDlg::kDockRight},
    {"Detach What can I say", nullptr, nullptr, CQxWCISDlg::kFloating},
    {"Close What can I say", nullptr, nullptr, kClose},
};

}  // namespace

const std::vector<const char*>& CQxMervaloCommandData::DefaultPhrases() {
  // Built once, on the first call, and returned by reference. The pointers refer to string
  // literals and stay valid for the whole run.
  static const std::vector<const char*> phrases = [] {
    std::vector<const char*> list;
    for (const OwnCommand& command : kCommands) list.push_back(command.phrase);
    return list;
  }();
  return phrases;
}

CQxMervaloCommandData::CQxMervaloCommandData(const CQxString& folder) {
  SetName(kTitle);
  ReadPhraseList(FileBesideProgram(kPhraseFile, folder), DefaultPhrases());
}

unsigned long CQxMervaloCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxMervaloCommandExecuter::ExecuteAfterSaid");
  const long index = result.B().Integer();
  // B is checked before it indexes the table; the size is cast to long so that the comparison
  // stays signed.
  if (index < 0 || index >= static_cast<long>(std::size(kCommands))) return 0;
  const OwnCommand& command = kCommands[index];
  CQxMervaloEngine* engine = CQxMervaloEngine::GetEngine();
  if (command.engine != nullptr) {
    if (engine != nullptr) command.engine(*engine);
  } else if (command.bar != nullptr) {
    // The bar is reached through the engine, so both must exist before the call.
    if (engine != nullptr && engine->GetBar() != nullptr) command.bar(*engine->GetBar());
  } else if (CQxMvRecognizerApp* application = CQxMervaloEngine::GetRecognizerAppInstance()) {
    // kClose has to be sorted out before SetState, as it is no state the window knows. The close
    // is posted, not sent, so this method returns without waiting for the window to go.
    if (command.window_state == kClose) {
      if (const HWND window = application->GetWhatCanISayHwnd()) PostMessageA(window, WM_CLOSE, 0, 0);
    } else if (CQxWCISDlg* window = application->GetWhatCanISayWindow()) {
      window->SetState(command.window_state);
    }
  }
  return 1;
}
