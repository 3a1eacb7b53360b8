#include "frontend/commands/win_word_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frontend/commands/win_word_protocol.h"
#include "platform/basalk/instance.h"

namespace {

// The process's side of the protocol: made once, kept until the program ends. The names are the word
// processor extension's, whichever the system instance.
struct SharedObjects {
  CQxSharedMemory alive_flag{QxOutsideName(kQxWWAliveFlag), kQxWWAliveFlagSize};
  CQxSharedMemory text_block{QxOutsideName(kQxWWReplaceSelBlock), kQxWWReplaceSelSize};
  CQxSharedMemory read_block{QxOutsideName(kQxWWGetTextBlock), kQxWWGetTextSize};
  CQxSharedMemory position_block{QxOutsideName(kQxWWGetPosBlock), kQxWWGetPosSize};
  CQxSharedMemory length_block{QxOutsideName(kQxWWGetTextLenBlock), kQxWWGetTextLenSize};
  CQxSharedMemory sequence_block{QxOutsideName(kQxWWAnswerSequenceBlock), kQxWWAnswerSequenceSize};
  CQxSemaphore answered{QxOutsideName(kQxWWAnswerSemaphore), 0, 1};
  const UINT is_running = RegisterWindowMessageA(kQxWWIsRunning);
  const UINT set_sel = RegisterWindowMessageA(kQxWWSetSel);
  const UINT get_sel = RegisterWindowMessageA(kQxWWGetSel);
  const UINT get_text = RegisterWindowMessageA(kQxWWGetText);
  const UINT get_text_len = RegisterWindowMessageA(kQxWWGetTextLen);
  const UINT replace_sel = RegisterWindowMessageA(kQxWWReplaceSel);
  const UINT confidence = RegisterWindowMessageA(kQxWWConfidence);
  const UINT append = RegisterWindowMessageA(kQxWWAppend);
  const UINT set_style = RegisterWindowMessageA(kQxWWSetStyle);
  const UINT format_paragraph = RegisterWindowMessageA(kQxWWFormatParagraph);
  std::uint32_t last_sequence = 0;
  // The window of a text posted that its extension may not have taken from the block yet.
  HWND insert_pending = nullptr;
  // Windows whose extension let a request time out and has answered none since: no insert waits for them.
  std::vector<HWND> silent;

  bool IsValid() const {
    return alive_flag.IsValid() && text_block.IsValid() && read_block.IsValid() && position_block.IsValid() &&
           length_block.IsValid() && sequence_block.IsValid() && answered.IsValid();
  }
  std::uint32_t NextSequence() {
    if (++last_sequence == 0) last_sequence = 1;
    return last_sequence;
  }
  std::uint32_t AnsweredSequence() const {
    return *static_cast<const volatile std::uint32_t*>(sequence_block.GetPointer());
  }
  // Whether an insert may wait for window (live, its extension not known to be silent).
  bool MayWaitFor(HWND window) {
    silent.erase(std::remove_if(silent.begin(), silent.end(), [](HWND w) { return !IsWindow(w); }), silent.end());
    return window != nullptr && IsWindow(window) && std::find(silent.begin(), silent.end(), window) == silent.end();
  }
  void Answered(HWND window, bool answered) {
    const auto it = std::find(silent.begin(), silent.end(), window);
    if (answered && it != silent.end()) silent.erase(it);
    if (!answered && it == silent.end()) silent.push_back(window);
  }
};

SharedObjects& Shared() {
  static SharedObjects objects;
  return objects;
}

constexpr unsigned long kTextPieceSize = kQxWWReplaceSelSize - 1;
constexpr long kMaxTextLength = kQxWWGetTextSize - 1;

}  // namespace

bool CQxWinWordWindow::CreateSharedObjects() { return Shared().IsValid(); }

CQxWinWordWindow::CQxWinWordWindow(HWND document_window, unsigned long answer_timeout_ms)
    : m_document_window(document_window),
      m_extension_window(document_window),
      m_answer_timeout_ms(answer_timeout_ms) {
  SharedObjects& shared = Shared();
  const bool valid = shared.IsValid();
  m_text_block = valid ? static_cast<char*>(shared.text_block.GetPointer()) : nullptr;
  m_read_block = valid ? static_cast<char*>(shared.read_block.GetPointer()) : nullptr;
  auto* position = valid ? static_cast<std::int32_t*>(shared.position_block.GetPointer()) : nullptr;
  m_selection_start = position;
  m_selection_end = valid ? position + 1 : nullptr;
  m_length_word = valid ? static_cast<std::int32_t*>(shared.length_block.GetPointer()) : nullptr;
}

CQxWinWordWindow::~CQxWinWordWindow() = default;

bool CQxWinWordWindow::IsExtensionRunning() {
  if (m_text_block == nullptr) return false;
  DWORD_PTR answer = 0;
  // Bounded, so that a busy or hung word processor cannot hold the front-end.
  return SendMessageTimeoutA(m_extension_window, Shared().is_running, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                             m_answer_timeout_ms, &answer) != 0 &&
         answer == reinterpret_cast<DWORD_PTR>(m_document_window);
}

CQxTypeWindow& CQxWinWordWindow::GetTypeWindow() {
  if (!m_type_window) m_type_window = std::make_unique<CQxTypeWindow>(m_document_window);
  return *m_type_window;
}

void CQxWinWordWindow::Post(UINT message, WPARAM w, LPARAM l) { PostMessageA(m_extension_window, message, w, l); }

