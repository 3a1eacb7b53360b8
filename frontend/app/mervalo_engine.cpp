// The engine's life: construction, start-up, shut-down, settings, hot keys and the restart after training.
#include "frontend/app/mervalo_engine.h"

#include <string>

#include "audio/server/audio_registry.h"
#include "frontend/app/menu_class_buffer.h"
#include "frontend/app/mv_common.h"
#include "frontend/app/system_speaker.h"
#include "platform/basalk/message_box.h"
#include "platform/focustap.h"

namespace {

// Both pointers are borrowed views of objects owned elsewhere. The constructor sets the engine's
// and the destructor clears it; StartUp sets the recognizer application's, and the destructor
// clears it before that object is destroyed, so callbacks that test it for null do not meet a dead
// application.
CQxMervaloEngine* g_engine = nullptr;
CQxMvRecognizerApp* g_recognizer_app = nullptr;

constexpr const char* kClientApplicationName = "Quillora";
constexpr unsigned long kClientApplicationWaitMs = 10000;

// A library that did not load and an entry it does not export both give null, so callers test just
// the one pointer.
template <typename Entry>
Entry HookEntry(HMODULE library, const char* name) {
  return library != nullptr ? reinterpret_cast<Entry>(GetProcAddress(library, name)) : nullptr;
}

// A hot key: its setting's getter, default text and the bar's three commands (-1: the first thrice).
struct ShortCutSetting {
  CQxString& (*get)(CQxString*, const CQxString&, int);
  const char* default_text;
  long first, second, third;
};
constexpr ShortCutSetting kShortCuts[] = {
    {MvCommon::GetShortcutCommand, "Ctrl+Shift+A;Hold", 33008, 33009, 32794},
    {MvCommon::GetShortcutPlay, "Ctrl+Shift+P", 33004, 33005, 32793},
    {MvCommon::GetShortcutRecord, "Ctrl+Shift+R", 33006, 33007, 32792},
    {MvCommon::GetShortcutForward, "Ctrl+Shift+F", 33012, 33013, 32795},
    {MvCommon::GetShortcutRewind, "Ctrl+Shift+W", 33014, 33015, 32796},
    {MvCommon::GetShortcutAlternatives, "Ctrl+Shift+T", 32778, -1, -1},
};

}  // namespace

CQxMervaloEngine* CQxMervaloEngine::GetEngine() { return g_engine; }
CQxMvRecognizerApp* CQxMervaloEngine::GetRecognizerAppInstance() { return g_recognizer_app; }

CQxMervaloEngine::CQxMervaloEngine() : CQxMervaloEngine(Options()) {}

// A failed load does not stop construction: the reason is kept in m_hook_failure, and StartUp
// shows it once there is a bar to show it on.
CQxMervaloEngine::CQxMervaloEngine(const Options& options)
    : m_options(options), m_key_stroke_library(options.program_folder + CQxString(kQxFocustapLibrary), 0) {
  CQxMvTracer trace("CQxMervaloEngine::CQxMervaloEngine ");
  g_engine = this;
  // From the programs' folder only: a bare name would take whatever library the search path offers.
  const CQxString hook_path = m_options.program_folder + CQxString(kQxFocustapLibrary);
  m_hook_library = LoadLibraryA(hook_path.GetText());
  if (m_hook_library == nullptr) {
    // Read at once, since later system calls may overwrite the thread's last error.
    const DWORD error = GetLastError();
    m_hook_failure = CQxString("The hook library \"") + hook_path + "\" could not be loaded (error " +
                     CQxString(std::to_string(error).c_str()) + ").";
    trace.Log(CQxMvTracer::kErrors, "%s", m_hook_failure.GetText());
  }
  // The old setting is remembered so that the destructor turns the screen saver on again only if
  // it was on. The final 0 leaves the user profile unchanged.
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &m_screen_saver_was_active, 0);
  if (m_screen_saver_was_active) SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
}

