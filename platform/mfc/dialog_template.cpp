/*
 * Lays out a DLGTEMPLATE as a run of 16-bit words. The constructor writes header, caption and
 * font; each AddItem then appends one control and raises the count in the header. The order of the
 * pushes is the binary format itself, so none can be moved or dropped.
 */
#include "platform/mfc/dialog_template.h"

#include <string>

namespace {

constexpr size_t kCountWord = 4;  // style (2 words), extended style (2), then the item count

}  // namespace

CDialogTemplate::CDialogTemplate(const char* caption, DWORD style, short width, short height) {
  AddDword(style | DS_SETFONT);
  AddDword(0);
  m_words.push_back(0);  // item count, raised by AddItem
  for (short value : {short{0}, short{0}, width, height}) m_words.push_back(static_cast<WORD>(value));
  m_words.push_back(0);  // no menu
  m_words.push_back(0);  // the standard dialog class
  AddText(caption);
  m_words.push_back(8);
  AddText("MS Shell Dlg");
}

void CDialogTemplate::AddItem(WORD id, WORD class_atom, const char* text, DWORD style, short x, short y, short width,
                              short height) {
  // Items start on a 4-byte boundary: after 27 words one zero is added, and the item begins at
  // word 28.
  AlignToDword();
  AddDword(style | WS_CHILD | WS_VISIBLE);
  AddDword(0);
  for (short value : {x, y, width, height}) m_words.push_back(static_cast<WORD>(value));
  m_words.push_back(id);
  // 0xFFFF marks the next word as a class atom, not as the start of a class name.
  m_words.push_back(0xFFFF);
  m_words.push_back(class_atom);
  AddText(text);
  m_words.push_back(0);  // no creation data
  ++m_words[kCountWord];
}

void CDialogTemplate::AddDword(DWORD value) {
  m_words.push_back(LOWORD(value));
  m_words.push_back(HIWORD(value));
}

void CDialogTemplate::AddText(const char* text) {
  const int length = MultiByteToWideChar(1252, 0, text, -1, nullptr, 0);
  // length includes the closing zero, so "OK" takes 3 words; a failed conversion still writes one
  // zero, an empty text.
  std::wstring wide(length > 0 ? length : 1, L'\0');
  if (length > 0) MultiByteToWideChar(1252, 0, text, -1, wide.data(), length);
  for (wchar_t c : wide) m_words.push_back(static_cast<WORD>(c));
}

void CDialogTemplate::AlignToDword() {
  if (m_words.size() % 2 != 0) m_words.push_back(0);
}
