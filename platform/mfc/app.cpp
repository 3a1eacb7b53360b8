/*
 * Holds the process's one application pointer and drives the program through it. AfxWinMain stores
 * the start arguments in that object, hooks the thread's message filter, then runs start, loop and
 * exit. Loop and filter hook reach the same object, so it must be constructed before AfxWinMain is
 * called.
 */
#include "platform/mfc/app.h"

namespace {

CWinApp* g_app = nullptr;

// Messages of the system's modal loops (menus, message boxes) reach the application's filter here.
LRESULT CALLBACK MessageFilterHook(int code, WPARAM w, LPARAM l) {
  if (code >= 0 && g_app && g_app->ProcessMessageFilter(code, reinterpret_cast<MSG*>(l))) return TRUE;
  return ::CallNextHookEx(nullptr, code, w, l);
}

}  // namespace

CWinApp::CWinApp() { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
  MSG message;
  BOOL result;
  while ((result = ::GetMessageA(&message, nullptr, 0, 0)) != 0) {
    // -1 is GetMessageA's error answer: no message was fetched, and the exit code becomes 1.
    if (result == -1) break;
    if (PreTranslateMessage(&message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  m_exit_code = result == 0 ? static_cast<int>(message.wParam) : 1;
  return m_exit_code;
}

CWinApp* AfxGetApp() { return g_app; }

int AfxWinMain(HINSTANCE, const char* command_line, int show_command) {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  app->m_lpCmdLine = command_line ? command_line : "";
  app->m_nCmdShow = show_command;
  HHOOK filter = ::SetWindowsHookExA(WH_MSGFILTER, &MessageFilterHook, nullptr, ::GetCurrentThreadId());
  // Run's result travels in m_exit_code, which the base ExitInstance returns; a refused start
  // therefore ends with 0.
  if (app->InitInstance()) app->Run();
  const int exit_code = app->ExitInstance();
  if (filter) ::UnhookWindowsHookEx(filter);
  return exit_code;
}