CQxMervaloEngine::~CQxMervaloEngine() {
  CQxMvTracer trace("CQxMervaloEngine::~CQxMervaloEngine ");
  // Looked up while the library is still loaded; the call comes further down, before FreeLibrary.
  const auto clear_hook = HookEntry<decltype(&::ClearHHook)>(m_hook_library, "ClearHHook");
  // The application holds a bare pointer to the communicator, so it is taken off the list before
  // it is destroyed. The communicator's links in turn call into m_application, which must
  // therefore outlive it.
  if (m_communicator) {
    if (m_application) m_application->RemoveCommunicator(m_communicator.get());
    m_communicator.reset();
  }
  // The watch holds the address of CheckHHook inside the hook library, so it has to go before the
  // library is freed.
  m_hook_watch.reset();
  if (clear_hook != nullptr) clear_hook();
  // The hot keys name the bar's window, which goes with the engine.
  m_keyboard_hook.reset();
  if (m_hook_library != nullptr) FreeLibrary(m_hook_library);
  if (m_screen_saver_was_active) SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  m_button_control.reset();
  m_command_manager.reset();
  if (m_application) m_application->Stop(1);
  // After StopBecauseTraining without OldRestart the manager sits in the parked pointer. In either
  // place it was built on the recognizer application and must go before it.
  if (m_window_manager)
    m_window_manager.reset();
  else
    m_parked_window_manager.reset();
  CQxSystemSpeaker::SetInstanceLinks({});
  g_recognizer_app = nullptr;
  m_application.reset();
  m_client_application.reset();
  CQxWindowData::DeleteTemporaryFiles();
  // An engine constructed later has already put itself here, and must not be cleared by the end of
  // an older one.
  if (g_engine == this) g_engine = nullptr;
}

int CQxMervaloEngine::CreateApplication() {
  if (!m_client_application)
    m_client_application = std::make_unique<CQxApplication>(kClientApplicationName, 0, kClientApplicationWaitMs);
  return m_client_application ? 1 : 0;
}

// A client that is already registered is not registered again: the second call runs only when the
// first answers false.
int CQxMervaloEngine::RegisterApplication() {
  if (!CreateApplication()) return 0;
  return m_client_application->IsRegistered() || m_client_application->RegisterWithBroker() ? 1 : 0;
}

