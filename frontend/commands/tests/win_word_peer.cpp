// A word processor with its extension, for the word-processor target's tests: a top-level window titled
// "QxWordPeer" holding a pane that holds the document window of class "_WwG". The document keeps a text
// and a selection, answers the extension's protocol, and shows its text as its own window text. The
// pane's window text records the last confidence, style and paragraph request
// ("confidence <c> style <s> <set> paragraph <a>"); a hidden top-level window titled "QxWordPeerRequests"
// appends each style and paragraph request to its title (" style <s> <set>", " paragraph <a>").
// Modes (first argument): "answer"; "silent" (takes every request, answers none); "late <ms>" (the answer
// to the first length request comes ms late, every other one 300 ms late); "unaware" (no extension: typed
// characters go into the text); "liar" (answers a length of 2,000,000,000 and fills the whole text block
// without a closing NUL); "busy <ms>" (answers, but takes ms over each style and paragraph request).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/commands/win_word_protocol.h"

namespace {

struct Block {
  Block(const char* name, DWORD size) {
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
    view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size) : nullptr;
  }
  HANDLE mapping;
  void* view;
};

constexpr DWORD kLateAnswerMs = 300;

std::string g_mode;
DWORD g_late_ms = 0;
DWORD g_busy_ms = 0;
bool g_length_answered = false;
std::string g_text;
long g_start = 0, g_end = 0;
int g_confidence = -1, g_style = 0, g_style_set = 0, g_paragraph = 0;
HWND g_pane = nullptr;
HWND g_requests = nullptr;

Block* g_text_block;
Block* g_read_block;
Block* g_position_block;
Block* g_length_block;
Block* g_sequence_block;
HANDLE g_answered;

UINT Message(const char* name) { return RegisterWindowMessageA(name); }

void ShowState(HWND document) {
  SetWindowTextA(document, g_text.c_str());
  char pane[128];
  std::snprintf(pane, sizeof(pane), "confidence %d style %d %d paragraph %d", g_confidence, g_style, g_style_set,
                g_paragraph);
  SetWindowTextA(g_pane, pane);
}

void LogRequest(const char* request, int first, int second) {
  char title[1024];
  GetWindowTextA(g_requests, title, sizeof(title));
  std::string text = title;
  char entry[64];
  std::snprintf(entry, sizeof(entry), second < 0 ? " %s %d" : " %s %d %d", request, first, second);
  SetWindowTextA(g_requests, (text + entry).c_str());
}

void Insert(const std::string& text) {
  g_text.replace(g_start, g_end - g_start, text);
  g_start = g_end = g_start + static_cast<long>(text.size());
}

std::string InsertionText() {
  const char* block = static_cast<const char*>(g_text_block->view);
  return std::string(block, strnlen(block, kQxWWReplaceSelSize));
}

// Answers a request: the answer is written by fill, then the sequence, then the semaphore is released.
template <typename Fill>
void Answer(WPARAM sequence, Fill fill) {
  if (g_mode == "silent") return;
  if (g_mode == "late") Sleep(kLateAnswerMs);
  fill();
  *static_cast<volatile std::uint32_t*>(g_sequence_block->view) = static_cast<std::uint32_t>(sequence);
  ReleaseSemaphore(g_answered, 1, nullptr);
}

