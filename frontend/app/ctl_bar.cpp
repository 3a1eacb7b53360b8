// The control bar's window core: construction, initialisation, the state and mode model, the hook's
// and the relayed messages, hide and restore, closing.
#include "frontend/app/ctl_bar.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "frontend/app/message_data_area.h"
#include "frontend/app/mv_common.h"
#include "frontend/app/splash_wnd.h"
#include "frontend/app/win_help.h"
#include "frontend/commands/other_program_message.h"
#include "platform/basalk/message_box.h"
#include "clients/clientel.h"
#include "clients/dictalink/mv_tracer.h"
#include "platform/focustap.h"

namespace {

// Set by the constructor and cleared by the destructor, the latter just when it still names the
// bar that is going, so the end of an older bar does not drop a newer one.
CQxCtlBar* g_bar = nullptr;

constexpr unsigned long kSplashSeconds = 30;
constexpr const char* kFirstStartButtonControlName = "Button Control";
constexpr int32_t kDefaultDockedSize = 34;
// Killed on the bar's window when OnCloseApp runs. A timer that must not fire after closing has
// begun belongs in this list.
constexpr UINT_PTR kClosingTimers[] = {1101, kQxPreviewTimer, kQxFrameTimer, kQxFlashTimer};

// The tray icon's states: icon and tip, in the order of the tray state numbers.
struct TrayStateRow {
  UINT icon;
  const char* tip;
};
// The row's position is its state number: CreateUIControls adds the rows in this order, and Add
// and Modify are then given plain numbers. State 0 is "Microphone Off" and state 7 "Sleeping", so
// a row put in the middle would shift the meaning of those after it.
constexpr TrayStateRow kTrayStates[] = {
    {IDI_TRAY_MICROPHONE_OFF, "Microphone Off"},
    {IDI_TRAY_COMMAND_BELOW_VOR, "Command Below VOR"},
    {IDI_TRAY_COMMAND_ABOVE_VOR, "Command Above VOR"},
    {IDI_TRAY_DICTATION_BELOW_VOR, "Dictation Below VOR"},
    {IDI_TRAY_DICTATION_ABOVE_VOR, "Dictation Above VOR"},
    {IDI_TRAY_SPELLING_BELOW_VOR, "Spelling Below VOR"},
    {IDI_TRAY_SPELLING_ABOVE_VOR, "Spelling Above VOR"},
    {IDI_TRAY_SLEEPING, "Sleeping"},
    {IDI_TRAY_PRODUCT, kQxProductName},
};

// A range test, which needs the edge constants to be consecutive, with kLeft the lowest and
// kBottom the highest. It lets m_edge_before_hiding hold -1 or kFloating to mean that there is no
// edge to go back to.
bool IsEdge(int state) { return state >= CQxDockBlock::kLeft && state <= CQxDockBlock::kBottom; }

}  // namespace

CQxCtlBar* CQxCtlBar::GetInstance() { return g_bar; }

CQxCtlBar::CQxCtlBar() : CQxCtlBar(Options()) {}

// The members are built in the order the header declares them, and that order matters: the
// documents take the engine's raw pointer, and the menus take both the engine's and the
// documents'. Moving a declaration in the class would hand out a pointer not yet set.
CQxCtlBar::CQxCtlBar(const Options& options)
    : CQxAppBar(IDD_CTL_BAR, nullptr),
      m_options(options),
      m_engine(std::make_unique<CQxMervaloEngine>(options.engine)),
      m_documents(std::make_unique<CQxCtlBarDocuments>(m_engine.get(), this, this)),
      m_menus(std::make_unique<CQxCtlBarMenus>(m_engine.get(), this, this, m_documents.get())) {
  CQxMvTracer trace("CQxCtlBar::CQxCtlBar");
  g_bar = this;
  m_interface_owner_message = RegisterWindowMessageA(kInterfaceOwnerMessage);
  m_help_cursor = LoadCursorA(nullptr, IDC_HELP);
}

CQxCtlBar::~CQxCtlBar() {
  CQxMvTracer trace("CQxCtlBar::~CQxCtlBar");
  // The engine stops its hook and timers on the bar's window while both are there; the menus and
  // dialogs borrow it.
  m_menus.reset();
  m_documents.reset();
  m_engine.reset();
  // OnCloseApp has normally released these five already, and a second reset does nothing. They are
  // released here for a bar that goes without having been closed that way.
  m_tip.reset();
  m_tray.reset();
  m_tool_bar.reset();
  m_level_meter.reset();
  m_led.reset();
  if (g_bar == this) g_bar = nullptr;
}

