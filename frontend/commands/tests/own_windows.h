// Windows of the test's own process for the text-target tests: a rich-edit control, a plain edit
// control that may refuse EM_SETSEL (counting the EM_SETSEL messages it gets), and a window that
// records the characters posted to it.
#ifndef FRONTEND_COMMANDS_TESTS_OWN_WINDOWS_H
#define FRONTEND_COMMANDS_TESTS_OWN_WINDOWS_H

#include <windows.h>

#include <vector>

// Ties real windows to the lifetime of C++ objects, so a test closes a window by destroying its
// object. The plain edit control and the character sink have static window procedures, which find
// their object through a window property holding its pointer. Objects must be destroyed on the
// thread that made them, since DestroyWindow works only there.
class QxOwnRichEdit {
 public:
  // Loading the library registers the RichEdit20A class, so it has to come before the window is
  // created.
  QxOwnRichEdit() : m_library(LoadLibraryA("riched20.dll")) {
    m_window = CreateWindowExA(0, "RichEdit20A", "", WS_POPUP | ES_MULTILINE, 0, 0, 200, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  }
  ~QxOwnRichEdit() {
    // Window first, library second: the control's procedure lives in the library and still runs
    // during destruction.
    if (IsWindow(m_window)) DestroyWindow(m_window);
    if (m_library != nullptr) FreeLibrary(m_library);
  }
  HWND Window() const { return m_window; }

 private:
  HMODULE m_library;
  HWND m_window;
};

class QxOwnEdit {
 public:
  explicit QxOwnEdit(bool refuses_selection) : m_refuses_selection(refuses_selection) {
    m_window = CreateWindowExA(0, "Edit", "", WS_POPUP | ES_MULTILINE, 0, 0, 200, 100, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    // Set before the procedure is swapped, because Procedure uses the pointer without a null
    // check.
    SetPropA(m_window, "QxOwnEdit", this);
    m_edit_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
  }
  ~QxOwnEdit() {
    if (IsWindow(m_window)) DestroyWindow(m_window);
  }
  HWND Window() const { return m_window; }
  int selection_requests = 0;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = static_cast<QxOwnEdit*>(GetPropA(window, "QxOwnEdit"));
    if (message == EM_SETSEL) {
      // Counted ahead of the refusal, so refused attempts count too; a refused message never
      // reaches the edit control and its selection stays as it was.
      ++self->selection_requests;
      if (self->m_refuses_selection) return 0;
    }
    // The last message a window gets; self was fetched above, so the call below still has it.
    if (message == WM_NCDESTROY) RemovePropA(window, "QxOwnEdit");
    return CallWindowProcA(self->m_edit_procedure, window, message, w, l);
  }
  bool m_refuses_selection;
  HWND m_window;
  WNDPROC m_edit_procedure = nullptr;
};

class QxCharacterSink {
 public:
  QxCharacterSink() {
    WNDCLASSA sink_class = {};
    sink_class.lpfnWndProc = Procedure;
    sink_class.hInstance = GetModuleHandleA(nullptr);
    sink_class.lpszClassName = "QxCharacterSink";
    // Fails for a second sink in the same process, whose window then uses the class already
    // registered.
    RegisterClassA(&sink_class);
    m_window = CreateWindowA("QxCharacterSink", "sink", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                             nullptr, sink_class.hInstance, nullptr);
    SetPropA(m_window, "QxCharacterSink", this);
  }
  ~QxCharacterSink() { DestroyWindow(m_window); }
  HWND Window() const { return m_window; }
  std::vector<WPARAM> characters;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = static_cast<QxCharacterSink*>(GetPropA(window, "QxCharacterSink"));
    // Messages sent during CreateWindowA come before the property is set, so self is null then and
    // they take the default path.
    if (message == WM_CHAR && self != nullptr) {
      self->characters.push_back(w);
      return 0;
    }
    return DefWindowProcA(window, message, w, l);
  }
  HWND m_window;
};

#endif  // FRONTEND_COMMANDS_TESTS_OWN_WINDOWS_H
