/*
 * Builds both case tables at compile time from one list of letter pairs, so the two directions
 * agree, and forms words by looking up each byte, independent of any locale.
 */
#include "background-lexicon/case_forms.h"

#include <array>

namespace {

struct CaseTables {
  std::array<unsigned char, 256> lower;
  std::array<unsigned char, 256> upper;
};

constexpr CaseTables BuildCaseTables() {
  CaseTables tables{};
  for (int b = 0; b < 256; ++b) {
    // Each byte starts as its own partner, so one without a pair passes through both tables
    // unchanged.
    tables.lower[b] = static_cast<unsigned char>(b);
    tables.upper[b] = static_cast<unsigned char>(b);
  }
  auto pair = [&tables](int upper, int lower) {
    tables.lower[upper] = static_cast<unsigned char>(lower);
    tables.upper[lower] = static_cast<unsigned char>(upper);
  };
  for (int b = 'A'; b <= 'Z'; ++b) pair(b, b + 0x20);
  // Stops at 0xDE because 0xDF has no partner here; 0xFF is paired with 0x9F below.
  for (int b = 0xC0; b <= 0xDE; ++b) {
    if (b != 0xD7) pair(b, b + 0x20);  // 0xD7 is the multiplication sign, 0xF7 the division sign
  }
  pair(0x8A, 0x9A);
  pair(0x8C, 0x9C);
  pair(0x9F, 0xFF);
  return tables;
}

constexpr CaseTables kCaseTables = BuildCaseTables();

}  // namespace

unsigned char LowerCase1252(unsigned char byte) { return kCaseTables.lower[byte]; }
unsigned char UpperCase1252(unsigned char byte) { return kCaseTables.upper[byte]; }

std::string LowerCaseForm(std::string_view word) {
  std::string form(word);
  for (char& c : form) c = static_cast<char>(LowerCase1252(static_cast<unsigned char>(c)));
  return form;
}

std::string CapitalisedForm(std::string_view word) {
  std::string form = LowerCaseForm(word);
  // The guard is needed because word[0] must not be read from an empty view.
  if (!form.empty()) form[0] = static_cast<char>(UpperCase1252(static_cast<unsigned char>(word[0])));
  return form;
}
