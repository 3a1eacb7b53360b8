// qxtype: dictates into the window that has the keyboard focus (a client of the running system, not
// part of it). Usage:
//   qxtype <user> <sound file>|mic [<recording>]
// It binds the focused window (waiting up to 20 s for the focus to settle on one) through the
// recognizer-application library: an edit or rich-edit control gets the edit target, any other window
// the key-stroke target. The user comes from the store's server; a sound file is copied into the
// user's sound-file folder (the recognizer reads only there) and dictated to its end; "mic" dictates
// from the audio server's recorder until a line or the end of standard input arrives; with a recording
// named (a sound file in the audio server's sound-file folder), the document's sound file, the recorder
// writes what it hears into that file as well. Afterwards the window's text is printed when the target
// can read it. Errors go to standard error as one line; exit code 0 on success.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "frontend/commands/edit_window.h"
#include "frontend/commands/type_window.h"
#include "clients/dictalink.h"
#include "protocols/persistent_data_protocol.h"
#include "tools/dictate/tool_client.h"

namespace {

// A dictation that makes no progress (no state change) for this long has failed.
constexpr unsigned long kQuietMs = 120000;
// Posted to the main thread when standard input ends a live dictation.
constexpr UINT kStopMessage = WM_APP + 1;

int Fail(int code, const std::string& text) { return QxToolFail("qxtype", code, text); }

// The window with the keyboard focus: the focus of the foreground window's thread, else the
// foreground window itself.
HWND FocusedWindow() {
  const HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return nullptr;
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) ? info.hwndFocus : nullptr;
}

// The focused window once the focus has stayed on it for a moment: a program that is starting gives
// the focus to its frame first and to its edit control after.
HWND SettledFocusedWindow() {
  constexpr ULONGLONG kSettleMs = 300;
  HWND candidate = nullptr;
  ULONGLONG since = 0;
  for (const ULONGLONG end = GetTickCount64() + kQxToolWaitMs; GetTickCount64() <= end; Sleep(50)) {
    const HWND focused = FocusedWindow();
    if (focused != candidate) {
      candidate = focused;
      since = GetTickCount64();
    } else if (candidate != nullptr && GetTickCount64() - since >= kSettleMs) {
      return candidate;
    }
  }
  return nullptr;
}

bool IsEditClass(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof(name));
  return _stricmp(name, "Edit") == 0 || _strnicmp(name, "RichEdit", 8) == 0;
}

bool IsRecognising(unsigned long state) {
  return state == QXRA_PREPARING || state == QXRA_CONNECTING || state == QXRA_STARTING || state == QXRA_LISTENING ||
         state == QXRA_RECOGNISING || state == QXRA_RECOGNISING_FILE || state == QXRA_STOPPING;
}

// Follows the application's states: whether a recognition ran, and when it ended.
class Progress : public CQxCommunicator {
 public:
  void OnStateSet(unsigned long, unsigned long state) override {
    changed = GetTickCount64();
    started = started || IsRecognising(state);
  }
  ULONGLONG changed = GetTickCount64();
  bool started = false;
};

// Handles the application's messages until done() holds; false when the state stood still for kQuietMs
// (a live dictation may stand still until its stop is asked).
template <typename Done>
bool Pump(const Progress& progress, Done done, bool* stop_asked = nullptr, bool live = false) {
  while (!done()) {
    if (!(live && stop_asked && !*stop_asked) && GetTickCount64() - progress.changed > kQuietMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == kStopMessage && stop_asked) *stop_asked = true;
      DispatchMessageA(&message);
    }
  }
  return true;
}

