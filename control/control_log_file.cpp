/*
 * Sets up the process's log file from the registry settings, under a once flag, and hands it to a
 * static holder whose destructor stops it at process end.
 */
#include "control/control_log_file.h"

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

#include "audio/errors/error_handler.h"
#include "control/control_settings.h"

namespace {

// Stops the log at the end of the process.
class CQxControlServerLogFile {
 public:
  explicit CQxControlServerLogFile(std::unique_ptr<CQxLogFile> log) : m_log(std::move(log)) {}
  ~CQxControlServerLogFile() {
    // The log may never have been started, as the Logfile setting can be off.
    if (m_log->IsStarted()) m_log->Stop();
  }

 private:
  std::unique_ptr<CQxLogFile> m_log;
};

}  // namespace

CQxString QxControlProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  // Keeps everything up to the last backslash: "C:\Apps\server.exe" gives "C:\Apps\". Without a
  // backslash, or when the call failed, npos + 1 wraps to 0 and the folder is empty.
  return CQxString(folder.substr(0, folder.rfind('\\') + 1));
}

void QxSetUpControlServerLogFile() {
  static std::once_flag once;
  static std::unique_ptr<CQxControlServerLogFile> the_log;
  std::call_once(once, [] {
    CQxControlRegistry settings;
    const CQxString folder = QxControlProgramFolder();
    CQxString version;
    CQxBinVersion(folder + "Tactoria.EXE").GetProductVersionText(version);
    const CQxString header = "Tactoria.EXE " + version.str();
    auto log = std::make_unique<CQxLogFile>(settings.LogfilePath(folder), header, 0);
    // Old content has to go before the start, or the new session's log would be deleted.
    if (settings.DeleteLogfile()) {
      log->Clear();
      log->Delete();
    }
    if (settings.Logfile()) log->Start();
    the_log = std::make_unique<CQxControlServerLogFile>(std::move(log));
  });
}
