// A program on the front-end's application object whose main dialog stands for the bar: it writes its
// window into the single-instance block as the bar does, appends "started" to "<its own file>.log" and
// runs until it is closed.
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>

#include "frontend/app/control_app.h"
#include "frontend/app/tests/control_app_test_resources.h"

namespace {

class ProbeDialog : public CDialog {
 public:
  ProbeDialog() : CDialog(IDD_CONTROL_APP_TEST) {}

 protected:
  BOOL OnInitDialog() override {
    // The log first: a test that sees the window reads the log at once.
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::ofstream(std::string(path) + ".log", std::ios::app) << "started\n";
    QxSetSingleInstanceWindow(m_hWnd);
    return TRUE;
  }
};

CQxControlApp g_app([] { return std::make_unique<ProbeDialog>(); });

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
  return AfxWinMain(instance, command_line, show);
}