bool IsIdle(unsigned long state) { return state == QXRA_READY || state == QXRA_NO_DOCUMENT; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return Fail(2, "usage: qxtype <user> <sound file>|mic [<recording>]");
  const std::string user_name = argv[1], source = argv[2], recording = argc == 4 ? argv[3] : "";
  const bool live = source == "mic";

  const HWND focused = SettledFocusedWindow();
  if (focused == nullptr) return Fail(3, "no window has the focus");
  CQxEditWindow edit(focused, 1);
  CQxTypeWindow keys(focused);
  CQxWindow* target = IsEditClass(focused) ? static_cast<CQxWindow*>(&edit) : &keys;

  CQxRecognizerApp app("QXTYPE");
  Progress progress;
  app.AddCommunicator(&progress);
  if (!app.Activate(1, 1, 1, 1, recording.empty() ? 0 : 1, nullptr))
    return Fail(4, "the recognizers cannot be reached: " + app.GetErrorMessage().str());
  // Without a recorder only dictation from sound files is possible.
  if (app.GetState() == QXRA_ERROR) {
    if (live || app.GetGuiltyProxy() != QXRA_PROXY_RECORDER)
      return Fail(4, CQxRecognizerApp::GetProxyString(app.GetGuiltyProxy()).str() + ": " +
                         app.GetErrorMessage().str());
    app.Recover(0);
  }

  CQxUser user;
  {
    CQxApplication users("QXTYPEUSERS", 0, kQxToolWaitMs);
    if (!users.RegisterWithBroker() || !CQxDataStorage("DataStorage", &users).LoadUser(user_name.c_str(), &user))
      return Fail(5, "the store's server did not give the user " + user_name);
    users.DisconnectServer(kQxPersistentDataServerName);
    users.Unregister();
  }
  std::string placed;
  if (!live && !QxPlaceSoundFile(user_name, source, &placed)) return Fail(6, "cannot place " + source);

  const CQxContextSelection selection = user.GetDefaultContextSelection();
  CQxDocument document(user, selection, "qxtype");
  if (!recording.empty()) document.SetSoundFile(CQxSoundFile(recording.c_str()));
  app.SetDocument(&document, target, 0, 0);
  if (!app.SetCommandDictation(user, selection.GetLanguageName()) ||
      !Pump(progress, [&] { return IsIdle(app.GetState()) || app.GetState() == QXRA_ERROR; }) ||
      app.GetState() == QXRA_ERROR)
    return Fail(7, "the user cannot be prepared: " + app.GetErrorMessage().str());

  const unsigned long started = live ? app.StartRecognition() : app.StartRecognition(CQxString(placed.c_str()));
  if (!started) return Fail(7, "the dictation cannot start: " + app.GetErrorMessage().str());
  if (live) {
    // A line or the end of standard input stops the dictation.
    const DWORD main_thread = GetCurrentThreadId();
    std::thread([main_thread] {
      char c = 0;
      DWORD read = 0;
      while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &read, nullptr) && read == 1 && c != '\n') {
      }
      PostThreadMessageA(main_thread, kStopMessage, 0, 0);
    }).detach();
  }
  bool stop_asked = false, stop_sent = false;
  const bool ended = Pump(
      progress,
      [&] {
        if (stop_asked && !stop_sent) {
          progress.changed = GetTickCount64();  // the stop has kQuietMs to end the dictation
          stop_sent = app.StopRecognition(0) || !IsRecognising(app.GetState());
        }
        return app.GetState() == QXRA_ERROR || (progress.started && !IsRecognising(app.GetState()));
      },
      &stop_asked, live);
  if (!ended) return Fail(8, "the dictation went quiet");
  if (app.GetState() == QXRA_ERROR)
    return Fail(7, CQxRecognizerApp::GetProxyString(app.GetGuiltyProxy()).str() + ": " + app.GetErrorMessage().str() +
                       " (" + std::to_string(app.GetLastError()) + ")");
  if (!recording.empty() && !app.CloseSoundFile()) return Fail(8, "the recorder did not let " + recording + " go");

  if (target->CanReadText()) {
    std::string text(static_cast<std::size_t>(target->GetTextLen()) + 1, '\0');
    text.resize(static_cast<std::size_t>(target->GetText(text.data(), static_cast<long>(text.size()))));
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  }
  app.SetDocument(nullptr, nullptr, 0, 0);
  app.Stop(1);
  return 0;
}
