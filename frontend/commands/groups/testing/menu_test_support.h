// For the menu groups' tests: phrases as readable text, with the handles a test names written by name; a
// window of the test that records what is posted to it; the hook library installed for in-target reads.
#ifndef FRONTEND_COMMANDS_GROUPS_TESTING_MENU_TEST_SUPPORT_H
#define FRONTEND_COMMANDS_GROUPS_TESTING_MENU_TEST_SUPPORT_H

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "frontend/commands/command_data.h"
#include "frontend/commands/groups/testing/installed_hook.h"
#include "frontend/commands/menu_reader.h"
#include "platform/focustap/testing/notepad_program.h"
#include "platform/focustap.h"

// Annotation values that stand for handles, written by name.
using QxHandleNames = std::map<std::string, std::string>;

inline void QxNameHandle(QxHandleNames* names, const void* handle, const char* name) {
  (*names)[std::to_string(HandleToLong(handle))] = name;
}

// "word|word / A=.. B=.. ..." in the order the annotations were set.
inline std::string QxDescribePhrase(const CQxPhrase& phrase, const QxHandleNames& names = {}) {
  std::string text;
  const CQxChunkValueList<CQxString>& words = phrase.GetStringList();
  for (unsigned long i = 0; i < words.Length(); ++i) {
    if (i != 0) text += '|';
    text += words[static_cast<long>(i)].GetText();
  }
  text += " /";
  const CQxAnnotationList& annotations = phrase.GetAnnotations();
  for (unsigned long i = 0; i < annotations.Length(); ++i) {
    const std::string value = annotations[i].String().GetText();
    const auto named = names.find(value);
    text += std::string(" ") + annotations[i].GetName().GetText() + "=";
    text += named != names.end() ? named->second : value;
  }
  return text;
}

inline std::vector<std::string> QxDescribePhrases(const CQxCommandData& group, const QxHandleNames& names = {}) {
  std::vector<std::string> described;
  const CQxPhraseList& list = group.GetPhraseList();
  for (unsigned long i = 0; i < list.Length(); ++i) described.push_back(QxDescribePhrase(list[i], names));
  return described;
}

struct QxPostedMessage {
  UINT message;
  WPARAM w;
  LPARAM l;
};

// A hidden window of the test that records the commands posted to it.
class QxPostSink {
 public:
  QxPostSink() {
    WNDCLASSA sink_class = {};
    sink_class.lpfnWndProc = Procedure;
    sink_class.hInstance = GetModuleHandleA(nullptr);
    sink_class.lpszClassName = "QxMenuPostSink";
    RegisterClassA(&sink_class);
    m_window = CreateWindowA("QxMenuPostSink", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, sink_class.hInstance,
                             nullptr);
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

// Waits until window's program answers an in-target read of its menu bar: a program just started does
// so only once the hook has entered it, which can take longer than a read waits.
inline bool QxWaitForInTargetReads(HWND window) {
  std::vector<QxMenuItem> items;
  return QxPumpUntil([&] { return QxReadMenuItems(window, GetMenu(window), &items); });
}

#endif  // FRONTEND_COMMANDS_GROUPS_TESTING_MENU_TEST_SUPPORT_H