unsigned long CQxCtlBar::State() const { return m_recognizer_state; }

int CQxCtlBar::IsDestination() const { return m_engine && m_engine->IsDestinationActive(); }

// OnHide makes a docked bar float, so the current edge says nothing about where a hidden bar
// belongs. While it is hidden the remembered edge is given, and a bar that floated before hiding
// falls through to the current state.
int CQxCtlBar::GetDockingEdge() const {
  if (m_hidden && IsEdge(m_edge_before_hiding)) return m_edge_before_hiding;
  return GetCurrentEdge();
}

BOOL CQxCtlBar::OnInitDialog() {
  CQxMvTracer trace("CQxCtlBar::OnInitDialog");
  CQxAppBar::OnInitDialog();
  // Comes before the wizard, which can stay open for long: a second start can then already find
  // this window.
  if (m_options.announce_window) m_options.announce_window(m_hWnd);
  // Full repaint on a change of width or height. The style belongs to the window class, not to
  // this one window, so it is added to the bits already there instead of replacing them.
  SetClassLongPtrA(m_hWnd, GCL_STYLE, GetClassLongPtrA(m_hWnd, GCL_STYLE) | CS_HREDRAW | CS_VREDRAW);
  // The count stays 0 when the user gives up, so that the wizard comes again at the next start.
  if (MvCommon::GetExecutionNumber(0) == 0 && !RunNewUserWizard()) {
    // The run ends before the engine is started or a control is made. The LED, toolbar, tray and
    // tool tip are still null on this path, one reason why the methods that use them test them
    // first.
    EndDialog(0);
    return FALSE;
  }
  MvCommon::GetExecutionNumber(1);
  CSplashWnd::ShowSplashScreen(this, kSplashSeconds, IDB_SPLASH_START, FALSE, nullptr, nullptr);
  m_engine->StartUp(this);
  RECT client{};
  GetClientRect(m_hWnd, &client);
  SetOptions(kAllowLeftRight | kAllowTopBottom | kAllowFloat | kFollowTaskbarAlwaysOnTop);
  SetSteps(1, client.bottom);
  // The client size as the dialog comes up is kept as the floating minimum, so it has to be read
  // before LoadDockState can give the window another size.
  m_floating_min = {client.right, client.bottom};
  LoadDockState();
  m_last_edge = -1;
  CreateUIControls();
  DrawControls(FALSE);
  PlaceFloatingOnScreen();
  MoveOntoOwnRect();
  // The stored flag is turned into a real hide. It is cleared first and OnHide then runs as for a
  // shown bar, noting the edge just loaded, so that OnRestore can return there.
  if (m_hidden) {
    m_hidden = 0;
    OnHide();
  }
  if (MvCommon::GetTipOfTheDayEnabled(1, 1)) {
    m_tip = std::make_unique<CQxTipDlg>(this);
    if (!m_tip->Create()) m_tip.reset();
  }
  m_tray->Add(0);
  // Records what Add has just put up, so that OnTrayUpdate skips a request for state 0 and carries
  // out one for another state.
  m_tray_shown = 0;
  CSplashWnd::HideSplashScreen();
  // The splash, owned by the bar, was there while the docking state was applied and kept the bar out of
  // the top-most band; with it gone, the bar takes its band.
  ApplyZOrder();
  SendMessage(WM_SETICON, ICON_SMALL,
              reinterpret_cast<LPARAM>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PRODUCT), IMAGE_ICON,
                                                  16, 16, 0)));
  m_tool_tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (m_tool_tip != nullptr) {
    TOOLINFOA tool{};
    // The structure's size without its last, later field, which older common controls accept too;
    // they refuse the longer one, and the tool would not be added.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = m_hWnd;
    tool.uId = kLedTool;
    tool.hinst = GetModuleHandleA(nullptr);
    m_tip_destination = IsDestination();
    tool.lpszText = MAKEINTRESOURCEA(m_led->GetToolTipId());
    GetWindowRect(m_led->GetSafeHwnd(), &tool.rect);
    // The tool's rectangle must be in the client coordinates of tool.hwnd, while GetWindowRect
    // gives screen coordinates. The two points of the rectangle are converted in one call.
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tool.rect), 2);
    ::SendMessageA(m_tool_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SetLevelMeterTool(TRUE);
    ::SendMessageA(m_tool_tip, TTM_ACTIVATE, TRUE, 0);
  }
  // Shown here without taking the activation, so that the window the user works in keeps the focus
  // (the modal run would activate it once its queue runs empty).
  if (!m_hidden) ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

