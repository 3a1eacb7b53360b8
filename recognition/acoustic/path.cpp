/*
 * Gives checked access to a sequence of per-frame alignment elements and moves it to and from a
 * binary stream. Save and Load wrap the two stream operators with file handling. Symbols travel as
 * numbers, so the inventory must be set before reading if the elements are to get their symbols
 * back.
 */
#include "recognition/acoustic/path.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/basalk/stream_io.h"

namespace {

[[noreturn]] void IndexFails() { throw CQxSeriousException(13, "operator[]", "CQxPath", "Index out of range", ""); }

[[noreturn]] void LoadFails(std::istream& in) {
  in.setstate(std::ios::failbit);
  throw CQxSeriousException(0, "operator>>", "CQxPath", "", "Can't load path from stream");
}

}  // namespace

CQxPathElem& CQxPath::operator[](unsigned long index) {
  if (index >= m_elements.size()) IndexFails();
  return m_elements[index];
}

const CQxPathElem& CQxPath::operator[](unsigned long index) const {
  if (index >= m_elements.size()) IndexFails();
  return m_elements[index];
}

unsigned long CQxPath::Save(const CQxFileName& name) const {
  std::ostringstream bytes;
  // The whole path is built in memory first, so the file is replaced in a single step.
  bytes << *this;
  return QxWriteFileAtomically(name.GetOSString(), bytes.str()) ? 1 : 0;
}

unsigned long CQxPath::Load(const CQxFileName& name, const CQxRecSymInventory* inventory) {
  // Stays set even if the file then cannot be opened.
  if (inventory) m_inventory = inventory;
  std::ifstream in(name.GetOSString().GetText(), std::ios::binary);
  if (!in.is_open()) return 0;
  in >> *this;
  return 1;
}

std::ostream& operator<<(std::ostream& out, const CQxPath& path) {
  QxWriteU32(out, path.Length());
  for (const CQxPathElem& e : path.m_elements) {
    if (e.m_symbol) {
      QxWriteU32(out, e.m_symbol->GetID());
      QxWriteU32(out, e.m_segment);
      QxWriteU32(out, e.m_proto);
    } else {
      // Segment and prototype numbers of an element without a symbol are not kept; they read back
      // as 0xFFFFFFFF.
      for (int i = 0; i < 3; ++i) QxWriteU32(out, CQxPath::kNoSymbol);
    }
  }
  return out;
}

std::istream& operator>>(std::istream& in, CQxPath& path) {
  uint32_t n = 0;
  // Each element takes 12 bytes, so n = 3 needs 36 more; checking this first keeps a bad count
  // from causing a huge allocation.
  if (!QxReadCount(in, UINT32_MAX, 12, &n)) LoadFails(in);
  std::vector<CQxPathElem> elements(n);
  for (CQxPathElem& e : elements) {
    uint32_t symbol = 0, segment = 0, proto = 0;
    if (!QxReadU32(in, &symbol) || !QxReadU32(in, &segment) || !QxReadU32(in, &proto)) LoadFails(in);
    if (symbol != CQxPath::kNoSymbol && path.m_inventory) e.m_symbol = path.m_inventory->GetSymbolPtr(symbol);
    e.m_segment = segment;
    e.m_proto = proto;
  }
  // Replaced only after every element was read, so a throw above leaves the old path whole.
  path.m_elements = std::move(elements);
  return in;
}
