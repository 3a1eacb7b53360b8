/*
 * Clears the held handle whenever it is deleted or given away, so the destructor does not delete
 * it again.
 */
#include "platform/mfc/gdi.h"

BOOL CGdiObject::Attach(HGDIOBJ object) {
  DeleteObject();
  m_hObject = object;
  return object != nullptr;
}

// The caller must delete the handle from here on.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  const BOOL deleted = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return deleted;
}

BOOL CBitmap::GetBitmap(BITMAP* info) const {
  return m_hObject && ::GetObjectA(m_hObject, sizeof(BITMAP), info) == sizeof(BITMAP);
}
