/*
 * Turns window messages, hot-key commands and timer ticks into calls on the engine, and shows the
 * recognizer's state as the window title. The constructor only builds the engine; Create makes the
 * window and the meter and then starts it. Toggling commands keep no state here: they ask the
 * engine or its recognizer application each time. The engine is released in OnDestroy, before the
 * window object itself goes, so OnStateSet, OnCommand, WindowProc and OnTimer test m_engine first.
 */
#include "frontend/app/mervalo/mervalo_window.h"

#include "frontend/app/system_speaker.h"
#include "platform/focustap.h"

namespace {

constexpr const char* kProductName = "Quillora";
// Left, top, right and bottom in client coordinates, so the meter is 200 by 16 pixels.
constexpr RECT kMeterPlace = {4, 4, 204, 20};
constexpr int kClientWidth = 360, kClientHeight = 60;

}  // namespace

CQxMervaloWindow::CQxMervaloWindow(const CQxMervaloEngine::Options& options)
    : m_engine(std::make_unique<CQxMervaloEngine>(options)) {}

CQxMervaloWindow::~CQxMervaloWindow() {
  // The engine stops its timers and hooks on this window's handle, so it goes first.
  m_engine.reset();
  DestroyWindow();
}

BOOL CQxMervaloWindow::Create() {
  m_interface_owner_message = RegisterWindowMessageA(kInterfaceOwnerMessage);
  if (!CFrameWnd::Create(kProductName)) return FALSE;
  RECT frame{0, 0, kClientWidth, kClientHeight};
  // Grows the client size to the frame size; left and top can become negative, which is why the
  // size below is taken from differences.
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_meter = std::make_unique<CQxLevelMeter>();
  // A missing meter does not stop the start: GetLevelMeter then answers null.
  if (!m_meter->Create(m_hWnd, kMeterPlace)) m_meter.reset();
  m_engine->CreateApplication();
  // The window handle and the meter exist by now, so the engine can use both through this while it
  // starts.
  m_engine->StartUp(this);
  ShowState();
  return TRUE;
}

CQxLevelMeter* CQxMervaloWindow::GetLevelMeter() const { return m_meter.get(); }

void CQxMervaloWindow::ShowState() {
  if (m_hWnd == nullptr) return;
  const CQxMvRecognizerApp* application = m_engine->GetRecognizerApp();
  // Until the application exists the title is the product name.
  const CQxString text = application != nullptr ? application->GetStateString() : CQxString(kProductName);
  SetWindowText(text.GetText());
}

void CQxMervaloWindow::OnStateSet(unsigned long old_state, unsigned long new_state) {
  // reset() empties m_engine before it deletes the engine, so a state change reported during that
  // deletion ends here.
  if (!m_engine) return;
  ShowState();
  m_engine->OnStateSet(old_state, new_state);
}

void CQxMervaloWindow::OnCloseApp() {
  // Posted, so that the close runs from the message loop and the teardown in OnDestroy does not
  // happen inside the caller's call.
  if (m_hWnd != nullptr) PostMessage(WM_CLOSE);
}

void CQxMervaloWindow::OnWhatCanISay() {
  if (CQxMvRecognizerApp* application = m_engine->GetRecognizerApp()) application->OpenWhatCanISay();
}

void CQxMervaloWindow::OnRecord2() {
  const CQxMvRecognizerApp* application = m_engine->GetRecognizerApp();
  // No application counts as constructed, which is none of the listening states, so the press goes
  // on to start recognition.
  const unsigned long state = application != nullptr ? application->GetState() : QXRA_CONSTRUCTED;
  if (state == QXRA_LISTENING || state == QXRA_RECOGNISING || state == QXRA_RECOGNISING_FILE) {
    m_engine->StopRecognition();
    return;
  }
  m_engine->StartRecognition();
  if (m_engine->IsAlwaysInCommandMode()) m_engine->LeaveCommandMode(1);
}

void CQxMervaloWindow::OnPlay2() {
  CQxSystemSpeaker* speaker = CQxSystemSpeaker::GetInstance();
  if (speaker->IsSpeaking()) {
    // The command runs again once the speech has stopped.
    speaker->Stop();
    // Posting instead of calling again lets queued messages run first; the command comes back
    // through OnCommand and checks the speaker anew.
    PostMessage(WM_COMMAND, kQxCmdPlay2);
    return;
  }
  const CQxMvRecognizerApp* application = m_engine->GetRecognizerApp();
  if (application != nullptr && application->GetState() == QXRA_PLAYING)
    m_engine->StopPlaying();
  else
    m_engine->StartPlaying();
}

void CQxMervaloWindow::OnQXCommandButton(unsigned long pressed) {
  // Acts only on a change: a press while command mode is on, or a release while it is off, matches
  // neither branch.
  const unsigned long command_mode = m_engine->IsAlwaysInCommandMode();
  if (command_mode && !pressed)
    m_engine->LeaveCommandMode(1);
  else if (!command_mode && pressed)
    m_engine->EnterCommandMode();
}

