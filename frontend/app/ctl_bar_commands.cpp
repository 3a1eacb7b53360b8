// The control bar's commands: the toolbar's buttons, the menus' items, the hot keys' and the
// microphone's commands, what's-this mode and the toolbar's customising notifications.
#include "frontend/app/ctl_bar.h"

#include <commctrl.h>

#include "frontend/app/system_speaker.h"
#include "frontend/app/win_help.h"
#include "clients/dictalink/mv_tracer.h"

namespace {

// Commands that keep working in what's-this mode: the popups and the mode's own switch.
bool RunsInWhatsThisMode(UINT id) {
  // OnBarCommand runs these ids as usual while the mode is on. ID_BAR_WHATS_THIS has to be among
  // them, since OnWhatsThis is the way out of the mode without opening a help topic. The entries
  // picked from the popups are not listed, so choosing one shows help instead of selecting it.
  return id == ID_BAR_ALTERNATIVES || id == ID_BAR_HELP || id == ID_BAR_CONTEXT || id == ID_BAR_SETTINGS ||
         id == ID_BAR_WHATS_THIS;
}

// The entries of a numbered range share one topic, because which text an id stands for changes
// from menu to menu. An id outside the three ranges gets a topic of its own at the base plus the
// id.
ULONG_PTR HelpContextOf(UINT id) {
  if (id >= ID_BAR_ALTERNATIVE_FIRST && id <= ID_BAR_ALTERNATIVE_LAST) return CQxCtlBar::kAlternativesHelpContext;
  if (id >= ID_BAR_CONTEXT_FIRST && id <= ID_BAR_CONTEXT_LAST) return CQxCtlBar::kContextsHelpContext;
  if (id >= ID_BAR_USER_FIRST && id <= ID_BAR_USER_LAST) return CQxCtlBar::kUsersHelpContext;
  return CQxCtlBar::kHelpContextBase + id;
}

// True when the speech output was speaking: it is stopped and the command is posted to run again.
bool StoppedSpeaking(HWND bar, UINT id) {
  CQxSystemSpeaker* speaker = CQxSystemSpeaker::GetInstance();
  if (speaker == nullptr || !speaker->IsSpeaking()) return false;
  speaker->Stop();
  // Posting lets the current command return first. On its second run the speaker is asked again,
  // and once it no longer speaks the command goes ahead.
  PostMessageA(bar, WM_COMMAND, id, 0);
  return true;
}

}  // namespace

