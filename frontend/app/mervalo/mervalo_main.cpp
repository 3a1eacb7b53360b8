// Mervalo.exe: the dictation front-end. It opens the hook's shared block, sets the trace switches and
// runs its window, which starts the engine; the broker starts the servers the engine connects to.
#include <windows.h>

#include <memory>

#include "frontend/app/brevo_communicator.h"
#include "frontend/app/mervalo/mervalo_window.h"
#include "frontend/app/message_data_area.h"
#include "frontend/app/mv_common.h"
#include "frontend/commands/groups/fixed_command_groups.h"

namespace {

class CQxMervaloApp : public CWinApp {
 public:
  CQxString GetObjectType() const override { return "CQxMervaloApp"; }

  BOOL InitInstance() override {
    QxOpenMessageDataArea(QxGetProgramFolder());
    const MvCommon::MvLoggingSwitches switches = MvCommon::GetLoggingSwitches();
    CQxMvTracer::Initialization(switches.trace_mask);
    CQxBrevoCommunicator::SetShowMisrecognized(switches.misrecognized_commands != 0);
    CQxMervaloEngine::Options options;
    options.create_command_manager = QxCreateFixedCommandGroups;
    m_window = std::make_unique<CQxMervaloWindow>(options);
    m_pMainWnd = m_window.get();
    if (!m_window->Create()) return FALSE;
    m_window->ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
  }
  int ExitInstance() override {
    m_pMainWnd = nullptr;
    m_window.reset();
    return CWinApp::ExitInstance();
  }

 private:
  std::unique_ptr<CQxMervaloWindow> m_window;
};

CQxMervaloApp g_app;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
  return AfxWinMain(instance, command_line, show);
}
