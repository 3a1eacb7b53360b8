/*
 * Gives each test registry root a unique name and points the kernel's registry override at it. The
 * constructor, destructor and Clear() share g_roots, a list guarded by a mutex. The list also owns
 * the system instances, so dropping an entry ends its instance.
 */
#include "testing/registry_root.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "testing/system_instance.h"

namespace {
std::atomic<unsigned> g_roots_made{0};
// The roots that exist with their system instances, latest last: the override is the latest one's.
struct Root {
  CQxString path;
  std::unique_ptr<QxOwnSystemInstance> instance;
};
std::mutex g_roots_mutex;
std::vector<Root> g_roots;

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
  // Must precede the instance, whose constructor writes its setting under the current root.
  CQxRegistryKey::SetRootOverride(m_path);
  auto instance = std::make_unique<QxOwnSystemInstance>(label);
  if (!instance->IsReady()) ADD_FAILURE() << "no system instance of its own: " << instance->Error();
  std::lock_guard<std::mutex> lock(g_roots_mutex);
  // Stored even when the instance is not ready, because the destructor erases the entry it finds
  // by path.
  g_roots.push_back(Root{m_path, std::move(instance)});
}

QxPrivateRegistryRoot::~QxPrivateRegistryRoot() {
  {
    std::lock_guard<std::mutex> lock(g_roots_mutex);
    g_roots.erase(std::find_if(g_roots.begin(), g_roots.end(), [&](const Root& root) { return root.path == m_path; }));
    // With roots A then B, ending A first leaves B's path set; ending B first puts A's back.
    CQxRegistryKey::SetRootOverride(g_roots.empty() ? CQxString() : g_roots.back().path);
  }
  DeleteBelowParent(m_name);
}

void QxPrivateRegistryRoot::Clear() {
  CQxRegistryKey::SetRootOverride("");
  DeleteBelowParent(m_name);
  // The deletion took the instance setting too, and Write() below needs the override back to land
  // in this root.
  CQxRegistryKey::SetRootOverride(m_path);
  std::lock_guard<std::mutex> lock(g_roots_mutex);
  for (Root& root : g_roots)
    if (root.path == m_path) root.instance->Write();
}
