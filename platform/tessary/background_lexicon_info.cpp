/*
 * Streams the information record followed by the bitmap; the reader fills two temporaries and
 * hands them over only when both have been read.
 */
#include "platform/tessary/background_lexicon_info.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxBackgroundLexiconInfo& info) {
  return out << info.GetInfo() << info.GetBitmap();
}

std::istream& operator>>(std::istream& in, CQxBackgroundLexiconInfo& info) {
  CQxLemmoraInfo lexicon_info;
  CQxBitmap bitmap;
  if (in >> lexicon_info >> bitmap) {
    info.SetInfo(lexicon_info);
    info.SetBitmap(bitmap);
  }
  return in;
}
