// CQxBackgroundLexiconInfo: what the store keeps about a language's background lexicon: the
// lexicon's information record and its picture. Stream form: the information record, then the bitmap.
#ifndef PLATFORM_TESSARY_BACKGROUND_LEXICON_INFO_H
#define PLATFORM_TESSARY_BACKGROUND_LEXICON_INFO_H

#include "platform/tessary/bitmap.h"
#include "platform/tessary/lemmora_info.h"

class CQxBackgroundLexiconInfo : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxBackgroundLexiconInfo"; }

  void SetInfo(const CQxLemmoraInfo& info) { m_info = info; }
  void SetBitmap(const CQxBitmap& bitmap) { m_bitmap = bitmap; }
  const CQxLemmoraInfo& GetInfo() const { return m_info; }
  const CQxBitmap& GetBitmap() const { return m_bitmap; }
  bool operator==(const CQxBackgroundLexiconInfo& o) const { return m_info == o.m_info && m_bitmap == o.m_bitmap; }

 private:
  CQxLemmoraInfo m_info;
  CQxBitmap m_bitmap;
};

std::ostream& operator<<(std::ostream& out, const CQxBackgroundLexiconInfo& info);
// On a short or bad stream failbit is set and the record is unchanged.
std::istream& operator>>(std::istream& in, CQxBackgroundLexiconInfo& info);

#endif  // PLATFORM_TESSARY_BACKGROUND_LEXICON_INFO_H
