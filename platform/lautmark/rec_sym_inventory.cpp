#include "platform/lautmark/rec_sym_inventory.h"

#include <istream>
#include <ostream>

CQxRecSymInventory::CQxRecSymInventory(unsigned long size) { m_symbols.reserve(size); }

CQxRecSymInventory::CQxRecSymInventory(const CQxPhonemeInventory* phonemes) {
  if (!phonemes) return;
  const signed char none = CQxPhonemeInventory::NotAnID();
  for (unsigned long code = 1; code <= phonemes->GetNumberOfPhonemes(); ++code)
    AppendSymbol(static_cast<signed char>(code), none, none);
}

void CQxRecSymInventory::GetUser(unsigned long index, unsigned long form, signed char& p0, signed char& p1,
                                 signed char& p2) const {
  if (index >= m_symbols.size()) {
    p0 = p1 = p2 = CQxPhonemeInventory::NotAnID();
    return;
  }
  const Symbol& s = m_symbols[index];
  p0 = s.p0;
  p1 = s.p1;
  p2 = s.p2;
}

void CQxRecSymInventory::AppendSymbol(signed char p0, signed char p1, signed char p2) {
  m_symbols.push_back({p0, p1, p2});
}

std::ostream& operator<<(std::ostream& out, const CQxRecSymInventory& inventory) {
  QxWriteU32(out, inventory.GetNumOfRecSyms());
  for (const auto& s : inventory.m_symbols) {
    const char bytes[3] = {s.p0, s.p1, s.p2};
    out.write(bytes, 3);
  }
  return out;
}

std::istream& operator>>(std::istream& in, CQxRecSymInventory& inventory) {
  uint32_t n = 0;
  if (!QxReadU32(in, &n)) return in;
  if (!QxStreamCanHold(in, n, 3)) {
    in.setstate(std::ios::failbit);
    return in;
  }
  std::string bytes;
  if (!QxReadBytes(in, static_cast<std::size_t>(n) * 3, &bytes)) return in;
  std::vector<CQxRecSymInventory::Symbol> symbols(n);
  for (uint32_t i = 0; i < n; ++i)
    symbols[i] = {static_cast<signed char>(bytes[3 * i]), static_cast<signed char>(bytes[3 * i + 1]),
                  static_cast<signed char>(bytes[3 * i + 2])};
  inventory.m_symbols = std::move(symbols);
  return in;
}