bool CQxCtlBar::RunNewUserWizard() {
  CQxMvTracer trace("CQxCtlBar::RunNewUserWizard");
  // Registered before the wizard's own store client comes and goes: were that client the broker's
  // only application, the broker would end as it leaves, before the recognizer application comes.
  m_engine->RegisterApplication();
  CQxButtonControl button_control(kFirstStartButtonControlName);
  CQxUserSettingsDlg settings(m_hWnd, {});
  settings.SetMode(0);
  // Out of the top-most band, so that the wizard's page is not hidden behind the bar.
  SetTopMost(FALSE);
  trace.Log(CQxMvTracer::kScopes, "the new-user page comes");
  // On failure the bar is left out of the top-most band, as OnInitDialog ends the dialog straight
  // away. On success the band is taken again below.
  if (!settings.StartNewUserDlg(1)) {
    trace.Log(CQxMvTracer::kErrors, "the new-user page made no user");
    return false;
  }
  trace.Log(CQxMvTracer::kScopes, "the new-user page made the user");
  SetTopMost(TRUE);
  return true;
}

// The defaults are written out as bytes first, because the same buffer is both the fallback and
// the place the stored state is read into. When nothing could be read, the defaults are stored. A
// block shorter than kSize counts as not hidden, and another value than 0 in the word becomes 1.
void CQxCtlBar::LoadDockState() {
  CQxDockBlock defaults;
  defaults.state = CQxDockBlock::kTop;
  defaults.auto_hide = 0;
  defaults.always_on_top = 1;
  for (int32_t& size : defaults.docked_size) size = kDefaultDockedSize;
  GetWindowRect(m_hWnd, &defaults.floating);
  defaults.extra = 0;
  unsigned char bytes[CQxDockBlock::kSize] = {};
  QxWriteDockBlock(defaults, bytes);
  unsigned long length = sizeof(bytes);
  if (MvCommon::GetToolbarState(bytes, &length, 0) == 0) MvCommon::SetToolbarState(bytes, length);
  // The hidden flag is the bar's own word, which the docking base keeps as it stands.
  int32_t hidden = 0;
  if (length >= sizeof(bytes)) std::memcpy(&hidden, bytes + offsetof(CQxDockBlock, extra), sizeof(hidden));
  m_hidden = hidden != 0 ? 1 : 0;
  DockBlock() = defaults;
  LoadDockBlock(bytes, length);
}

// A rectangle that touches some monitor, even by a corner, is kept. Otherwise CalcSize is run for
// the floating layout just to get its size from m_max_track, then once more for the last laid-out
// edge, so that the limits fit the bar as it stands.
void CQxCtlBar::PlaceFloatingOnScreen() {
  RECT& floating = DockBlock().floating;
  if (!IsRectEmpty(&floating) && MonitorFromRect(&floating, MONITOR_DEFAULTTONULL) != nullptr) return;
  CalcSize(0, 0, FALSE, CQxDockBlock::kFloating);
  const SIZE size = m_max_track;
  CalcSize(0, 0, FALSE, m_last_edge);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // With a work area from 0 to 1920 and a bar 300 wide, left is (1920 - 300) / 2 = 810. With a
  // work area just 200 wide the half difference is -50, which the maximum turns into 0, so the bar
  // starts at the area's left edge and not outside it.
  const long left = work.left + std::max(0L, (work.right - work.left - size.cx) / 2);
  const long top = work.top + std::max(0L, (work.bottom - work.top - size.cy) / 2);
  floating = RECT{left, top, left + size.cx, top + size.cy};
  // A docked bar gets the new rectangle for later use and stays where it is; a floating one is
  // moved there now.
  if (GetDockBlock().state == CQxDockBlock::kFloating) ApplyState(CQxDockBlock::kFloating);
}

void CQxCtlBar::StoreDockState() {
  // A copy, so the hidden flag goes into the stored bytes without touching the block the docking
  // base works with.
  CQxDockBlock block = GetDockBlock();
  block.extra = m_hidden;
  unsigned char bytes[CQxDockBlock::kSize] = {};
  QxWriteDockBlock(block, bytes);
  MvCommon::SetToolbarState(bytes, sizeof(bytes));
}

