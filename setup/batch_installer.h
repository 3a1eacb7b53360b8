// CBatchInstaller: the batch installation without the main dialog: add-in settings of the word
// processor and the spreadsheet, the installed layout under one destination root (DATA\, ITRAIN\,
// BIN\), the servers, US English with its background lexicon, the reset of the per-user settings and
// the check of the context interface library. Reports go to message boxes captioned "Setup" owned by
// the batch's window; progress goes to the caller's function.
#ifndef SETUP_BATCH_INSTALLER_H
#define SETUP_BATCH_INSTALLER_H

#include <functional>

#include "platform/basalk.h"
#include "setup/install_library.h"

// The registry root the batch run writes into the registry-root file beside the programs.
inline constexpr const char* kBatchInstallRoot = "SOFTWARE\\Vandrel Speech\\Quillora\\98.00";
// Where the add-in settings look up the programs' folders (machine-wide, not below the system's root).
inline constexpr const char* kBatchVendorKey = "SOFTWARE\\Microsoft";

struct CBatchParameters {
  CQxString source;       // data source folder
  CQxString destination;  // destination root
  void* owner = nullptr;  // window that owns the message boxes
};

class CBatchInstaller {
 public:
  // The source folder and the destination root get a trailing backslash.
  CBatchInstaller(const CBatchParameters& parameters, std::function<void(int)> progress);
  // Runs every step; a declined or failed preparation of the data folder ends the run early.
  void Run();

  // For tests: the entry points to use instead of binding the install library, and the key below which
  // the programs' folders are looked up.
  void UseEntryPoints(const CSetupEntryPoints& entry_points);
  void SetVendorKey(const CQxString& vendor_key) { m_vendor_key = vendor_key; }

  const CQxString& DataFolder() const { return m_data; }
  const CQxString& TrainingFolder() const { return m_training; }
  const CQxString& ProgramsFolder() const { return m_programs; }

 private:
  void Error(const CQxString& text);
  bool PrepareDataFolder();
  void InstallServers();
  void InstallUsEnglish();
  void CheckContextInterface();

  CBatchParameters m_parameters;
  std::function<void(int)> m_progress;
  CQxString m_data, m_training, m_programs;
  CQxString m_vendor_key = kBatchVendorKey;
  bool m_use_own_entry_points = false;
  CSetupInstallLibrary m_library;
};

// Writes the word processor's and then the spreadsheet's add-in settings below the system's root
// (machine-wide); a program whose folder cannot be read below vendor_key is skipped.
void QxWriteAddInSettings(const CQxString& vendor_key);

// The report for a result of the context builder's interface check; empty for 0.
CQxString QxContextInterfaceReport(int32_t result);

#endif  // SETUP_BATCH_INSTALLER_H
