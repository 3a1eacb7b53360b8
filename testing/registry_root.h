// A private registry root for tests: while one exists, every CQxRegistryKey under the system's default
// root lands below "SOFTWARE\Vandrel\Lumetra Brevo Tests\<unique name>" instead, so tests run in parallel
// without touching each other or a real installation. The root holds a system instance of its own
// (system_instance.h), so programs and clients under it use names and ports no other test uses. The
// root is deleted, in both hives, at the end.
#ifndef TESTING_REGISTRY_ROOT_H
#define TESTING_REGISTRY_ROOT_H

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/basalk.h"

// The one parent of every test root.
inline constexpr const char* kQxTestRegistryParent = "SOFTWARE\\Vandrel\\Lumetra Brevo Tests";

class QxPrivateRegistryRoot {
 public:
  // The root's name starts with label; the process id and a per-process count make it unique.
  // Sets the kernel's root override and writes the instance (a test failure when it cannot). Roots may
  // nest: when one goes, the override is again the latest one made of those still there.
  explicit QxPrivateRegistryRoot(const std::string& label);
  // Deletes the root with everything below it; the override goes back as said above.
  ~QxPrivateRegistryRoot();
  QxPrivateRegistryRoot(const QxPrivateRegistryRoot&) = delete;
  QxPrivateRegistryRoot& operator=(const QxPrivateRegistryRoot&) = delete;

  // Full path, e.g. "SOFTWARE\Vandrel\Lumetra Brevo Tests\broker-1234-1".
  const CQxString& Path() const { return m_path; }
  // Deletes everything below the root but the instance setting; the override stays.
  void Clear();

 private:
  std::string m_name;
  CQxString m_path;
};

// Fixture: each test runs under a root of its own.
class QxRegistryRootTest : public ::testing::Test {
 protected:
  explicit QxRegistryRootTest(const char* label = "test") : m_label(label) {}
  void SetUp() override { m_registry.emplace(m_label); }
  void TearDown() override { m_registry.reset(); }
  const CQxString& RootPath() const { return m_registry->Path(); }

  std::optional<QxPrivateRegistryRoot> m_registry;

 private:
  std::string m_label;
};

// Environment: the whole test program runs under one root. Add it with
// ::testing::AddGlobalTestEnvironment(new QxRegistryRootEnvironment("label")).
class QxRegistryRootEnvironment : public ::testing::Environment {
 public:
  explicit QxRegistryRootEnvironment(const char* label) : m_label(label) {}
  void SetUp() override { m_registry.emplace(m_label); }
  void TearDown() override { m_registry.reset(); }

 private:
  std::string m_label;
  std::optional<QxPrivateRegistryRoot> m_registry;
};

#endif  // TESTING_REGISTRY_ROOT_H