// TRUE means the id was dealt with, FALSE that it is none of the bar's. The what's-this check
// comes first, so in that mode even an unknown id opens help and returns TRUE.
BOOL CQxCtlBar::OnBarCommand(UINT id) {
  if (m_whats_this && !RunsInWhatsThisMode(id)) {
    OnCommandInWhatsThisMode(id);
    return TRUE;
  }
  CQxMervaloEngine& engine = *m_engine;
  switch (id) {
    case ID_BAR_ABOUT: OnAppbarAboutAppBar(); return TRUE;
    case ID_BAR_OPEN: OnOpen(); return TRUE;
    case ID_BAR_SAVE: OnSave(); return TRUE;
    case ID_BAR_ADAPT: OnAdapt(); return TRUE;
    case ID_BAR_USER_SETTINGS: OnUserSettings(); return TRUE;
    case ID_BAR_SYSTEM_SETTINGS: OnSystemSettings(); return TRUE;
    case ID_BAR_ALTERNATIVES:
    case ID_BAR_SHOW_ALTERNATIVES: OnCorrect(); return TRUE;
    case ID_BAR_CONTEXT: m_menus->OnContext(); return TRUE;
    case ID_BAR_SETTINGS: m_menus->OnUser(); return TRUE;
    case ID_BAR_CLOSE: OnCloseApp(); return TRUE;
    case ID_BAR_DICTATION: OnRecord(); return TRUE;
    case ID_BAR_PLAY:
    case ID_BAR_PLAY2: OnPlay(); return TRUE;
    case ID_BAR_MICROPHONE: OnMicrophone(); return TRUE;
    case ID_BAR_HELP: OnHelp(); return TRUE;
    case ID_BAR_FAST_FORWARD:
    case ID_BAR_FORWARD2: OnFFWD(); return TRUE;
    case ID_BAR_FAST_REWIND:
    case ID_BAR_BACKWARD2: OnFRWD(); return TRUE;
    case ID_BAR_HIDE: OnHide(); return TRUE;
    case ID_BAR_RESTORE: OnRestore(); return TRUE;
    case ID_BAR_RECORD2: OnRecord2(); return TRUE;
    case ID_BAR_COMMAND2: OnCmd2(); return TRUE;
    case ID_BAR_WHAT_CAN_I_SAY: OnWhatCanISay(); return TRUE;
    // Nothing is done, but TRUE still marks the id as handled.
    case ID_BAR_I_KNOW_IT: return TRUE;
    case ID_BAR_ABORT:
    case ID_BAR_ABORT2: OnAbort(); return TRUE;
    case ID_BAR_CLEAR: OnClear(); return TRUE;
    case ID_BAR_HELP_TOPICS: OnHelpTopics(); return TRUE;
    case ID_BAR_WHATS_THIS: OnWhatsThis(); return TRUE;
    case ID_BAR_TIP_OF_THE_DAY: OnTipOfTheDay(); return TRUE;
    case ID_BAR_SLEEPING: OnSleep(); return TRUE;
    case ID_BAR_SPELLING: OnSpelling(); return TRUE;
    // The separate start and stop ids do not toggle: these two go straight to the engine without
    // the look at m_recognizer_state and the stopping of speech output that OnPlay does.
    case ID_BAR_PLAY_START: engine.StartPlaying(); return TRUE;
    case ID_BAR_PLAY_STOP: engine.StopPlaying(); return TRUE;
    case ID_BAR_RECORD_START: OnRecordStart(); return TRUE;
    case ID_BAR_RECORD_STOP: engine.StopRecognition(); return TRUE;
    case ID_BAR_COMMAND_MODE_ON: OnQXCommandButton(1); return TRUE;
    case ID_BAR_COMMAND_MODE_OFF: OnQXCommandButton(0); return TRUE;
    case ID_BAR_FORWARD_START: engine.StartForward(); return TRUE;
    case ID_BAR_FORWARD_STOP: engine.StopForward(); return TRUE;
    case ID_BAR_BACKWARD_START: engine.StartBackward(); return TRUE;
    case ID_BAR_BACKWARD_STOP: engine.StopBackward(); return TRUE;
    default: break;
  }
  // The whole id is passed on for the three ranges; the menus subtract the range's first id
  // themselves and check the index against their current list.
  if (id >= ID_BAR_ALTERNATIVE_FIRST && id <= ID_BAR_ALTERNATIVE_LAST) {
    m_menus->OnSelectAlternative(id);
    return TRUE;
  }
  if (id >= ID_BAR_CONTEXT_FIRST && id <= ID_BAR_CONTEXT_LAST) {
    m_menus->OnSelectContext(id);
    return TRUE;
  }
  if (id >= ID_BAR_USER_FIRST && id <= ID_BAR_USER_LAST) {
    m_menus->OnSelectUser(id);
    return TRUE;
  }
  return FALSE;
}

void CQxCtlBar::OnWhatCanISay() {
  if (CQxMvRecognizerApp* application = m_engine->GetRecognizerApp()) application->OpenWhatCanISay();
}
void CQxCtlBar::OnCorrect() { m_menus->ShowAlternatives(); }
void CQxCtlBar::OnAdapt() { m_documents->OnAdapt(); }
void CQxCtlBar::OnUserSettings() { m_documents->OnUserSettings(); }
void CQxCtlBar::OnSystemSettings() { m_documents->OnSystemSettings(); }
void CQxCtlBar::OnOpen() { m_documents->OnOpen(); }
void CQxCtlBar::OnSave() { m_documents->OnSave(); }
void CQxCtlBar::OnClear() { m_engine->Clear(); }
void CQxCtlBar::OnAppbarAboutAppBar() { m_documents->OnAppbarAboutAppBar(); }

