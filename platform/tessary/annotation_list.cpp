/*
 * Keeps annotations in insertion order and looks them up by a linear search on the name. Set
 * replaces a match in place, while the stream reader appends the pairs as they come, without
 * merging equal names.
 */
#include "platform/tessary/annotation_list.h"

#include <cstdlib>
#include <istream>
#include <ostream>

long CQxAnnotation::Integer() const { return std::strtol(m_value.GetText(), nullptr, 10); }

void CQxAnnotationList::Set(const CQxString& name, const CQxString& value) {
  for (CQxAnnotation& a : m_items) {
    if (a.GetName() == name) {
      a = CQxAnnotation(name, value);
      return;
    }
  }
  m_items.emplace_back(name, value);
}

// With equal names the first one wins. The pointer refers into the vector, so an appending Set, a
// Clear or a stream read can invalidate it.
const CQxAnnotation* CQxAnnotationList::Find(const CQxString& name) const {
  for (const CQxAnnotation& a : m_items)
    if (a.GetName() == name) return &a;
  return nullptr;
}

std::ostream& operator<<(std::ostream& out, const CQxAnnotationList& list) {
  QxWriteU32(out, static_cast<uint32_t>(list.m_items.size()));
  for (const CQxAnnotation& a : list.m_items) out << a.GetName() << a.String();
  return out;
}

std::istream& operator>>(std::istream& in, CQxAnnotationList& list) {
  uint32_t n = 0;
  if (!QxReadCount(in, CQxAnnotationList::kMaxAnnotations, 8, &n)) return in;
  std::vector<CQxAnnotation> items;
  for (uint32_t i = 0; i < n; ++i) {
    CQxString name, value;
    if (!(in >> name >> value)) return in;
    items.emplace_back(name, value);
  }
  list.m_items = std::move(items);
  return in;
}
