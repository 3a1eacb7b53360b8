/*
 * Keeps names by position, code c at index c - 1, and streams them as a counted list that replaces
 * the old one only after a complete read.
 */
#include "platform/lautmark/phoneme_inventory.h"

#include <istream>
#include <ostream>

CQxPhonemeInventory::CQxPhonemeInventory(const char* const* names, unsigned long count) {
  for (unsigned long i = 0; i < count && i < kMaxPhonemes; ++i) m_names.emplace_back(names[i]);
}

unsigned long CQxPhonemeInventory::GetPhonemeString(signed char symbol, CQxString& name) const {
  // Code 3 reads index 2; 0 and negative codes stop here, since symbol - 1 would index before the
  // vector.
  if (symbol < 1 || static_cast<unsigned long>(symbol) > m_names.size()) {
    name.Empty();
    return 0;
  }
  name = m_names[symbol - 1];
  return 1;
}

std::ostream& operator<<(std::ostream& out, const CQxPhonemeInventory& inventory) {
  QxWriteU32(out, inventory.GetNumberOfPhonemes());
  for (const CQxString& name : inventory.m_names) out << name;
  return out;
}

std::istream& operator>>(std::istream& in, CQxPhonemeInventory& inventory) {
  uint32_t n = 0;
  if (!QxReadU32(in, &n)) return in;
  // Checked before the vector is sized, so an oversized count allocates nothing.
  if (n > CQxPhonemeInventory::kMaxPhonemes) {
    in.setstate(std::ios::failbit);
    return in;
  }
  std::vector<CQxString> names(n);
  for (CQxString& name : names)
    if (!(in >> name)) return in;
  inventory.m_names = std::move(names);
  return in;
}