LRESULT CALLBACK DocumentProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  const bool aware = g_mode != "unaware";
  if (message == Message(kQxWWIsRunning)) return aware ? reinterpret_cast<LRESULT>(window) : 0;
  if (!aware) {
    if (message == WM_CHAR) {
      Insert(std::string(1, static_cast<char>(w)));
      ShowState(window);
      return 0;
    }
    return DefWindowProcA(window, message, w, l);
  }
  const long length = static_cast<long>(g_text.size());
  if (message == Message(kQxWWSetSel)) {
    g_start = std::clamp<long>(static_cast<long>(w), 0, length);
    g_end = std::clamp<long>(static_cast<long>(l), g_start, length);
  } else if (message == Message(kQxWWGetSel)) {
    Answer(w, [] {
      static_cast<std::int32_t*>(g_position_block->view)[0] = g_start;
      static_cast<std::int32_t*>(g_position_block->view)[1] = g_end;
    });
  } else if (message == Message(kQxWWGetTextLen)) {
    if (g_mode == "late" && !g_length_answered) Sleep(g_late_ms - kLateAnswerMs);
    g_length_answered = true;
    const std::int32_t answered = g_mode == "liar" ? 2000000000 : length;
    Answer(w, [answered] { *static_cast<std::int32_t*>(g_length_block->view) = answered; });
  } else if (message == Message(kQxWWGetText)) {
    Answer(w, [] {
      if (g_mode == "liar") return static_cast<void>(std::memset(g_read_block->view, 'x', kQxWWGetTextSize));
      const size_t n = std::min<size_t>(g_text.size(), kQxWWGetTextSize - 1);
      std::memcpy(g_read_block->view, g_text.data(), n);
      static_cast<char*>(g_read_block->view)[n] = 0;
    });
  } else if (message == Message(kQxWWReplaceSel)) {
    Insert(InsertionText());
  } else if (message == Message(kQxWWAppend)) {
    g_start = g_end = length;
    Insert(InsertionText());
  } else if (message == Message(kQxWWConfidence)) {
    g_confidence = static_cast<int>(w);
  } else if (message == Message(kQxWWSetStyle)) {
    Sleep(g_busy_ms);
    g_style = static_cast<int>(w);
    g_style_set = static_cast<int>(l);
    LogRequest("style", g_style, g_style_set);
  } else if (message == Message(kQxWWFormatParagraph)) {
    Sleep(g_busy_ms);
    g_paragraph = static_cast<int>(w);
    LogRequest("paragraph", g_paragraph, -1);
  } else {
    return DefWindowProcA(window, message, w, l);
  }
  ShowState(window);
  return 0;
}

HWND g_document = nullptr;

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_ACTIVATE && LOWORD(w) != WA_INACTIVE && g_document != nullptr) SetFocus(g_document);
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, w, l);
}

void Register(const char* name, WNDPROC procedure) {
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = name;
  RegisterClassA(&window_class);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_mode = argv[1];
  if (g_mode == "late") g_late_ms = argc > 2 ? static_cast<DWORD>(std::atol(argv[2])) : 1000;
  if (g_mode == "busy") g_busy_ms = argc > 2 ? static_cast<DWORD>(std::atol(argv[2])) : 1000;
  Block text_block(kQxWWReplaceSelBlock, kQxWWReplaceSelSize), read_block(kQxWWGetTextBlock, kQxWWGetTextSize),
      position_block(kQxWWGetPosBlock, kQxWWGetPosSize), length_block(kQxWWGetTextLenBlock, kQxWWGetTextLenSize),
      sequence_block(kQxWWAnswerSequenceBlock, kQxWWAnswerSequenceSize);
  g_text_block = &text_block;
  g_read_block = &read_block;
  g_position_block = &position_block;
  g_length_block = &length_block;
  g_sequence_block = &sequence_block;
  g_answered = CreateSemaphoreA(nullptr, 0, 1, kQxWWAnswerSemaphore);
  for (const Block* block : {&text_block, &read_block, &position_block, &length_block, &sequence_block}) {
    if (block->view == nullptr) return 3;
  }
  if (g_answered == nullptr) return 3;

  Register("QxWordFrame", FrameProcedure);
  Register("QxWordPane", DefWindowProcA);
  Register("_WwG", DocumentProcedure);
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  g_requests = CreateWindowA("QxWordPane", "QxWordPeerRequests", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance,
                             nullptr);
  const HWND frame = CreateWindowA("QxWordFrame", "QxWordPeer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                   nullptr, nullptr, instance, nullptr);
  g_pane = CreateWindowA("QxWordPane", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, frame, nullptr, instance, nullptr);
  g_document = CreateWindowA("_WwG", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, g_pane, nullptr, instance, nullptr);
  SetFocus(g_document);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
