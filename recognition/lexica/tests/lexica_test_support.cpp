#include "recognition/lexica/tests/lexica_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/basalk.h"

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
class PrivateRegistryRoot : public ::testing::Environment {
 public:
  void SetUp() override {
    m_name = "lexica-" + std::to_string(QxGetCurrentProcessId());
    CQxRegistryKey::SetRootOverride(CQxString("SOFTWARE\\Vandrel\\Lumetra Brevo Tests\\") + CQxString(m_name));
  }
  void TearDown() override {
    CQxRegistryKey parent("SOFTWARE\\Vandrel\\Lumetra Brevo Tests", CQxRegistryKey::KEY_TYPE_MACHINE);
    parent.DeleteSubKey(CQxString(m_name));
    CQxRegistryKey::SetRootOverride("");
  }

 private:
  std::string m_name;
};

const ::testing::Environment* const g_root = ::testing::AddGlobalTestEnvironment(new PrivateRegistryRoot);

}  // namespace