BOOL CQxMervaloWindow::OnCommand(WPARAM w, LPARAM) {
  if (!m_engine) return FALSE;
  const CQxMvRecognizerApp* application = m_engine->GetRecognizerApp();
  // Read once before the switch; the winding toggles and the record start decide by this value.
  const unsigned long state = application != nullptr ? application->GetState() : QXRA_CONSTRUCTED;
  switch (LOWORD(w)) {
    case kQxCmdRecord2: OnRecord2(); return TRUE;
    case kQxCmdPlay2: OnPlay2(); return TRUE;
    case kQxCmdCommand2:
      if (m_engine->IsAlwaysInCommandMode())
        m_engine->LeaveCommandMode(1);
      else
        m_engine->EnterCommandMode();
      return TRUE;
    case kQxCmdForward2:
      // Only winding in the same direction stops: while winding backward, this command calls
      // StartForward.
      if (state == QXRA_WINDING_FORWARD)
        m_engine->StopForward();
      else
        m_engine->StartForward();
      return TRUE;
    case kQxCmdBackward2:
      if (state == QXRA_WINDING_BACKWARD)
        m_engine->StopBackward();
      else
        m_engine->StartBackward();
      return TRUE;
    case kQxCmdPlayStart: m_engine->StartPlaying(); return TRUE;
    case kQxCmdPlayStop: m_engine->StopPlaying(); return TRUE;
    case kQxCmdRecordStart:
      if (state == QXRA_LISTENING || state == QXRA_RECOGNISING_FILE) return TRUE;
      if (!m_engine->IsAlwaysInCommandMode()) m_engine->EnterCommandMode();
      m_engine->StartRecognition();
      return TRUE;
    case kQxCmdRecordStop: m_engine->StopRecognition(); return TRUE;
    // Going through OnQXCommandButton makes a repeated on or off command do nothing.
    case kQxCmdCommandModeOn: OnQXCommandButton(1); return TRUE;
    case kQxCmdCommandModeOff: OnQXCommandButton(0); return TRUE;
    case kQxCmdForwardStart: m_engine->StartForward(); return TRUE;
    case kQxCmdForwardStop: m_engine->StopForward(); return TRUE;
    case kQxCmdBackwardStart: m_engine->StartBackward(); return TRUE;
    case kQxCmdBackwardStop: m_engine->StopBackward(); return TRUE;
    // FALSE reports the command as not handled, as for kQxCmdCorrect, which has no case here.
    default: return FALSE;
  }
}

LRESULT CQxMervaloWindow::WindowProc(UINT message, WPARAM w, LPARAM l) {
  // The engine goes while the window is destroyed.
  if (!m_engine) return CFrameWnd::WindowProc(message, w, l);
  // The hook's messages end here with the engine's answer and do not reach CFrameWnd, whereas
  // WM_ACTIVATE breaks out so that the base still handles it.
  switch (message) {
    case kQxTapSetFocus: return m_engine->OnUserSetFocus(reinterpret_cast<HWND>(w), l);
    case kQxTapDestroy: return m_engine->OnUserDestroy(reinterpret_cast<HWND>(w));
    case kQxTapMenuPopup: return m_engine->OnUserMenuPopup(w, l);
    case kQxTapInitMenu: return m_engine->OnUserInitMenu(w, l);
    case kQxTapEnterMenu: return m_engine->OnUserEnterMenu(w, l);
    case kQxTapExitMenu: return m_engine->OnUserExitMenu(w, l);
    case kQxTapMenuSelect: return m_engine->OnUserMenuSelect(w, l);
    case kQxTapClassMenuPopup: return m_engine->OnUserMSOMenuPopup(w, l);
    case kQxTapEditReplaced: return m_engine->OnUserNPChangeEdit(reinterpret_cast<HWND>(w), reinterpret_cast<HWND>(l));
    case WM_ACTIVATE:
      // The microphone's buttons act on the front-end that was activated last.
      if (LOWORD(w) != WA_INACTIVE) m_engine->OnActivate();
      break;
    default: break;
  }
  // The number is registered at run time, so it cannot be a case label. A failed registration
  // leaves 0, which would otherwise match WM_NULL.
  if (message == m_interface_owner_message && m_interface_owner_message != 0)
    return m_engine->OnInterfaceOwner(reinterpret_cast<HWND>(w), static_cast<int>(l));
  return CFrameWnd::WindowProc(message, w, l);
}

void CQxMervaloWindow::OnTimer(UINT_PTR id) {
  if (m_engine) m_engine->OnTimer(id);
}

void CQxMervaloWindow::OnDestroy() {
  // The handle is still valid during this call, so the timers and then the engine go before the
  // base's handling; later messages find m_engine null and pass straight to CFrameWnd.
  for (UINT_PTR id : {kQxPreviewTimer, kQxFrameTimer, kQxFlashTimer}) KillTimer(id);
  m_engine.reset();
  CFrameWnd::OnDestroy();
}
