// CQxWinWordWindow: the text target of a word processor's document window ("OpusWwd", "_WwG",
// "WPDocClient"), driven through the word-processor extension (see win_word_protocol.h). Every operation
// first asks whether the extension answers for the window; when it does not, the operation goes to a
// key-stroke target of the same window (text typed, nothing read, no selection moved).
//
// Requests that need an answer wait at most the time-out for it and give 0 and an empty text without.
// The test whether the extension answers waits at most the time-out too (not at all for a hung window);
// styles and alignments are posted. A text longer than the insertion block goes in pieces at the caret;
// a new text is written into the block only after the extension has taken the previous one, unless that
// one's window is gone or its extension let a request time out and has answered none since (so a silent
// extension costs one time-out, not one a word).
#ifndef FRONTEND_COMMANDS_WIN_WORD_WINDOW_H
#define FRONTEND_COMMANDS_WIN_WORD_WINDOW_H

#include <windows.h>

#include <memory>

#include "frontend/commands/type_window.h"
#include "clients/dictalink/window.h"

class CQxWinWordWindow : public CQxWindow {
 public:
  static constexpr unsigned long kAnswerTimeoutMs = 5000;

  explicit CQxWinWordWindow(HWND document_window, unsigned long answer_timeout_ms = kAnswerTimeoutMs);
  ~CQxWinWordWindow() override;
  CQxString GetObjectType() const override { return "CQxWinWordWindow"; }

  // Makes the process's shared blocks, semaphore and registered messages (kept until the program ends);
  // the front-end calls it at start, every target on construction. False when a block or the semaphore
  // could not be made (every target then types).
  static bool CreateSharedObjects();

  // Enables the document window's grandparent too.
  void Enable() override;
  void Disable() override;
  void SetSelection(long start, long end) override;
  void GetSelection(long* start, long* end) override;
  using CQxWindow::ReplaceSelection;
  void ReplaceSelection(const char* text) override;
  void AppendText(const char* text) override;
  // At most the text block's capacity (99,999).
  long GetTextLen() override;
  // At most size - 1 characters and a NUL; the length copied.
  long GetText(char* buffer, long size) override;
  // The shared text block after a GetText request (NUL-terminated), or null without the extension.
  const char* GetTextPtr() override;
  int GetTargetKind() override { return 1; }
  int CanSelect() override { return 1; }
  int CanReadText() override { return IsExtensionRunning() ? 1 : 0; }
  int IsDirectEdit() override { return 0; }
  void NewLine() override {}

  // Character style 1-4 set (1) or cleared (0); paragraph alignment 1-3. Nothing without the extension.
  void SetCharacterStyle(int style, int set);
  void SetParagraphAlignment(int alignment);

 private:
  bool IsExtensionRunning();
  CQxTypeWindow& GetTypeWindow();
  void Post(UINT message, WPARAM w, LPARAM l);
  void PostMouseMove();
  // Posts message with a fresh sequence and waits for its answer; false after the time-out.
  bool Request(UINT message);
  bool Request(HWND window, UINT message);
  // Copies text into the insertion block in pieces, posting message after each.
  void InsertInPieces(const char* text, UINT first_message, UINT next_message);

  HWND m_document_window;
  HWND m_extension_window;
  unsigned long m_answer_timeout_ms;
  char* m_text_block;
  char* m_read_block;
  std::int32_t* m_selection_start;
  std::int32_t* m_selection_end;
  std::int32_t* m_length_word;
  std::unique_ptr<CQxTypeWindow> m_type_window;
};

#endif  // FRONTEND_COMMANDS_WIN_WORD_WINDOW_H