void CQxCtlBar::CreateUIControls() {
  m_led = std::make_unique<CQxMvLedWnd>();
  m_led->Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, RECT{0, 0, 0, 0}, m_hWnd, IDC_BAR_LED);
  m_led->Update(0, 0);
  m_level_meter = std::make_unique<CQxLevelMeter>();
  m_tool_bar = std::make_unique<CQxToolBar>();
  const CQxUser user = CQxSystem().GetCurrentUser();
  // The image choice must match the one in OnUserChanged. If the toolbar cannot be made the
  // pointer goes back to null and the bar runs without it.
  if (!m_tool_bar->Create(this, IDC_BAR_TOOLBAR, user.GetSex() == 0 ? 1 : 0)) m_tool_bar.reset();
  if (m_tool_bar) {
    m_tool_bar->SetCustomisedHandler([this] {
      DrawControls(TRUE);
      InvalidateRect(m_hWnd, nullptr, TRUE);
      MoveOntoOwnRect();
      // The buttons made again come enabled: the recognizer's state decides.
      OnStateSet(m_recognizer_state, m_recognizer_state);
    });
  }
  // Equal old and new states make this a refresh: controls and mode are brought up to date, but
  // the error box cannot come, since it needs a change into QXRA_ERROR. The tray icon does not
  // exist yet, so ShowTrayState ignores the request made on the way.
  OnStateSet(m_recognizer_state, m_recognizer_state);
  m_tray = std::make_unique<CQxTrayIcon>(this, 0);
  for (const TrayStateRow& row : kTrayStates) m_tray->AddState({row.icon, kTaskbarNotifyMessage, row.tip});
}

void CQxCtlBar::MoveOntoOwnRect() {
  RECT window{};
  GetWindowRect(m_hWnd, &window);
  MoveWindow(m_hWnd, window.left, window.top, window.right - window.left, window.bottom - window.top, TRUE);
}