// The order follows the dependencies: the hook needs the bar's window, the button control and both
// managers need the recognizer application, and the command manager also needs the window manager.
// Hot keys, settings and timers come last.
int CQxMervaloEngine::StartUp(CQxCtlBarOperations* bar) {
  CQxMvTracer trace("CQxMervaloEngine::StartUp");
  m_bar = bar;
  const auto set_hook = HookEntry<decltype(&::SetHHook)>(m_hook_library, "SetHHook");
  const auto set_comm_window = HookEntry<decltype(&::SetCommWindow)>(m_hook_library, "SetCommWindow");
  std::vector<CQxString> menu_classes;
  MvCommon::GetUnknownMenuClasses(&menu_classes);
  const QxMenuClassBuffer buffer = QxBuildMenuClassBuffer(menu_classes);
  if (set_hook != nullptr) {
    set_hook(buffer.data());
    if (set_comm_window != nullptr) set_comm_window(m_bar->GetSafeHwnd());
    m_hook_installed = 1;
    const auto check_hook = HookEntry<decltype(&::CheckHHook)>(m_hook_library, "CheckHHook");
    if (check_hook != nullptr && m_bar->GetSafeHwnd() != nullptr)
      m_hook_watch = std::make_unique<CQxHookWatch>(check_hook, m_bar->GetSafeHwnd());
  } else {
    m_hook_installed = 0;
    // A load failure has already left its own text, which is kept; this one is for a library that
    // loaded without the entry.
    if (m_hook_failure.IsEmpty())
      m_hook_failure = CQxString("The hook library \"") + m_options.program_folder + kQxFocustapLibrary +
                       "\" has no entry SetHHook.";
  }
  CreateApplication();

  m_application = std::make_unique<CQxMvRecognizerApp>(m_bar, m_options.program_folder, m_options.recognizer_id);
  g_recognizer_app = m_application.get();
  CQxSystemSpeaker::Links speaker;
  speaker.get_speaking_enabled = [] { return static_cast<unsigned long>(MvCommon::GetSpeakingEnabled(0, 1)); };
  speaker.set_speaking_enabled = [](unsigned long flag) { MvCommon::SetSpeakingEnabled(flag ? 1 : 0); };
  // Reads the global at each call instead of capturing the application, so the answer is 0 once
  // the application is gone.
  speaker.is_audio_active = [] { return g_recognizer_app != nullptr ? g_recognizer_app->IsAudioActive() : 0ul; };
  CQxSystemSpeaker::SetInstanceLinks(speaker);
  m_application->Activate(1, 1, 1, 1, 1, m_client_application.get());

  CQxBrevoCommunicator::Links links;
  links.app_state_set = [this](unsigned long o, unsigned long n) { m_application->OnStateSet(o, n); };
  links.is_sleeping = [this] { return static_cast<unsigned long>(IsSleeping()); };
  m_communicator = std::make_unique<CQxBrevoCommunicator>(m_bar, links);
  m_application->AddCommunicator(m_communicator.get());
  m_button_control =
      std::make_unique<CQxEngineButtonControl>(m_application.get(), m_bar, m_options.button_control_id);
  const CQxUser user = CQxSystem().GetCurrentUser();
  CQxWindowManager::Links window_links;
  window_links.speak = [](const CQxString& text) { CQxSystemSpeaker::GetInstance()->Speak(text); };
  window_links.default_sound_files_folder =
      CQxWindowData::DefaultSoundFilesFolder(TheAudioRegistry().GetSoundFileFolder());
  m_window_manager = std::make_unique<CQxWindowManager>(m_application.get(), user, user.GetDefaultContextSelection(),
                                                        window_links);
  // Calling an empty std::function would throw, hence the test. The pointer the factory returns is
  // owned by the engine from here on.
  m_command_manager.reset(m_options.create_command_manager
                              ? m_options.create_command_manager(m_application.get(), m_bar, m_window_manager.get())
                              : nullptr);

  // Reported only now, with the objects above already made. The return skips the hot keys,
  // settings and timers, and its 1 does not tell the caller that the hook is lacking.
  if (!m_hook_installed) {
    const CQxString text = CQxString("Internal Error: Please Restart Your System\n\n") + m_hook_failure;
    QxMessageBox(m_bar->GetSafeHwnd(), text.GetText(), "ERROR", MB_OK);
    m_bar->OnCloseApp();
    return 1;
  }
  // Replays a focus window noted earlier, now that the window manager exists to take it.
  if (m_early_focus_window != nullptr) OnUserSetFocus(m_early_focus_window, 0);
  BuildKeyboardShortCuts(0);
  GetSettings(m_application.get());
  // GetSettings has already started this timer when the setting is on. SetTimer with the same
  // window and id replaces the timer, so there is still only one.
  if (m_flash_destination) StartTimer(kQxFlashTimer, kQxFlashTimerMs);
  StartTimer(kQxPreviewTimer, kQxPreviewTimerMs);
  return 1;
}

// Without a window SetTimer would ignore the id and make a thread timer under another one, which
// KillTimer could not find by this id; so nothing is started then.
void CQxMervaloEngine::StartTimer(UINT_PTR id, UINT period_ms) {
  if (m_bar != nullptr && m_bar->GetSafeHwnd() != nullptr) SetTimer(m_bar->GetSafeHwnd(), id, period_ms, nullptr);
}

void CQxMervaloEngine::KillTimer(UINT_PTR id) {
  if (m_bar != nullptr && m_bar->GetSafeHwnd() != nullptr) ::KillTimer(m_bar->GetSafeHwnd(), id);
}

// The members are refreshed even when application is null. The first argument of each getter is
// the default: flashing the caption starts as 0, framing the window as 1. Each value is stored
// before it is handed on, and OldRestart relies on the stored sound setting.
void CQxMervaloEngine::GetSettings(CQxMvRecognizerApp* application) {
  CQxMvTracer trace("CQxMervaloEngine::GetSettings");
  m_generate_sound_output = MvCommon::GetGenerateSoundOutput(1, 1);
  if (application != nullptr) application->GenerateSoundOutput(m_generate_sound_output);
  m_show_previews = MvCommon::GetShowPreviews(1, 1);
  if (application != nullptr) application->SetPreviewMode(m_show_previews);
  m_insert_result = MvCommon::GetInsertResult(1, 1);
  if (application != nullptr) application->SetInsertMode(m_insert_result);
  m_auto_clear = MvCommon::GetClearResultForEmptyWindow(1, 1);
  if (application != nullptr) application->SetAutoClearMode(m_auto_clear);
  m_on_line_adaptation = MvCommon::GetOnLineAdaptation(1, 1);
  if (application != nullptr) application->SetOnLineAdaptation(m_on_line_adaptation);
  m_flash_destination = MvCommon::GetFlashDestinationCaptionBar(0, 1);
  m_frame_destination = MvCommon::GetFrameDestinationWindow(1, 1);
  if (m_bar == nullptr) return;
  if (m_flash_destination)
    StartTimer(kQxFlashTimer, kQxFlashTimerMs);
  else
    KillTimer(kQxFlashTimer);
}

