/*
 * Streams just the name, so a derived object passed as the base has its other fields left out.
 */
#include "platform/tessary/named_object.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxNamedObject& object) { return out << object.GetName(); }

std::istream& operator>>(std::istream& in, CQxNamedObject& object) {
  CQxString name;
  if (in >> name) object.SetName(name);
  return in;
}
