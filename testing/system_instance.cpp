/*
 * Picks a block of ports for one test and records it as the instance setting. The constructor
 * claims a block by a named mutex, probes its ports while Winsock is up, then formats the setting
 * and calls Write(), which can be called again later. The destructor removes the folders named
 * after the instance.
 */
#include "testing/system_instance.h"

#include <winsock2.h>
#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <string>

#include "platform/basalk/instance.h"

namespace {

constexpr unsigned long kFirstBase = 20000;
// Whole blocks only: the division drops a remainder, so no block reaches past port 32767.
constexpr unsigned long kBlocks = (32768 - kFirstBase) / kQxSystemPortCount;

std::atomic<unsigned> g_instances{0};

// Whether port can be listened on at loopback now.
bool IsFree(unsigned long port) {
  const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (probe == INVALID_SOCKET) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  const bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  closesocket(probe);
  return free;
}

}  // namespace

// An empty setting means that no block was claimed, so there are no folders to look for. The claim
// is a member and outlives this body, so the block stays held during the deletion.
QxOwnSystemInstance::~QxOwnSystemInstance() {
  if (m_setting.IsEmpty()) return;
  char local[MAX_PATH] = {};
  if (SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local) != S_OK) return;
  const std::string folder = std::string(local) + "\\";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + QxParseInstance(m_setting).name.str() + "@*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CQxFileSystemDirectory(CQxString((folder + found.cFileName).c_str())).DeleteFromDisk();
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

QxOwnSystemInstance::QxOwnSystemInstance(const std::string& label) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    m_error = "no Winsock";
    return;
  }
  const unsigned count = ++g_instances;
  const unsigned long start = (QxGetCurrentProcessId() * 7919ul + count * 131ul + GetTickCount()) % kBlocks;
  for (unsigned long tried = 0; tried < kBlocks && !m_claim; ++tried) {
    // The modulo wraps the search, so each block is tried at most once: from start = kBlocks - 1,
    // the second try is block 0 with base 20000.
    const unsigned long base = kFirstBase + ((start + tried) % kBlocks) * kQxSystemPortCount;
    auto claim = std::make_unique<CQxMutex>(QxOutsideName("QxTestPortBlock." + std::to_string(base)));
    // ERROR_ALREADY_EXISTS means another holder has this block. Claiming before probing keeps two
    // tests from both finding the same ports free.
    if (!claim->IsValid() || GetLastError() == ERROR_ALREADY_EXISTS) continue;
    bool free = true;
    for (unsigned long port = base; free && port < base + kQxSystemPortCount; ++port) free = IsFree(port);
    // Leaving the round destroys the local claim, which gives the unusable block up.
    if (!free) continue;
    m_claim = std::move(claim);
    m_port_base = base;
  }
  WSACleanup();
  if (!m_claim) {
    m_error = "no free block of ports";
    return;
  }
  m_setting = QxFormatInstance(
      CQxString(label + "-" + std::to_string(QxGetCurrentProcessId()) + "-" + std::to_string(count)), m_port_base);
  if (!Write()) m_error = "cannot write the instance setting";
}

bool QxOwnSystemInstance::Write() {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), kernel;
  // Without a claim this stops before the kernel key is opened, so no setting is stored.
  return m_claim && root.OpenSubKey(kQxKernelKey, kernel, 1) && kernel.SetValue(kQxInstanceValue, m_setting);
}
