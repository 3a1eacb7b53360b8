// Mervalo.exe: the dictation front-end. The application object keeps it single and runs its main window,
// which starts the engine; the broker starts the servers the engine connects to.
#include <windows.h>

#include <memory>

#include "frontend/app/control_app.h"
#include "frontend/app/mervalo/mervalo_window.h"
#include "frontend/app/message_data_area.h"

namespace {

// The plain window as the application's main dialog: its run lasts until the window goes.
class CQxMervaloMainRun : public CDialog {
 public:
  CQxMervaloMainRun() : CDialog(0) {}
  CQxString GetObjectType() const override { return "CQxMervaloMainRun"; }

  INT_PTR DoModal() override {
    if (!m_window.Create()) return -1;
    // A second start brings this window forward.
    QxSetSingleInstanceWindow(m_window.GetSafeHwnd());
    m_window.ShowWindow(SW_SHOWNOACTIVATE);
    CWinApp* app = AfxGetApp();
    // As the main window, its end posts the quit message that ends the loop.
    app->m_pMainWnd = &m_window;
    app->Run();
    app->m_pMainWnd = this;
    return IDOK;
  }

 private:
  CQxMervaloWindow m_window;
};

CQxControlApp g_app([] {
  QxOpenMessageDataArea(QxGetProgramFolder());
  return std::make_unique<CQxMervaloMainRun>();
});

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
  return AfxWinMain(instance, command_line, show);
}
