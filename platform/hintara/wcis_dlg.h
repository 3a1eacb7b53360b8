// CQxWCISDlg: the "What can I say" window. A tool window owned by the caller's window that lists
// topics in the order they were added: the topic's title, then its phrases indented, unless the
// topic's group is folded (ShowGroup 0). It docks to the left or right edge of the work area or floats
// (SetState). When it is made and when it goes it tells its owner with the registered message
// "IAmAnInterfaceOwner" (wParam its window, lParam 1 made, 0 gone), so that the front-end knows the
// window as its own. Closing it by the user destroys the window; the object lives on and answers
// HasBeenClosed until its owner deletes it. User-interface thread only.
#ifndef PLATFORM_HINTARA_WCIS_DLG_H
#define PLATFORM_HINTARA_WCIS_DLG_H

#include <windows.h>

#include <vector>

#include "containers/chunk_value_list.h"
#include "platform/mfc.h"

class CQxWCISDlg : public CWnd {
 public:
  static constexpr const char* kWindowClass = "CQxWCISDlg";
  static constexpr const char* kTitle = "What can I say";
  static constexpr const char* kInterfaceOwnerMessage = "IAmAnInterfaceOwner";
  // SetState: docked to the left or right edge of the work area, or floating.
  static constexpr int kDockLeft = 0;
  static constexpr int kDockRight = 2;
  static constexpr int kFloating = -2;
  // The child list box that shows the lines.
  static constexpr int kListId = 100;

  explicit CQxWCISDlg(HWND parent = nullptr);
  ~CQxWCISDlg() override;
  CQxString GetObjectType() const override { return "CQxWCISDlg"; }

  // Makes and shows the window, floating, owned by parent (the one given at construction when parent
  // is null). FALSE when it cannot be made or was made before.
  BOOL Create(HWND parent = nullptr);
  // Lists group's phrases under title; a group listed already gets the new title and phrases.
  void AddTopic(const CQxString& title, const CQxString& group, const CQxChunkValueList<CQxString>& phrases);
  void RemoveTopic(const CQxString& group);
  // show nonzero lists the phrases of the topic whose group or title is name, 0 folds them away.
  void ShowGroup(const CQxString& name, unsigned long show);
  // Nonzero once the window, having been made, is gone.
  BOOL HasBeenClosed() const { return m_made && !m_hWnd; }
  HWND GetHwnd() const { return m_hWnd; }
  // kDockLeft, kDockRight or kFloating; other values change nothing.
  void SetState(int state);
  int GetState() const { return m_state; }

  // The lines the list shows, in order (a topic's title, then "    " and each phrase).
  std::vector<CQxString> GetLines() const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;
  void OnDestroy() override;

 private:
  // Registers the window class once (the arrow cursor); false when it cannot be.
  static bool RegisterWindowClass();
  struct Topic {
    CQxString title;
    CQxString group;
    std::vector<CQxString> phrases;
    bool shown = true;
  };
  void Announce(LPARAM made);
  void FillList();

  HWND m_parent;
  HWND m_owner = nullptr;
  HWND m_list = nullptr;
  bool m_made = false;
  int m_state = kFloating;
  RECT m_floating{};
  std::vector<Topic> m_topics;
};

#endif  // PLATFORM_HINTARA_WCIS_DLG_H
