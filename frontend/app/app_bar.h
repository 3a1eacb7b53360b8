// CQxAppBar: a dialog that is an application desktop toolbar: registered with the shell, docked to a
// screen edge so that other windows keep clear of it, dragged to another edge or off the edges
// (floating), with a docked size per edge and a floating rectangle, optionally hidden at its edge
// (auto-hide) and following the shell's notifications. The control bar is its one subclass; it sets
// the sizing steps. All positions are screen pixels; user-interface thread only.
#ifndef FRONTEND_APP_APP_BAR_H
#define FRONTEND_APP_APP_BAR_H

#include <windows.h>
#include <shellapi.h>

#include "frontend/app/dock_block.h"
#include "platform/mfc.h"

class CQxAppBar : public CDialog {
 public:
  // Options.
  static constexpr DWORD kAllowLeftRight = 0x1;
  static constexpr DWORD kAllowTopBottom = 0x2;
  static constexpr DWORD kAllowFloat = 0x4;
  static constexpr DWORD kFollowTaskbarAutoHide = 0x10;
  static constexpr DWORD kFollowTaskbarAlwaysOnTop = 0x20;
  // The shell's record as this program passes it: the x64 layout's own size (the 32-bit one is 36).
  static constexpr DWORD kRecordSize = sizeof(APPBARDATA);

  CQxAppBar(UINT template_id, CWnd* parent);
  // Unregisters a bar whose window still exists: the shell keeps a bar's place until told.
  ~CQxAppBar() override;
  CQxString GetObjectType() const override { return "CQxAppBar"; }

  // The shell's answer; a rectangle given is replaced by the one the shell returns.
  UINT_PTR SendAppBarMessage(DWORD message, UINT edge, LPARAM l, RECT* rect);
  // Docks at an edge, floats (-2) or unregisters (-1).
  void ApplyState(int state);
  // Puts the window into its band: top-most while always on top (the bottom while a full-screen
  // program runs), else not top-most.
  void ApplyZOrder();
  // Reads a stored block over the current one (bad fields keep their values, with a log line); when the
  // window exists, applies the current edge.
  void LoadDockBlock(const void* block, unsigned long size);
  const CQxDockBlock& GetDockBlock() const { return m_block; }
  CQxDockBlock& DockBlock() { return m_block; }
  void SetOptions(DWORD options) { m_options = options; }
  DWORD GetOptions() const { return m_options; }
  void SetSteps(long width_step, long height_step) {
    m_width_step = width_step;
    m_height_step = height_step;
  }
  // The proposal while a drag runs, else the state.
  int GetCurrentEdge() const { return m_proposed != -1 ? m_proposed : m_block.state; }

  void FollowTaskbar(DWORD changed, DWORD taskbar_state);
  void ComputeDockRect(int state, RECT* rect);
  int PlaceAutoHidden(BOOL shown, RECT* rect) const;
  void RevealAutoHidden(BOOL show);
  void SlideTo(const RECT& rect);
  int FindAutoHideEdge();
  int EdgeUnderCursor(POINT point) const;
  static int EdgeFromPoint(DWORD options, long x, long y);

  // rect moved into work where it sticks out (to work's top-left corner when it is larger).
  static RECT MovedInto(const RECT& rect, const RECT& work);
  // The rectangle of size that a bar dragged off its edge floats in: centred on the cursor's column with
  // its top at the cursor, moved into work.
  static RECT FloatingRectAt(POINT cursor, SIZE size, const RECT& work);
  // Ends a drag or sizing of the bar that runs in the system's loop, as Escape does; nothing without one.
  // A loop waiting for a button that is never let go would keep the program from ending.
  void CancelSizeMove();

  // The rectangle a sizing drag ends in: the client size rounded to whole steps (a zero step leaves
  // that dimension as it is), only the dragged sides moved. frame is the frame added around the client
  // area (AdjustWindowRectEx of an empty rectangle).
  static RECT SizedRect(const RECT& dragged, UINT side, const RECT& frame, long width_step, long height_step);
  // The hit-test result of a bar in state with its steps, for the default result at point (client
  // rectangle in screen coordinates); primary_down: the primary mouse button is down.
  static LRESULT DockedHitTest(LRESULT result, int state, long width_step, long height_step, POINT point,
                               const RECT& client, bool primary_down);

 protected:
  virtual void OnAppBarStateChange(BOOL proposed, int state) {}
  virtual void OnDockRefused();
  virtual void OnFullScreenApp(BOOL open);
  virtual void OnTaskbarPosChanged();
  virtual void OnTaskbarStateChanged(DWORD changed, DWORD state);
  virtual void OnWindowsArranged(BOOL beginning) {}
  // The size a floating drag starts with; empty for the stored floating rectangle.
  RECT& FloatingDragSize() { return m_floating_drag_size; }

  // Registers the bar with the shell; the subclass calls this first in its own initialisation.
  BOOL OnInitDialog() override;
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  // The handler's result when it handled the message.
  bool HandleMessage(UINT message, WPARAM w, LPARAM l, LRESULT* result);
  void OnAppBarNotify(WPARAM notification, LPARAM l);
  static UINT NotifyMessage();

  CQxDockBlock m_block;
  DWORD m_taskbar_state = 0;
  DWORD m_options = 0;
  long m_width_step = 0;
  long m_height_step = 0;
  int m_proposed = -1;
  BOOL m_full_screen = FALSE;
  BOOL m_shown = FALSE;
  RECT m_floating_drag_size{};
  // Whether this process switched full-window dragging on (the setting is system-wide).
  static bool s_switched_drag_full_windows;
};

#ifdef _WIN64
static_assert(CQxAppBar::kRecordSize == 48, "the x64 application bar record");
#else
static_assert(CQxAppBar::kRecordSize == 36, "the 32-bit application bar record");
#endif

#endif  // FRONTEND_APP_APP_BAR_H
