#include "recognition/lexica/tests/lexica_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/basalk.h"
#include "testing/registry_root.h"

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof(two), "%02X ", c);
    out += two;
  }
  return out;
}

namespace {

// Every test of this program sees a registry root of its own.
const ::testing::Environment* const g_root =
    ::testing::AddGlobalTestEnvironment(new QxRegistryRootEnvironment("lexica"));

}  // namespace
