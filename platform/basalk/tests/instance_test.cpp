// The system instance: how its setting reads, and the names and ports it gives.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/basalk.h"
#include "platform/basalk/instance.h"
#include "platform/basalk/testing/kernel_fixture.h"

namespace {

TEST(InstanceSetting, ReadsNameAndPortBase) {
  const struct {
    const char* value;
    const char* name;
    unsigned long port_base;
  } kCases[] = {
      {"", "", 0},
      {"t1", "t1", 0},
      {"Test-1_a", "Test-1_a", 0},
      {"t1,40000", "t1", 40000},
      {",40000", "", 40000},
      {"t1,1024", "t1", 1024},
      {"t1,65528", "t1", 65528},
      {"t1,65529", "t1", 0},      // the block would pass the last port
      {"t1,1023", "t1", 0},       // below the system's ports
      {"t1,4x", "t1", 0},
      {"t1,", "t1", 0},
      {"t1,+4000", "t1", 0},
      {"t1,0040000", "t1", 0},    // more digits than a port has
      {"a,b,40000", "a%2Cb", 40000},  // the name ends at the last comma
      {"a@b\\c.d", "a%40b%5Cc%2Ed", 0},
      {"a b\xe9", "a%20b%E9", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    const QxInstance instance = QxParseInstance(c.value);
    EXPECT_EQ(instance.name.str(), c.name);
    EXPECT_EQ(instance.port_base, c.port_base);
  }
  EXPECT_EQ(QxFormatInstance("t1", 40000).str(), "t1,40000");
  EXPECT_EQ(QxFormatInstance("t1", 0).str(), "t1");
}

class InstanceTest : public KernelTest {
 protected:
  void SetInstance(const char* value) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), kernel;
    ASSERT_TRUE(root.OpenSubKey(kQxKernelKey, kernel, 1));
    ASSERT_TRUE(kernel.SetValue(kQxInstanceValue, CQxString(value)));
  }
};

TEST_F(InstanceTest, NamesAndPortsFollowTheSetting) {
  const struct {
    const char* value;
    const char* name;  // for "QxName"
    unsigned long broker_port, audio_port, other_port;
  } kCases[] = {
      {"", "QxName", 1024, 1026, 1032},
      {"t1", "t1@QxName", 1024, 1026, 1032},
      {"t1,40000", "t1@QxName", 40000, 40002, 1032},
      {",40000", "QxName", 40000, 40002, 1032},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    SetInstance(c.value);
    EXPECT_EQ(QxInstanceName("QxName").str(), c.name);
    EXPECT_EQ(QxInstanceName("").str(), "");
    EXPECT_EQ(QxInstancePort(1024), c.broker_port);
    EXPECT_EQ(QxInstancePort(1026), c.audio_port);
    EXPECT_EQ(QxInstancePort(1032), c.other_port);
    EXPECT_EQ(QxInstanceName(QxOutsideName("QxName")).str(), "Local\\QxName");
  }
}

// The same name in two instances gives two objects; an outside name gives the one object that a program
// outside the system opens by the bare name.
TEST_F(InstanceTest, InstancesKeepTheirNamedObjectsApart) {
  const std::string name = "QxInstanceTest." + std::to_string(GetCurrentProcessId());
  SetInstance("one");
  CQxSemaphore first(CQxString(name), 0, 1);
  ASSERT_TRUE(first.IsValid());
  CQxSharedMemory first_block(QxOutsideName(name + ".outside"), 64);
  ASSERT_TRUE(first_block.IsValid());
  SetInstance("two");
  CQxSemaphore second(CQxString(name), 0, 1);
  ASSERT_TRUE(second.IsValid());
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CQxSharedMemory second_block(QxOutsideName(name + ".outside"), 64);
  EXPECT_TRUE(second_block.Existed());
  CQxSemaphore again(CQxString(name), 0, 1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  HANDLE outside = OpenFileMappingA(FILE_MAP_READ, FALSE, (name + ".outside").c_str());
  EXPECT_NE(outside, nullptr) << "error " << GetLastError();
  if (outside) CloseHandle(outside);
}

}  // namespace
