// CQxBitmap: a picture (a context's image) kept as the bytes of a Windows bitmap file.
// Stream form: the bytes as CQxString (u32 count, then the bytes).
#ifndef PLATFORM_TESSARY_BITMAP_H
#define PLATFORM_TESSARY_BITMAP_H

#include "platform/basalk.h"

class CQxBitmap : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxBitmap"; }

  // Reads a bitmap file (it must start with "BM" and hold its 14-byte file header); nonzero on
  // success, 0 (bitmap unchanged) for a missing, unreadable or foreign file.
  unsigned long Load(const CQxFileName& file);
  bool IsEmpty() const { return m_bytes.IsEmpty(); }
  const CQxString& GetBytes() const { return m_bytes; }
  bool operator==(const CQxBitmap& other) const { return m_bytes == other.m_bytes; }

 private:
  friend std::istream& operator>>(std::istream& in, CQxBitmap& bitmap);
  CQxString m_bytes;
};

std::ostream& operator<<(std::ostream& out, const CQxBitmap& bitmap);
// On a short or bad stream failbit is set and the bitmap is unchanged.
std::istream& operator>>(std::istream& in, CQxBitmap& bitmap);

#endif  // PLATFORM_TESSARY_BITMAP_H
