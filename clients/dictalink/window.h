// CQxWindow: the text target through which the recognizer-application library writes recognised text
// into a window, reads the window's text and moves its selection. The front-end implements it per kind
// of window; the library only calls these 26 slots (destructor and GetObjectType first, in this order).
// Positions and offsets count characters of the window's text; a selection is (start, end) with end
// exclusive. Texts are NUL-terminated, code page 1252.
#ifndef CLIENTS_DICTALINK_WINDOW_H
#define CLIENTS_DICTALINK_WINDOW_H

#include "platform/basalk.h"
#include "platform/tessary/format_strings.h"

class CQxCollectedData;

class CQxWindow : public CQxObject {
 public:
  ~CQxWindow() override = default;
  CQxString GetObjectType() const override { return "CQxWindow"; }

  virtual void Enable() = 0;
  virtual void Disable() = 0;
  virtual void SetSelection(long start, long end) = 0;
  // Both 0 when the target has no selection to give.
  virtual void GetSelection(long* start, long* end) = 0;
  // SetSelection (start, end), then ReplaceSelection (text).
  virtual void ReplaceSelection(const char* text, long start, long end);
  virtual void ReplaceSelection(const char* text) = 0;
  virtual void AppendText(const char* text) = 0;
  virtual long GetTextLen() = 0;
  // Copies at most size - 1 characters and a NUL; the length copied.
  virtual long GetText(char* buffer, long size) = 0;
  // 1: a running recognition is stopped when the focus leaves the window; 2: it is aborted; 0 neither.
  virtual int GetTargetKind() { return 0; }
  virtual void NewLine() {}
  // The whole text when the target holds it, else null.
  virtual const char* GetTextPtr() { return nullptr; }
  virtual int CanSelect() { return 1; }
  virtual int CanReadText() { return 0; }
  virtual int IsDirectEdit() { return 0; }
  virtual void Reserved1() {}
  virtual void Reserved2() {}
  virtual void Reserved3() {}
  virtual void Reserved4() {}
  virtual void Reserved5() {}
  virtual void Reserved6() {}
  virtual void Reserved7() {}
  virtual void Reserved8() {}
  // The strings the library cuts out of words as tokens of their own: the process's shared set.
  virtual const CQxFormatStrings& GetFormatStrings();

  // The window record's collected data; not owned.
  void SetCollectedData(CQxCollectedData* data) { m_collected_data = data; }
  CQxCollectedData* GetCollectedData() const { return m_collected_data; }

 protected:
  CQxWindow() = default;

 private:
  // The library's own bookkeeping of the target.
  long m_first_mark = -1;
  long m_second_mark = -1;
  void* m_first_word = nullptr;
  void* m_second_word = nullptr;
  CQxCollectedData* m_collected_data = nullptr;
};

#endif  // CLIENTS_DICTALINK_WINDOW_H
