// CQxPlugInClient: one loaded add-in library and its entry points. The library is loaded by absolute
// path only (a relative name loads nothing) and each load is logged; any entry point may be missing and
// is then skipped. The client never owns the outlet it hands the add-in.
#ifndef FRONTEND_COMMANDS_PLUG_IN_CLIENT_H
#define FRONTEND_COMMANDS_PLUG_IN_CLIENT_H

#include <windows.h>

#include <memory>

#include "frontend/commands/grammar_interface.h"
#include "platform/basalk.h"
#include "clients/dictalink.h"

// The entry points an add-in exports, by these names.
using QxPlugOnLoaded = void(WINAPI*)();
using QxPlugSetOutlet = void(WINAPI*)(CQxGrammarInterface* outlet);
// Top-level window, focused window, the focused window's class name and text (each at most 255 characters).
using QxPlugFocusChange = void(WINAPI*)(HWND top_level, HWND focus, const char* class_name, const char* text);
// The recognised command and the add-in's own name of its group.
using QxPlugOnExecute = void(WINAPI*)(CQxCommandResult* result, const char* group);
using QxPlugOnUnLoaded = void(WINAPI*)();

class CQxPlugInClient : public CQxObject {
 public:
  // Loads file_name (an absolute path) and calls plugOnLoaded.
  explicit CQxPlugInClient(const CQxString& file_name);
  // Calls plugOnUnLoaded, then unloads the library.
  ~CQxPlugInClient() override;
  CQxPlugInClient(const CQxPlugInClient&) = delete;
  CQxPlugInClient& operator=(const CQxPlugInClient&) = delete;
  CQxString GetObjectType() const override { return "CQxPlugInClient"; }

  bool IsLoaded() const { return m_library->IsLoaded(); }
  const CQxString& GetFileName() const { return m_file_name; }

  // Stores outlet (borrowed) and calls plugSetOutlet with it.
  void SetOutlet(CQxGrammarInterface* outlet);
  // plugFocusChange, when present.
  void OnFocusChange(HWND top_level, HWND focus, const CQxString& class_name, const CQxString& text);
  // plugOnExecute, when present.
  virtual void OnExecute(CQxCommandResult& result, const CQxString& group);

 private:
  CQxString m_file_name;
  std::unique_ptr<CQxWindowsDLL> m_library;
  CQxGrammarInterface* m_outlet = nullptr;
  QxPlugSetOutlet m_set_outlet = nullptr;
  QxPlugFocusChange m_focus_change = nullptr;
  QxPlugOnExecute m_on_execute = nullptr;
};

#endif  // FRONTEND_COMMANDS_PLUG_IN_CLIENT_H
