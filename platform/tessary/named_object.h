// CQxNamedObject: base of the named descriptors of the recognition-object library (users, languages,
// topics, contexts, lexicon and language-model data, context selections); named sets find their
// elements by this name. Stream form: the name as CQxString.
#ifndef PLATFORM_TESSARY_NAMED_OBJECT_H
#define PLATFORM_TESSARY_NAMED_OBJECT_H

#include <iosfwd>

#include "platform/basalk.h"

class CQxNamedObject : public CQxObject {
 public:
  CQxNamedObject() = default;
  explicit CQxNamedObject(const CQxString& name) : m_name(name) {}
  CQxString GetObjectType() const override { return "CQxNamedObject"; }

  const CQxString& GetName() const { return m_name; }
  void SetName(const CQxString& name) { m_name = name; }
  int operator!=(const CQxNamedObject& other) const { return m_name != other.m_name ? 1 : 0; }

 private:
  CQxString m_name;
};

std::ostream& operator<<(std::ostream& out, const CQxNamedObject& object);
// On a short or bad stream failbit is set and the object is unchanged.
std::istream& operator>>(std::istream& in, CQxNamedObject& object);

// A topic of a context; nothing but its name.
class CQxTopic : public CQxNamedObject {
 public:
  using CQxNamedObject::CQxNamedObject;
  CQxString GetObjectType() const override { return "CQxTopic"; }
};

// A language; nothing but its name.
class CQxLanguage : public CQxNamedObject {
 public:
  using CQxNamedObject::CQxNamedObject;
  CQxString GetObjectType() const override { return "CQxLanguage"; }
};

#endif  // PLATFORM_TESSARY_NAMED_OBJECT_H
