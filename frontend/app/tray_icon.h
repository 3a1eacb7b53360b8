// CQxTrayIcon: the front-end's icon in the task bar's notification area. Keeps a numbered list of
// states (icon, callback message, tip) and shows, changes or removes the icon in one of them. The
// control bar owns it and calls Delete when it closes; the destructor leaves the icon alone.
#ifndef FRONTEND_APP_TRAY_ICON_H
#define FRONTEND_APP_TRAY_ICON_H

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/mfc.h"

struct CQxTrayIconState {
  UINT IconId = 0;           // a 16-by-16 icon of the program's resources
  UINT CallbackMessage = 0;  // sent to the owner for mouse events on the icon
  CQxString TipText;         // at most 63 characters are shown
};

class CQxTrayIcon : public CQxObject {
 public:
  // The shell's record as this program passes it: the first version's fields, with the x64 layout's
  // own size (the 32-bit layout's 88 would be a different record).
  static constexpr DWORD kRecordSize = NOTIFYICONDATAA_V1_SIZE;
  static constexpr unsigned long kMaxTipLength = 63;

  // owner's window receives the callback messages; uid names the icon towards the shell.
  CQxTrayIcon(CWnd* owner, UINT uid);
  ~CQxTrayIcon() override;
  CQxTrayIcon(const CQxTrayIcon&) = delete;
  CQxTrayIcon& operator=(const CQxTrayIcon&) = delete;
  CQxString GetObjectType() const override { return "CQxTrayIcon"; }

  // The state's icon is loaded here, once: the icon changes with the bar's modes.
  void AddState(const CQxTrayIconState& state);
  unsigned long GetStateCount() const { return static_cast<unsigned long>(m_states.size()); }

  // The shell's answer; 0 without asking it when index is not below the number of states.
  int Add(unsigned long index) { return Notify(NIM_ADD, index); }
  int Modify(unsigned long index) { return Notify(NIM_MODIFY, index); }
  // The shell's answer; 0 without asking it when there are no states.
  int Delete() { return Notify(NIM_DELETE, 0); }

 private:
  int Notify(DWORD action, unsigned long index);

  CWnd* m_owner;
  HINSTANCE m_instance;
  UINT m_uid;
  std::vector<CQxTrayIconState> m_states;
  std::vector<HICON> m_icons;  // one per state, owned; null when the resource is missing
};

#ifdef _WIN64
static_assert(CQxTrayIcon::kRecordSize == 104, "the first version of the x64 notification record");
#else
static_assert(CQxTrayIcon::kRecordSize == 88, "the first version of the 32-bit notification record");
#endif

#endif  // FRONTEND_APP_TRAY_ICON_H
