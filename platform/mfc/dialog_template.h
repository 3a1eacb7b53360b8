// CDialogTemplate: a dialog template built in memory (caption, font, controls in dialog units), for
// dialogs of libraries that bring no resource of their own. Texts are code page 1252.
#ifndef PLATFORM_MFC_DIALOG_TEMPLATE_H
#define PLATFORM_MFC_DIALOG_TEMPLATE_H

#include <windows.h>

#include <vector>

class CDialogTemplate {
 public:
  // DS_SETFONT is added: the dialog uses "MS Shell Dlg" at 8 points.
  CDialogTemplate(const char* caption, DWORD style, short width, short height);
  // class_atom: 0x0080 button, 0x0081 edit, 0x0082 static. WS_CHILD | WS_VISIBLE are added.
  void AddItem(WORD id, WORD class_atom, const char* text, DWORD style, short x, short y, short width, short height);
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

  static constexpr WORD kButton = 0x0080;
  static constexpr WORD kEdit = 0x0081;
  static constexpr WORD kStatic = 0x0082;

 private:
  void AddDword(DWORD value);
  void AddText(const char* text);
  void AlignToDword();

  std::vector<WORD> m_words;
};

#endif  // PLATFORM_MFC_DIALOG_TEMPLATE_H