// With rebuild 0 an existing hook is kept, so changed shortcut texts take effect only with 1.
void CQxMervaloEngine::BuildKeyboardShortCuts(int rebuild) {
  CQxMvTracer trace("CQxMervaloEngine::BuildKeyboardShortCuts");
  if (m_keyboard_hook && rebuild == 0) return;
  // Dropped before the new one is made: the assignment alone would construct the new hook while
  // the old one still existed.
  m_keyboard_hook.reset();
  m_keyboard_hook = std::make_unique<CQxMvKeyboardHook>(&m_key_stroke_library);
  if (m_bar == nullptr) return;
  for (const ShortCutSetting& setting : kShortCuts) {
    CQxString text;
    setting.get(&text, setting.default_text, 1);
    m_keyboard_hook->AddKeyStroke(
        CQxKeyboardShortCut(text, m_bar->GetSafeHwnd(), setting.first, setting.second, setting.third));
  }
}

// Notes the modes, then takes the engine down to a stopped recognizer with its window manager
// parked. OldRestart undoes this.
void CQxMervaloEngine::StopBecauseTraining() {
  CQxMvTracer trace("CQxMervaloEngine::StopBecauseTraining");
  if (!m_application) return;
  // Must be read first: leaving command mode below also ends sleeping, and the command manager
  // that knows about it is destroyed further down.
  if (m_command_manager) m_was_sleeping = IsSleeping();
  if (IsAlwaysInCommandMode()) {
    m_was_in_command_mode = 1;
    ToggleCommandMode();
  } else {
    m_was_in_command_mode = 0;
  }
  m_application->SetDocument(nullptr, nullptr, 0, 1);
  // The empty m_window_manager is also the sign by which OldRestart and OnActivate know that the
  // engine is stopped for training.
  m_parked_window_manager = std::move(m_window_manager);
  m_command_manager.reset();
  m_application->Stop(0);
  m_keyboard_hook.reset();
}

void CQxMervaloEngine::OldRestart() {
  CQxMvTracer trace("CQxMervaloEngine::OldRestart");
  const CQxUser user = CQxSystem().GetCurrentUser();
  if (m_bar != nullptr) m_bar->OnUserChanged(user);
  // A window manager in place means that nothing was parked, so only the bar is told of the user
  // and a running recognizer is not activated twice.
  if (!m_application || m_window_manager) return;
  m_application->Activate(1, 1, 1, 1, m_generate_sound_output, nullptr);
  if (m_button_control) {
    m_button_control->GetFocus();
    m_button_control->OnUserChanged();
  }
  if (m_parked_window_manager) {
    // The user is read afresh above, so the parked manager is set to whoever is current now before
    // it returns to service.
    m_parked_window_manager->Reinitialize(user, user.GetDefaultContextSelection());
    m_window_manager = std::move(m_parked_window_manager);
  }
  // Comes after the move above, because the factory is handed m_window_manager.get(), which would
  // still be null before it.
  m_command_manager.reset(m_options.create_command_manager
                              ? m_options.create_command_manager(m_application.get(), m_bar, m_window_manager.get())
                              : nullptr);
  BuildKeyboardShortCuts(1);
  GetSettings(m_application.get());
  // The toggle turns the mode on again, as StopBecauseTraining had toggled it off. Sleeping
  // follows because it belongs to command mode and to the new command manager: with both flags 1,
  // command mode comes first, then sleep.
  if (m_was_in_command_mode) ToggleCommandMode();
  if (m_was_sleeping) GoToSleep();
}

// Does nothing before start-up has made both objects, or during training while the window manager
// is parked; OldRestart takes the button focus back itself.
void CQxMervaloEngine::OnActivate() {
  CQxMvTracer trace("CQxMervaloEngine::OnActivate");
  if (m_button_control && m_window_manager) m_button_control->Capture();
}