void CQxCtlBar::OnCommandInWhatsThisMode(UINT id) {
  QxWinHelp(m_hWnd, HELP_CONTEXT, HelpContextOf(id));
  // The mode lasts for one command: it ends as soon as the topic has been requested, and the
  // command itself is not carried out.
  m_whats_this = 0;
  OnStateSet(m_recognizer_state, m_recognizer_state);
  if (m_tool_bar) {
    // A click on a check-style button flips its mark before the command arrives. As the command
    // was not run, the marks are set again from the real states.
    m_tool_bar->CheckButton(ID_BAR_MICROPHONE, m_microphone);
    m_tool_bar->CheckButton(ID_BAR_SLEEPING, m_engine->IsSleeping() != 0);
    m_tool_bar->CheckButton(ID_BAR_SPELLING, m_engine->IsSpelling() != 0);
  }
}

void CQxCtlBar::OnWhatsThis() {
  if (!m_whats_this) {
    m_whats_this = 1;
    // A disabled toolbar button sends no command, so all are enabled to let the user ask about
    // each of them. Leaving the mode applies the unchanged recognizer state again.
    if (m_tool_bar) m_tool_bar->EnableAllButtons(TRUE);
    return;
  }
  m_whats_this = 0;
  OnStateSet(m_recognizer_state, m_recognizer_state);
}

void CQxCtlBar::OnRecord() {
  // Speech output is stopped before anything else; the posted command then comes back here and
  // starts or stops the dictation.
  if (StoppedSpeaking(m_hWnd, ID_BAR_DICTATION)) return;
  // While speech is being recognised the button reads "Stop Dictation" too, and stops.
  if (QxBarIsDictating(m_recognizer_state) || m_recognizer_state == QXRA_RECOGNISING) {
    m_engine->StopRecognition();
    return;
  }
  if (!m_engine->IsAlwaysInCommandMode()) m_engine->EnterCommandMode();
  m_engine->StartRecognition();
}

void CQxCtlBar::OnRecord2() {
  if (QxBarIsDictating(m_recognizer_state) || m_recognizer_state == QXRA_RECOGNISING) {
    m_engine->StopRecognition();
    return;
  }
  // The reverse of OnRecord: recognition starts first and command mode is left afterwards, where
  // OnRecord makes sure of command mode before it starts.
  m_engine->StartRecognition();
  if (m_engine->IsAlwaysInCommandMode()) m_engine->LeaveCommandMode(1);
}

void CQxCtlBar::OnRecordStart() {
  // A start command never stops: when dictation is already running it does nothing, where OnRecord
  // would end it.
  if (QxBarIsDictating(m_recognizer_state)) return;
  if (!m_engine->IsAlwaysInCommandMode()) m_engine->EnterCommandMode();
  m_engine->StartRecognition();
}

void CQxCtlBar::OnPlay() {
  // ID_BAR_PLAY2 leads to OnPlay just as ID_BAR_PLAY does, so the repeat works whichever of the
  // two was pressed.
  if (StoppedSpeaking(m_hWnd, ID_BAR_PLAY2)) return;
  if (m_recognizer_state == QXRA_PLAYING)
    m_engine->StopPlaying();
  else
    m_engine->StartPlaying();
}

void CQxCtlBar::OnPlay2() { OnPlay(); }

void CQxCtlBar::OnMicrophone() {
  if (m_recognizer_state == QXRA_LISTENING) {
    m_engine->LeaveCommandMode(0);
    m_engine->StopRecognition();
  } else if (m_engine->IsAlwaysInCommandMode()) {
    m_engine->LeaveCommandMode(0);
  } else {
    m_engine->EnterCommandMode();
  }
  // The click may have flipped the button, so its mark is taken from m_microphone once the engine
  // calls are done.
  if (m_tool_bar) m_tool_bar->CheckButton(ID_BAR_MICROPHONE, m_microphone);
}