void CQxCtlBar::UpdateLed() {
  if (!m_led || m_led->GetSafeHwnd() == nullptr) return;
  // One lamp at a time: the destination lamp where dictation can go, the other one where it cannot. The
  // LED's tips for these two pictures are "Speech Destination" and "No Speech Destination"; the speech
  // level is the meter's and the tray icon's to show.
  const int destination = IsDestination();
  if (destination) {
    m_led->SetAboveVOROff();
    m_led->SetDestinationOn();
  } else {
    m_led->SetDestinationOff();
    m_led->SetAboveVOROn();
  }
  // The tip's text is sent again only when the answer has changed. Before the tool tip exists
  // nothing is noted here, and OnInitDialog reads the destination afresh when it adds the tool.
  if (m_tool_tip == nullptr || destination == m_tip_destination) return;
  m_tip_destination = destination;
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = m_hWnd;
  // The window and this id together name the tool, so both must be the same as when OnInitDialog
  // added it.
  tool.uId = kLedTool;
  tool.hinst = GetModuleHandleA(nullptr);
  tool.lpszText = MAKEINTRESOURCEA(m_led->GetToolTipId());
  ::SendMessageA(m_tool_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

// The state is stored and the engine told before anything is redrawn, because UpdateMode,
// UpdateButtons and the destination test read it from there and not from the arguments.
// OnDictationChanged may already have changed the mode; the UpdateMode after it then finds nothing
// to do.
void CQxCtlBar::OnStateSet(unsigned long old_state, unsigned long new_state) {
  m_recognizer_state = new_state;
  m_engine->OnStateSet(old_state, new_state);
  UpdateLed();
  if (m_hWnd != nullptr) {
    const unsigned long info_drawn = m_info_drawn;
    if (QxBarDictationChanged(old_state, new_state)) OnDictationChanged(1);
    UpdateMode();
    // A new title has just been drawn: drawing it again at once would show nothing new.
    if (m_info_drawn == info_drawn) DrawInfoNow();
  }
  if (!m_tool_bar) return;
  UpdateButtons();
  // Only the step into the error state brings the box; a repeated QXRA_ERROR, as in a refresh,
  // stays quiet.
  if (new_state == QXRA_ERROR && old_state != QXRA_ERROR) ShowErrorBox();
  // In what's-this mode a button gives help, so those the state rules out must be clickable too.
  // This has to follow UpdateButtons, which would disable them again.
  if (m_whats_this) m_tool_bar->EnableAllButtons(TRUE);
}

// Needs the toolbar, which the callers test. With no recognizer application each activity counts
// as impossible. The destination used is remembered, so that OnUserSetFocus can tell whether the
// buttons are out of date.
void CQxCtlBar::UpdateButtons() {
  const CQxMvRecognizerApp* application = m_engine->GetRecognizerApp();
  const auto can = [application](unsigned long activity) {
    return application != nullptr && application->Can(activity) != 0;
  };
  m_buttons_destination = IsDestination();
  for (const QxBarButtonState& button : QxBarButtonStates(m_recognizer_state, can, m_buttons_destination != 0))
    m_tool_bar->SetButtonState(button.id, button.pressed, button.enabled);
}

void CQxCtlBar::ShowErrorBox() {
  CQxMvRecognizerApp* application = m_engine->GetRecognizerApp();
  if (application == nullptr) return;
  // Both texts are fetched while the error still stands; Recover comes last.
  const CQxString text = QxBarErrorText(application->GetErrorMessage(), application->GetLastError());
  const CQxString caption = QxBarErrorCaption(CQxRecognizerApp::GetProxyString(application->GetGuiltyProxy()));
  QxMessageBox(m_hWnd, text.GetText(), caption.GetText(), MB_OK);
  application->Recover(0);
}

// The tray picture's variant for the side of the speech threshold is chosen at the next change of mode.
void CQxCtlBar::SetAboveVOR(unsigned long flag) {
  m_above_vor = flag != 0 ? 1 : 0;
  UpdateMode();
}

// Requests are merged: if 1, 3 and 4 come before the posted message is handled, the icon is
// changed once, to 4. A negative state means that there is nothing to show. With no window, or
// when posting fails, the change is made on the spot, so no request waits for a message that will
// not come.
void CQxCtlBar::ShowTrayState(int state) {
  if (state < 0 || !m_tray) return;
  m_tray_pending = state;
  if (m_tray_posted) return;
  m_tray_posted = m_hWnd != nullptr && PostMessage(kTrayUpdateMessage);
  if (!m_tray_posted) OnTrayUpdate();
}

void CQxCtlBar::OnTrayUpdate() {
  // Cleared before the work, so that a request made from now on posts a message of its own. The
  // message may also arrive after OnCloseApp has released the icon, hence the test of m_tray
  // below.
  m_tray_posted = false;
  const int state = m_tray_pending;
  m_tray_pending = -1;
  if (state < 0 || state == m_tray_shown || !m_tray) return;
  m_tray->Modify(static_cast<unsigned long>(state));
  m_tray_shown = state;
}

void CQxCtlBar::OnMicrophoneOn() {
  m_microphone = 1;
  if (m_tool_bar) m_tool_bar->CheckButton(ID_BAR_MICROPHONE, TRUE);
  // The mode is not worked out from m_microphone but from the recognizer state and the engine's
  // flags, so this changes something only if one of those has moved.
  UpdateMode();
}

void CQxCtlBar::OnMicrophoneOff() {
  m_microphone = 0;
  if (m_tool_bar) m_tool_bar->CheckButton(ID_BAR_MICROPHONE, FALSE);
  UpdateMode();
}

// The flag sets just the button. UpdateMode asks the engine whether it is sleeping, so the engine
// must have changed its own flag before it calls this. The same goes for OnSpellingChanged.
void CQxCtlBar::OnSleepingChanged(unsigned long flag) {
  if (m_tool_bar) m_tool_bar->CheckButton(ID_BAR_SLEEPING, flag != 0);
  UpdateMode();
}

void CQxCtlBar::OnSpellingChanged(unsigned long flag) {
  if (m_tool_bar) m_tool_bar->CheckButton(ID_BAR_SPELLING, flag != 0);
  UpdateMode();
}

void CQxCtlBar::OnCommandModeChanged(unsigned long) { UpdateMode(); }

void CQxCtlBar::OnDictationChanged(unsigned long) { UpdateMode(); }

void CQxCtlBar::OnUserChanged(const CQxUser& user) {
  if (m_tool_bar) m_tool_bar->SetSettingsImage(user.GetSex() == 0 ? 1 : 0);
}

void CQxCtlBar::UpdateMode() {
  if (!m_engine) return;
  const int mode = QxBarModeFor(m_engine->GetWindowManager() != nullptr, m_recognizer_state,
                                m_engine->IsSleeping() != 0, m_engine->IsSpelling() != 0,
                                m_engine->IsAlwaysInCommandMode() != 0);
  // An unchanged mode ends here, so a new user or context name does not reach the title this way;
  // that takes a direct call of UpdateTitle.
  if (mode == m_mode) return;
  m_mode = mode;
  UpdateTitle();
}

void CQxCtlBar::UpdateTitle() {
  if (m_hWnd == nullptr) return;
  const CQxString title = QxBarTitle(m_mode, m_engine->GetUserName(), m_engine->GetContextName());
  const int image = QxBarMicrophoneImage(m_mode);
  // The microphone image and the tray state are set before the titles are compared, since they can
  // change while the title stays the same. A negative image leaves the present one.
  if (image >= 0 && m_tool_bar) m_tool_bar->SetMicrophoneState(image);
  const int tray_state = QxBarTrayState(m_mode, m_above_vor != 0);
  ShowTrayState(tray_state);
  // Room for 512 characters and the closing null. A longer title compares as different and is set
  // and drawn each time.
  char shown[513] = {};
  ::GetWindowTextA(m_hWnd, shown, sizeof(shown));
  if (title == shown) return;
  SetWindowText(title.GetText());
  if (GetCurrentEdge() == CQxDockBlock::kFloating) return;
  DrawInfoNow();
}

// Erased and drawn straight into the window's DC: a redraw through the window's paint messages shows the
// same but costs a state change several times as much (a dozen server round trips, each slow under load).
void CQxCtlBar::DrawInfoNow() {
  RECT info{};
  GetInfoRect(&info);
  if (!IsRectEmpty(&info) && IsWindowVisible(m_hWnd)) {
    const HDC dc = ::GetDC(m_hWnd);
    FillRect(dc, &info, GetSysColorBrush(COLOR_3DFACE));
    m_painter.Draw(dc, GetWindowText(), info, GetCurrentEdge());
    ::ReleaseDC(m_hWnd, dc);
  }
  // Counted even when the area was empty or the window not visible: OnStateSet compares the count
  // to learn whether this step has been taken, not whether something was seen.
  ++m_info_drawn;
}

LRESULT CQxCtlBar::OnUserSetFocus(HWND window, LPARAM l) {
  // The engine comes first: the window manager and the destination test used below answer for the
  // focus it has just been told of.
  m_engine->OnUserSetFocus(window, l);
  // The editing commands are offered only where dictation goes.
  if (CQxVoiceCommandEvents* commands = m_engine->GetCommandManager())
    commands->ActivateEditingCommands(m_engine->GetWindowManager() != nullptr &&
                                      m_engine->GetWindowManager()->IsDestination());
  UpdateLed();
  // A new destination need not change the recognizer's state: the buttons that need one follow it here.
  if (m_tool_bar && !m_whats_this && IsDestination() != m_buttons_destination) UpdateButtons();
  return 0;
}

// The header is taken from its place in the shared block, never from lParam, which any program can
// post: lParam only has to name that place. The parent is reached inside its own program, where a
// WM_NOTIFY from outside would not arrive.
LRESULT CQxCtlBar::OnRelayNotify(LPARAM l) {
  CQxMvTracer trace("CQxCtlBar::OnRelayNotify");
  auto* block = static_cast<unsigned char*>(QxOpenMessageDataArea(m_options.engine.program_folder));
  if (block == nullptr || static_cast<std::uintptr_t>(l) != kQxMessageDataAreaBase + kQxNotifyHeaderOffset) {
    trace.Log(CQxMvTracer::kErrors, "relayed notification ignored: %llx is not the block's header",
              static_cast<unsigned long long>(l));
    return 0;
  }
  NMHDR header{};
  // Copied out once, because the sender can write to the shared block again at any time. The
  // window checked below and the one sent on are then the same.
  std::memcpy(&header, block + kQxNotifyHeaderOffset, sizeof(header));
  const HWND parent = IsWindow(header.hwndFrom) ? GetParent(header.hwndFrom) : nullptr;
  if (parent == nullptr) {
    trace.Log(CQxMvTracer::kErrors, "relayed notification ignored: no parent for its window");
    return 0;
  }
  // Finds the library only if this process has it loaded already; it does not load it. Without the
  // library or its function, or when the send fails, the answer is 0.
  const HMODULE library = GetModuleHandleA(kQxFocustapLibrary);
  const auto send = library != nullptr
                        ? reinterpret_cast<decltype(&::SendTargetNotify)>(
                                  reinterpret_cast<void*>(GetProcAddress(library, "SendTargetNotify")))
                        : nullptr;
  LRESULT answer = 0;
  if (send == nullptr ||
      !send(parent, header.hwndFrom, header.idFrom, static_cast<int>(header.code), QxOtherProgramAnswerMs(),
            &answer))
    return 0;
  return answer;
}

void CQxCtlBar::SetLevelMeterTool(BOOL add) {
  if (m_tool_tip == nullptr || !m_level_meter || m_level_meter->GetSafeHwnd() == nullptr) return;
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = m_hWnd;
  tool.uId = reinterpret_cast<UINT_PTR>(m_level_meter->GetSafeHwnd());
  // The control asks for the text when it is about to show the tip, through TTN_NEEDTEXTA, so the
  // tip tells the level of that moment and needs no updating in between.
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  ::SendMessageA(m_tool_tip, add ? TTM_ADDTOOLA : TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CQxCtlBar::OnToolTipNotify(NMHDR* header) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
  const char* text = nullptr;
  // Declared out here because text points into it until the copy below; inside the branch it would
  // be gone by then.
  std::string level;
  const bool by_window = (info->uFlags & TTF_IDISHWND) != 0;
  // For a tool named by its window idFrom holds a window handle, otherwise a tool id, so the flag
  // must be looked at before idFrom is read. A meter value of 42 gives "42%".
  if (by_window && m_level_meter && reinterpret_cast<HWND>(header->idFrom) == m_level_meter->GetSafeHwnd()) {
    level = std::to_string(m_level_meter->GetValue()) + "%";
    text = level.c_str();
  } else if (!by_window) {
    text = QxBarToolTip(static_cast<UINT>(header->idFrom), m_mode, m_recognizer_state);
  }
  if (text != nullptr) {
    info->lpszText = info->szText;
    // Cut to the notification's own buffer, closing null included, so the text does not depend on
    // this method's locals once it returns.
    lstrcpynA(info->szText, text, sizeof(info->szText));
  }
  return TRUE;
}

// Expects a shown bar: the edge is read before the bar is made to float, and a call while already
// hidden would note kFloating instead. m_hidden is set before AttachToEdge, so GetDockingEdge
// gives the old edge during the move.
void CQxCtlBar::OnHide() {
  m_edge_before_hiding = GetDockBlock().state;
  ShowWindow(SW_HIDE);
  m_hidden = 1;
  UpdateWindow(m_hWnd);
  if (m_edge_before_hiding != CQxDockBlock::kFloating) AttachToEdge(CQxDockBlock::kFloating);
}

void CQxCtlBar::OnRestore() {
  if (IsEdge(m_edge_before_hiding)) {
    AttachToEdge(m_edge_before_hiding);
    // Forgotten once used; OnCloseApp would otherwise take it for the edge of a hidden bar and
    // dock there a bar the user has since moved.
    m_edge_before_hiding = -1;
  }
  ShowWindow(SW_SHOW);
  m_hidden = 0;
  UpdateWindow(m_hWnd);
}

void CQxCtlBar::SetTopMost(BOOL top_most) {
  SetWindowPos(m_hWnd, top_most ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CQxCtlBar::OnCloseApp() {
  CQxMvTracer trace("CQxCtlBar::OnCloseApp");
  if (!m_documents->IsCloseAllowed()) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  // Set once closing is certain, and before the steps below can cause messages: from here on
  // WM_CLOSE is ignored.
  m_closing = 1;
  CancelSizeMove();
  // Must come before StoreDockState. A bar hidden from the top edge is then stored as top with the
  // hidden flag 1, not as floating, and the next start docks it at the top and hides it from
  // there.
  if (IsEdge(m_edge_before_hiding)) AttachToEdge(m_edge_before_hiding);
  if (GetDockBlock().state == CQxDockBlock::kFloating) SetTopMost(FALSE);
  CSplashWnd::ShowSplashScreen(nullptr, kSplashSeconds, IDB_SPLASH_CLOSE, FALSE, nullptr, nullptr);
  RECT client{};
  if (m_hWnd != nullptr) GetClientRect(m_hWnd, &client);
  // With no window, or one without a client area, the rectangle is empty and the state stored
  // earlier is kept.
  if (!IsRectEmpty(&client)) StoreDockState();
  EndDialog(0);
  m_led.reset();
  m_level_meter.reset();
  m_tool_bar.reset();
  // An icon that is not taken out of the notification area stays there after the program has
  // ended, until the mouse passes over it.
  if (m_tray) m_tray->Delete();
  m_tray.reset();
  for (UINT_PTR id : kClosingTimers) KillTimer(id);
  QxWinHelp(m_hWnd, HELP_QUIT, 0);
  m_tip.reset();
}

void CQxCtlBar::OnInitMenuPopup(HMENU menu, BOOL system_menu) {
  if (!system_menu) {
    m_menus->OnInitMenuPopup(menu);
    return;
  }
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // By position, since separators and submenus have no command id of their own to go by; they
    // are greyed along with the other entries but Close.
    if (GetMenuItemID(menu, i) != SC_CLOSE) EnableMenuItem(menu, i, MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
  }
}

BOOL CQxCtlBar::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  LRESULT result = 0;
  // Resetting a unique_ptr empties it before the object is destroyed, so messages that come while
  // the engine is being torn down find null here and go to the docking base alone.
  if (!m_engine || !HandleMessage(message, w, l, &result)) return CQxAppBar::OnDialogMessage(message, w, l);
  // A dialog procedure's return value says just whether the message was handled; the sender gets
  // its real answer from this slot.
  SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
  return TRUE;
}

// True ends the message here, with *result as the answer, 0 unless a case sets it. False passes it
// on to the docking base, also where a case has done work first, as for WM_SIZE or
// WM_ENTERSIZEMOVE.
bool CQxCtlBar::HandleMessage(UINT message, WPARAM w, LPARAM l, LRESULT* result) {
  // Registered at run time, so it cannot be a case label. The test for 0 keeps WM_NULL from
  // matching when the registration failed.
  if (message == m_interface_owner_message && message != 0) {
    *result = m_engine->OnInterfaceOwner(reinterpret_cast<HWND>(w), static_cast<int>(l));
    return true;
  }
  switch (message) {
    case kQxTapSetFocus: *result = OnUserSetFocus(reinterpret_cast<HWND>(w), l); return true;
    case kQxTapDestroy: *result = m_engine->OnUserDestroy(reinterpret_cast<HWND>(w)); return true;
    case kQxTapMenuPopup: *result = m_engine->OnUserMenuPopup(w, l); return true;
    case kQxTapInitMenu: *result = m_engine->OnUserInitMenu(w, l); return true;
    case kQxTapEnterMenu: *result = m_engine->OnUserEnterMenu(w, l); return true;
    case kQxTapExitMenu: *result = m_engine->OnUserExitMenu(w, l); return true;
    case kQxTapMenuSelect: *result = m_engine->OnUserMenuSelect(w, l); return true;
    case kQxTapClassMenuPopup: *result = m_engine->OnUserMSOMenuPopup(w, l); return true;
    case kQxTapEditReplaced:
      *result = m_engine->OnUserNPChangeEdit(reinterpret_cast<HWND>(w), reinterpret_cast<HWND>(l));
      return true;
    case kRelayNotifyMessage: *result = OnRelayNotify(l); return true;
    case kTaskbarNotifyMessage: *result = m_menus->OnTaskbarNotify(l); return true;
    case kTrayUpdateMessage: OnTrayUpdate(); return true;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      // Owner-drawn menu entries are dealt with here; a control's request goes on to the base.
      if (measure->CtlType != ODT_MENU) return false;
      CQxCtlBarMenus::MeasureItem(measure);
      *result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
      if (draw->CtlType != ODT_MENU) return false;
      CQxCtlBarMenus::DrawItem(*draw);
      *result = TRUE;
      return true;
    }
    case WM_TIMER:
      // The engine gets the bar's WM_TIMER messages and the docking base sees none of them, so a
      // new timer on this window has to be handled there.
      m_engine->OnTimer(w);
      return true;
    case WM_ACTIVATE:
      if (LOWORD(w) == WA_ACTIVE || LOWORD(w) == WA_CLICKACTIVE) m_engine->OnActivate();
      return true;
    case WM_SETCURSOR:
      if (!m_whats_this) return false;
      SetCursor(m_help_cursor);
      *result = TRUE;
      return true;
    case WM_NCLBUTTONDBLCLK:
      // Never maximises; the second press of a double click on the caption drags like any press.
      if (w == HTCAPTION) ::SendMessageA(m_hWnd, WM_NCLBUTTONDOWN, w, l);
      return true;
    case WM_INITMENUPOPUP: OnInitMenuPopup(reinterpret_cast<HMENU>(w), HIWORD(l)); return true;
    case WM_CLOSE:
      // After an accepted SC_CLOSE the default handling still sends WM_CLOSE; the flag keeps the
      // closing steps from running twice.
      if (!m_closing) OnCloseApp();
      return true;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits for itself: 0xF063 must still count as SC_CLOSE, 0xF060.
      if ((w & 0xFFF0) == SC_CLOSE) OnCloseApp();
      return false;
    case WM_CONTEXTMENU: OnContextMenu(POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}); return true;
    case WM_COMMAND: return OnBarCommand(LOWORD(w)) != FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(l);
      // Tested by code before the sender's id, because here idFrom names the tool the tip is for
      // and not the control that sent the notification.
      if (header->code == TTN_NEEDTEXTA) {
        *result = OnToolTipNotify(header);
        return true;
      }
      if (header->idFrom == IDC_BAR_TOOLBAR) {
        *result = OnToolbarNotify(header);
        return true;
      }
      return false;
    }
    case WM_SIZE: DrawControls(FALSE); return false;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(l)); return false;
    case WM_ENTERSIZEMOVE: OnEnterSizeMove(); return false;
    case WM_SETTINGCHANGE: CalcSize(0, 0, FALSE, m_last_edge); return true;
    case WM_PAINT: OnPaint(); return true;
    default: return false;
  }
}
