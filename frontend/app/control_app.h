// CQxControlApp: the front-end program's application object. Its constructor sets the tracer's categories,
// the splash switch and the misrecognised-commands switch from the "Logging" settings; InitInstance keeps
// the front-end single (a second start brings the running bar forward and ends), then runs the main
// dialog it is given modally for the program's life. Its message filter feeds the bar's accelerator
// (Shift+F1) and tool tips; its destructor starts the program again when a restart was requested.
//
// The single-instance block "Mervalo wants to run alone!!" (64 bytes, shared by every front-end) holds in
// its first 32-bit word 0 while a front-end starts, then the bar's window (written by the bar through
// QxSetSingleInstanceWindow), or kQxRestartRequested, which any program may store to have the running
// front-end started again when it ends. Any program may also take the block's name, as a block or as
// another kind of object (then no front-end can open it): a start gives way only to a running process
// of its own program file, so such a name neither stops the front-end nor lets a second one run.
#ifndef FRONTEND_APP_CONTROL_APP_H
#define FRONTEND_APP_CONTROL_APP_H

#include <windows.h>

#include <functional>
#include <memory>

#include "platform/mfc.h"

inline constexpr const char* kQxSingleInstanceBlockName = "Mervalo wants to run alone!!";
inline constexpr unsigned long kQxSingleInstanceBlockSize = 64;
inline constexpr long kQxRestartRequested = -1;

// The block of this process, created at the first call (the program's static initialisation makes that
// call through the application object) and released with the program's statics.
CQxSharedMemory& QxSingleInstanceBlock();
// The first word of the block, as written.
long QxGetSingleInstanceWord();
void QxSetSingleInstanceWord(long word);
// The bar's window into the first word, through the 32-bit handle conversion.
void QxSetSingleInstanceWindow(HWND bar);

class CQxControlApp : public CWinApp {
 public:
  // Makes the main dialog (the control bar) when InitInstance runs it; called once per run.
  using MainDialogFactory = std::function<std::unique_ptr<CDialog>()>;
  // The main dialog's tool-tip control, or null while it has none.
  using ToolTipSource = std::function<HWND()>;

  explicit CQxControlApp(MainDialogFactory make_main, ToolTipSource tool_tip = {});
  // Starts the program's own file again when the block's word is kQxRestartRequested.
  ~CQxControlApp() override;
  CQxString GetObjectType() const override { return "CQxControlApp"; }

  // FALSE when another front-end runs (its bar, or another window of it, is brought to the foreground); TRUE after the main dialog's
  // run, with the quit message posted so that the loop that follows ends at once. An exception out of
  // the run is reported (a CQxException by its Handle, any other by a message box) and gives FALSE.
  BOOL InitInstance() override;
  // A key or click while the splash shows closes it and is consumed.
  BOOL PreTranslateMessage(MSG* message) override;
  // Shift+F1 becomes the bar's command ID_HELP_WHATS_THIS; messages for the bar's windows reach its
  // tool-tip control.
  BOOL ProcessMessageFilter(int code, MSG* message) override;

  // The main dialog while it runs, else null.
  CDialog* GetMainDialog() const { return m_main.get(); }

 private:
  MainDialogFactory m_make_main;
  ToolTipSource m_tool_tip;
  std::unique_ptr<CDialog> m_main;
  HACCEL m_accelerators = nullptr;
};

#endif  // FRONTEND_APP_CONTROL_APP_H