void CQxWinWordWindow::PostMouseMove() { Post(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)); }

bool CQxWinWordWindow::Request(UINT message) { return Request(m_extension_window, message); }

bool CQxWinWordWindow::Request(HWND window, UINT message) {
  SharedObjects& shared = Shared();
  // Releases of answers that came after their request gave up.
  while (shared.answered.Wait(0) == QXWAIT_SIGNALED) {
  }
  const std::uint32_t sequence = shared.NextSequence();
  // A window that is gone answers nothing.
  if (!PostMessageA(window, message, sequence, 0)) return false;
  const ULONGLONG deadline = GetTickCount64() + m_answer_timeout_ms;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline || shared.answered.Wait(static_cast<unsigned long>(deadline - now)) != QXWAIT_SIGNALED) {
      shared.Answered(window, false);
      return false;
    }
    if (shared.AnsweredSequence() == sequence) break;
  }
  shared.Answered(window, true);
  // Every message posted to the window before the request has been handled, a text in the block too.
  if (shared.insert_pending == window) shared.insert_pending = nullptr;
  return true;
}

void CQxWinWordWindow::InsertInPieces(const char* text, UINT first_message, UINT next_message) {
  SharedObjects& shared = Shared();
  const unsigned long length = static_cast<unsigned long>(std::strlen(text));
  unsigned long offset = 0;
  do {
    // A window that is gone takes nothing from the block any more, and one whose extension is silent is
    // waited for once: neither holds every word.
    if (shared.MayWaitFor(shared.insert_pending)) Request(shared.insert_pending, shared.get_sel);
    const unsigned long piece = std::min(kTextPieceSize, length - offset);
    std::memcpy(m_text_block, text + offset, piece);
    m_text_block[piece] = 0;
    Post(offset == 0 ? first_message : next_message, 0, 0);
    shared.insert_pending = m_extension_window;
    offset += piece;
  } while (offset < length);
}

void CQxWinWordWindow::Enable() {
  if (!IsExtensionRunning()) return GetTypeWindow().Enable();
  const HWND parent = GetParent(m_document_window);
  const HWND grandparent = parent != nullptr ? GetParent(parent) : nullptr;
  if (grandparent != nullptr) EnableWindow(grandparent, TRUE);
  Post(Shared().confidence, 0, 0);
}

void CQxWinWordWindow::Disable() {
  if (!IsExtensionRunning()) return GetTypeWindow().Disable();
  Post(Shared().confidence, 1, 0);
}

void CQxWinWordWindow::SetSelection(long start, long end) {
  if (!IsExtensionRunning()) return GetTypeWindow().SetSelection(start, end);
  Post(Shared().set_sel, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  PostMouseMove();
}

void CQxWinWordWindow::GetSelection(long* start, long* end) {
  if (!IsExtensionRunning()) return GetTypeWindow().GetSelection(start, end);
  *m_selection_start = 0;
  *m_selection_end = 0;
  if (Request(Shared().get_sel)) {
    *start = *m_selection_start;
    *end = *m_selection_end;
  } else {
    *start = 0;
    *end = 0;
  }
}

void CQxWinWordWindow::ReplaceSelection(const char* text) {
  if (!IsExtensionRunning()) return GetTypeWindow().ReplaceSelection(text);
  // After the first piece the selection is the caret behind it.
  InsertInPieces(text, Shared().replace_sel, Shared().replace_sel);
}

void CQxWinWordWindow::AppendText(const char* text) {
  if (!IsExtensionRunning()) return GetTypeWindow().AppendText(text);
  InsertInPieces(text, Shared().append, Shared().append);
  PostMouseMove();
}

long CQxWinWordWindow::GetTextLen() {
  if (!IsExtensionRunning()) return GetTypeWindow().GetTextLen();
  std::memset(m_read_block, 0, kQxWWGetTextSize);
  *m_length_word = 0;
  if (!Request(Shared().get_text_len)) return 0;
  return std::clamp<long>(*m_length_word, 0, kMaxTextLength);
}

long CQxWinWordWindow::GetText(char* buffer, long size) {
  if (!IsExtensionRunning()) return GetTypeWindow().GetText(buffer, size);
  if (size <= 0) return 0;
  std::memset(m_read_block, 0, kQxWWGetTextSize);
  if (!Request(Shared().get_text)) {
    buffer[0] = 0;
    return 0;
  }
  const long length = static_cast<long>(strnlen(m_read_block, std::min(size - 1, kMaxTextLength)));
  std::memcpy(buffer, m_read_block, length);
  buffer[length] = 0;
  return length;
}

const char* CQxWinWordWindow::GetTextPtr() {
  if (!IsExtensionRunning()) return GetTypeWindow().GetTextPtr();
  std::memset(m_read_block, 0, kQxWWGetTextSize);
  Request(Shared().get_text);
  m_read_block[kMaxTextLength] = 0;
  return m_read_block;
}

void CQxWinWordWindow::SetCharacterStyle(int style, int set) {
  if (!IsExtensionRunning()) return;
  // Posted: a busy word processor must not hold the front-end, and nothing waits for the style.
  Post(Shared().set_style, static_cast<WPARAM>(style), set);
}

void CQxWinWordWindow::SetParagraphAlignment(int alignment) {
  if (!IsExtensionRunning()) return;
  Post(Shared().format_paragraph, static_cast<WPARAM>(alignment), 0);
}
