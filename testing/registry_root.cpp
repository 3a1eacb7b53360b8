#include "testing/registry_root.h"

#include <atomic>

namespace {
std::atomic<unsigned> g_roots_made{0};

void DeleteBelowParent(const std::string& name) {
  for (int hive : {CQxRegistryKey::KEY_TYPE_MACHINE, CQxRegistryKey::KEY_TYPE_USER}) {
    CQxRegistryKey parent(kQxTestRegistryParent, hive);
    parent.DeleteSubKey(CQxString(name));
  }
}
}  // namespace

QxPrivateRegistryRoot::QxPrivateRegistryRoot(const std::string& label)
    : m_name(label + "-" + std::to_string(QxGetCurrentProcessId()) + "-" + std::to_string(++g_roots_made)),
      m_path(CQxString(kQxTestRegistryParent) + CQxString("\\") + CQxString(m_name)) {
  DeleteBelowParent(m_name);  // left by a process that died with the same id
  CQxRegistryKey::SetRootOverride(m_path);
}

QxPrivateRegistryRoot::~QxPrivateRegistryRoot() {
  CQxRegistryKey::SetRootOverride("");
  DeleteBelowParent(m_name);
}

void QxPrivateRegistryRoot::Clear() {
  CQxRegistryKey::SetRootOverride("");
  DeleteBelowParent(m_name);
  CQxRegistryKey::SetRootOverride(m_path);
}