void CQxCtlBar::OnFFWD() {
  // Only winding forward counts as running; pressed during a rewind, the button takes the start
  // branch.
  if (m_recognizer_state == QXRA_WINDING_FORWARD)
    m_engine->StopForward();
  else
    m_engine->StartForward();
}

void CQxCtlBar::OnFRWD() {
  if (m_recognizer_state == QXRA_WINDING_BACKWARD)
    m_engine->StopBackward();
  else
    m_engine->StartBackward();
}

void CQxCtlBar::OnCmd2() {
  if (m_engine->IsAlwaysInCommandMode())
    m_engine->LeaveCommandMode(1);
  else
    m_engine->EnterCommandMode();
}

void CQxCtlBar::OnQXCommandButton(unsigned long pressed) {
  const unsigned long command_mode = m_engine->IsAlwaysInCommandMode();
  // The button's position is matched, not toggled: pressed while command mode is on, or released
  // while it is off, changes nothing.
  if (command_mode && !pressed)
    m_engine->LeaveCommandMode(1);
  else if (!command_mode && pressed)
    m_engine->EnterCommandMode();
}

void CQxCtlBar::OnAbort() { m_engine->OnAbort(); }

void CQxCtlBar::OnSleep() {
  if (m_mode == kQxBarSleeping)
    m_engine->WakeUp();
  else
    m_engine->GoToSleep();
}

void CQxCtlBar::OnSpelling() {
  if (m_mode == kQxBarSpelling)
    m_engine->StopSpelling();
  else
    m_engine->StartSpelling();
}

void CQxCtlBar::OnHelpTopics() { QxWinHelp(m_hWnd, HELP_FINDER, 0); }

void CQxCtlBar::OnTipOfTheDay() {
  // The new dialog is built before the assignment destroys an earlier one. It stays in m_tip after
  // this call, unless Create fails.
  m_tip = std::make_unique<CQxTipDlg>(this);
  if (!m_tip->Create()) m_tip.reset();
}

void CQxCtlBar::TrackMenu(UINT menu_id, POINT point) {
  const HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menu_id));
  if (menu == nullptr) return;
  // A loaded menu resource is a menu bar, which cannot pop up itself, so its first submenu is
  // shown. Destroying the bar afterwards destroys that submenu too.
  TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
  DestroyMenu(menu);
}

void CQxCtlBar::OnHelp() {
  POINT cursor{};
  GetCursorPos(&cursor);
  TrackMenu(IDR_BAR_HELP_MENU, cursor);
}

void CQxCtlBar::OnContextMenu(POINT point) { TrackMenu(IDR_BAR_MENU, point); }

LRESULT CQxCtlBar::OnToolbarNotify(NMHDR* header) {
  const auto redraw = [this] {
    InvalidateRect(m_hWnd, nullptr, TRUE);
    // TRUE forces the layout: the edge has not changed, and without it DrawControls would return
    // early although the buttons may now need another width. The window is then moved to the
    // rectangle it already has, after the size limits have been worked out again.
    DrawControls(TRUE);
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    MoveWindow(m_hWnd, window.left, window.top, window.right - window.left, window.bottom - window.top, TRUE);
  };
  switch (header->code) {
    case TBN_BEGINADJUST: redraw(); return 0;
    case TBN_TOOLBARCHANGE:
      ::SendMessageA(header->hwndFrom, TB_AUTOSIZE, 0, 0);
      redraw();
      return 0;
    case TBN_ENDADJUST: return 0;
    // TRUE lets the user insert or remove the button in question.
    case TBN_QUERYINSERT:
    case TBN_QUERYDELETE: return TRUE;
    case TBN_GETBUTTONINFOA: {
      auto* info = reinterpret_cast<NMTOOLBARA*>(header);
      // The button now at that index is copied into the notification. Past the last one
      // TB_GETBUTTON returns FALSE, which tells the customise dialog that there are no more.
      return ::SendMessageA(header->hwndFrom, TB_GETBUTTON, info->iItem, reinterpret_cast<LPARAM>(&info->tbButton));
    }
    default: return 0;
  }
}
