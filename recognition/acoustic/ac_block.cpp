/*
 * Streams blocks through pointers; a read passes a new block to the caller only when the whole
 * record was read.
 */
#include "recognition/acoustic/ac_block.h"

#include <istream>
#include <memory>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxAcBlock* block) { return out << *block; }

std::istream& operator>>(std::istream& in, CQxAcBlock*& block) {
  block = nullptr;
  auto read = std::make_unique<CQxAcBlock>();
  in >> *read;
  if (!in.fail()) block = read.release();
  return in;
}
