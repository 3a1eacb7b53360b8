// CQxToolBar: the row of command buttons on the control bar (a common-controls toolbar, control 1003
// of the bar). Its buttons come from a catalogue of 19 images tied to the bar's commands; the user
// inserts, deletes and resets buttons from a right-click menu, and the list is kept in the front-end
// settings "Toolbar Length" and "Toolbar Buttons" between runs. The bar enables, checks and measures
// the buttons; it learns of the user's changes through the customised handler.
#ifndef FRONTEND_APP_TOOL_BAR_H
#define FRONTEND_APP_TOOL_BAR_H

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

#include "platform/mfc.h"

class CQxToolBar : public CToolBarCtrl {
 public:
  struct CatalogueEntry {
    UINT command;
    BYTE style;
  };
  // Image i of the strip is entry i.
  static constexpr int kCatalogueSize = 19;
  static const CatalogueEntry kCatalogue[kCatalogueSize];
  static const std::vector<WORD>& DefaultLayout();
  // The most entries a stored list may hold; a longer one is not read.
  static constexpr unsigned long kMaxStoredButtons = 128;
  // Identifiers of the customise menu's commands.
  static constexpr UINT kInsertFirst = 5000;     // + catalogue position
  static constexpr UINT kInsertSeparator = 5019;
  static constexpr UINT kInsertLast = 5998;
  static constexpr UINT kDeleteFirst = 6000;     // + button index
  static constexpr UINT kDeleteLast = 6998;
  static constexpr UINT kReset = 7000;

  // Reads the configured list; on the first run (no length stored) takes the default layout and stores
  // it at once. A stored list that cannot be used gives the default layout and a log line.
  CQxToolBar();
  // Stores the buttons shown, then destroys the window. A window destroyed before (with the bar) has
  // stored them as it went.
  ~CQxToolBar() override;
  CQxString GetObjectType() const override { return "CQxToolBar"; }

  // Makes the toolbar as child id of parent with the button strip and the configured buttons; 0 when
  // the window or the strip cannot be made.
  int Create(CWnd* parent, UINT id, int settings_image_flag);
  // Called after each command of the customise menu, for the bar to redraw itself.
  void SetCustomisedHandler(std::function<void()> handler) { m_customised = std::move(handler); }

  void EnableButton(UINT id, BOOL enable);
  void CheckButton(UINT id, BOOL check);
  // Both at once, as CheckButton (unless pressed is -1) and then EnableButton would leave the button,
  // with no message that changes nothing: each one passes the system hook, which costs the state
  // changes' time. Nothing for an id the toolbar does not show.
  void SetButtonState(UINT id, int pressed, BOOL enabled);
  // Every catalogue entry in catalogue order.
  void EnableAllButtons(BOOL enable);
  // 1: the first Settings image, 0: the second.
  void SetSettingsImage(int flag);
  // 0 to 3: the Microphone button shows image 2 + state.
  void SetMicrophoneState(int state);
  // 0 when the command has no button.
  int GetButtonRect(UINT id, RECT* rect);
  // Drops leading and doubled separators (an empty toolbar gets one) and answers the buttons' extent,
  // in a row or, not horizontal, in a column.
  void CalcSize(SIZE* size, BOOL horizontal);

  // The strip image of a command; -1 when it is not in the catalogue.
  int ImageOf(UINT id) const;
  const std::vector<WORD>& GetConfiguredButtons() const { return m_button_ids; }
  int GetInsertPosition() const { return m_insert_position; }
  // The right-click menu for a click at point (client coordinates); sets the insert position. The
  // caller destroys the menu.
  HMENU BuildCustomiseMenu(POINT point);

 protected:
  LRESULT ControlProc(UINT message, WPARAM w, LPARAM l) override;

 private:
  TBBUTTON ButtonFor(UINT id) const;
  void AddButtons();
  void OnCommand(UINT id);
  void OnMeasureItem(MEASUREITEMSTRUCT* item);
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  CQxString TextOf(UINT id) const;
  int ButtonCount();
  // Writes the buttons shown to the settings.
  void StoreButtons();

  CPen m_highlight_pen;
  CBrush m_highlight_brush;
  COLORREF m_highlight_text_colour;
  COLORREF m_highlight_colour;
  CPen m_menu_pen;
  CBrush m_menu_brush;
  COLORREF m_menu_colour;
  COLORREF m_menu_text_colour;
  int m_insert_position = -1;
  std::vector<WORD> m_button_ids;
  UINT m_strip_bitmap = 0;
  int m_settings_image_flag = 1;
  int m_microphone_state = 0;
  std::function<void()> m_customised;
};

#endif  // FRONTEND_APP_TOOL_BAR_H
