/*
 * Pads labels so that the numbers line up; a label of 21 characters or more is kept whole.
 */
#include "recognition/acoustic/labelled_log.h"

#include <string>

namespace {
constexpr std::size_t kLabelWidth = 21;
}

CQxString QxLabelledNumber(const char* name, unsigned long value) {
  std::string label = std::string(name) + ":";
  if (label.size() < kLabelWidth) label.append(kLabelWidth - label.size(), ' ');
  return CQxString(label + std::to_string(value));
}
