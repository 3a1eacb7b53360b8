// QxPostSink: a hidden window of a test that records the commands (WM_COMMAND, WM_SYSCOMMAND) posted
// to it.
#ifndef FRONTEND_COMMANDS_GROUPS_TESTING_POST_SINK_H
#define FRONTEND_COMMANDS_GROUPS_TESTING_POST_SINK_H

#include <windows.h>

#include <vector>

struct QxPostedMessage {
  UINT message;
  WPARAM w;
  LPARAM l;
};

// The window finds its sink through GWLP_USERDATA, which holds the object's address. Copying is
// therefore ruled out. Take must run on the thread that made the sink, since PeekMessageA sees
// only the calling thread's windows.
class QxPostSink {
 public:
  QxPostSink() {
    WNDCLASSA sink_class = {};
    sink_class.lpfnWndProc = Procedure;
    sink_class.hInstance = GetModuleHandleA(nullptr);
    sink_class.lpszClassName = "QxMenuPostSink";
    // For a second sink in the same process this fails because the class exists already. The
    // window is then made from the class registered earlier.
    RegisterClassA(&sink_class);
    m_window = CreateWindowA("QxMenuPostSink", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, sink_class.hInstance,
                             nullptr);
    // Set only after creation, so messages that arrive during CreateWindowA find a null sink and
    // go to the default procedure.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~QxPostSink() { DestroyWindow(m_window); }
  QxPostSink(const QxPostSink&) = delete;
  QxPostSink& operator=(const QxPostSink&) = delete;

  HWND Window() const { return m_window; }
  // Dispatches what waits in the queue, then the recorded messages; forgets them.
  std::vector<QxPostedMessage> Take() {
    MSG message;
    while (PeekMessageA(&message, m_window, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    std::vector<QxPostedMessage> taken;
    // The swap hands over the records and leaves the member empty for the next call.
    taken.swap(m_posted);
    return taken;
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* sink = reinterpret_cast<QxPostSink*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (sink != nullptr && (message == WM_COMMAND || message == WM_SYSCOMMAND)) {
      sink->m_posted.push_back({message, w, l});
      return 0;
    }
    return DefWindowProcA(window, message, w, l);
  }

  HWND m_window;
  std::vector<QxPostedMessage> m_posted;
};

#endif  // FRONTEND_COMMANDS_GROUPS_TESTING_POST_SINK_H
