// Mervalo.exe: the dictation front-end. The application object keeps it single and runs the control
// bar, which starts the engine; the broker starts the servers the engine connects to.
#include <windows.h>

#include <memory>

#include "frontend/app/control_app.h"
#include "frontend/app/ctl_bar.h"
#include "frontend/app/message_data_area.h"
#include "frontend/commands/spoken_command_manager.h"

namespace {

CQxControlApp g_app(
    [] {
      QxOpenMessageDataArea(QxGetProgramFolder());
      CQxCtlBar::Options options;
      options.announce_window = QxSetSingleInstanceWindow;
      options.engine.create_command_manager = QxCreateSpokenCommandManager;
      return std::make_unique<CQxCtlBar>(options);
    },
    [] {
      const CQxCtlBar* bar = CQxCtlBar::GetInstance();
      return bar != nullptr ? bar->GetToolTipWindow() : nullptr;
    });

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
  return AfxWinMain(instance, command_line, show);
}
