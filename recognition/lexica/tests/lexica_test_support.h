// Helpers shared by the lexica tests: phoneme sequences and lists from literals, stream bytes, and
// a private registry root for the whole test program (the scrambler key is read from the registry).
#ifndef RECOGNITION_LEXICA_TESTS_LEXICA_TEST_SUPPORT_H
#define RECOGNITION_LEXICA_TESTS_LEXICA_TEST_SUPPORT_H

#include <initializer_list>
#include <sstream>
#include <string>

#include "platform/lautmark.h"

inline CQxPhonemeSequence Seq(std::initializer_list<signed char> codes) {
  CQxPhonemeSequence seq;
  seq.Add(codes.begin(), static_cast<unsigned long>(codes.size()));
  return seq;
}

// A list of sequences, each given as its codes.
inline CQxPhonemeSequenceList ListOf(std::initializer_list<std::initializer_list<signed char>> sequences) {
  CQxPhonemeSequenceList list;
  for (const auto& codes : sequences) list.AppendCopy(Seq(codes));
  return list;
}

template <class T>
std::string StreamBytes(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Bytes from a literal that may hold NULs: Bin("\x01\0", 2).
inline std::string Bin(const char* bytes, std::size_t n) { return std::string(bytes, n); }

// Hex dump for failure messages.
std::string Hex(const std::string& bytes);

#endif  // RECOGNITION_LEXICA_TESTS_LEXICA_TEST_SUPPORT_H
