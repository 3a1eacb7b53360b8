// CQxAnnotation and CQxAnnotationList: the annotations of a recognised command, named "A" to "D" as
// the grammar's rules set them, each answering as a number or as its text.
//
// Stream form of an annotation list: u32 n (at most kMaxAnnotations), then per annotation its name
// and its value (two CQxString). A failed read leaves the list unchanged with failbit set.
#ifndef PLATFORM_TESSARY_ANNOTATION_LIST_H
#define PLATFORM_TESSARY_ANNOTATION_LIST_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/basalk.h"

class CQxAnnotation {
 public:
  CQxAnnotation() = default;
  CQxAnnotation(const CQxString& name, const CQxString& value) : m_name(name), m_value(value) {}

  const CQxString& GetName() const { return m_name; }
  const CQxString& String() const { return m_value; }
  // The value read as a decimal number (its leading digits; 0 when it starts with none).
  long Integer() const;

 private:
  CQxString m_name;
  CQxString m_value;
};

class CQxAnnotationList : public CQxObject {
 public:
  static constexpr uint32_t kMaxAnnotations = 4096;

  CQxString GetObjectType() const override { return "CQxAnnotationList"; }

  unsigned long Length() const { return static_cast<unsigned long>(m_items.size()); }
  const CQxAnnotation& operator[](unsigned long i) const { return m_items[i]; }
  // Sets the named annotation: replaces its value when it is present, else appends it.
  void Set(const CQxString& name, const CQxString& value);
  // The named annotation, or null.
  const CQxAnnotation* Find(const CQxString& name) const;
  void Clear() { m_items.clear(); }

  friend std::ostream& operator<<(std::ostream& out, const CQxAnnotationList& list);
  friend std::istream& operator>>(std::istream& in, CQxAnnotationList& list);

 private:
  std::vector<CQxAnnotation> m_items;
};

#endif  // PLATFORM_TESSARY_ANNOTATION_LIST_H
