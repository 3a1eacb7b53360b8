/*
 * Loads the install library and turns its exported names into the table of typed pointers that the
 * installation calls through. Bind takes the one library object of the process, loads it if needed
 * and looks the names up in a fixed order. Each failure is shown to the user where it happens.
 */
#include "setup/install_library.h"

#include <windows.h>

#include <string>

#include "platform/basalk.h"

namespace {
// The library of the process: loaded once, never released.
CQxWindowsDLL* LoadedLibrary() {
  static CQxWindowsDLL* library = new CQxWindowsDLL(QxGetProgramFolder() + CQxString(kQxInstallLibraryFile));
  return library;
}
}  // namespace

bool CSetupInstallLibrary::Bind() {
  CQxWindowsDLL* library = LoadedLibrary();
  // A repeated Bind skips the load once it has succeeded, and tries again if it failed before.
  if (!library->IsLoaded() && !library->Load()) {
    QxMessageBox(nullptr, "Can not load library QxInstall.dll!", "Error", MB_OK);
    return false;
  }
  CSetupEntryPoints bound;
  auto bind = [&](auto& entry_point, const char* name) {
    entry_point = reinterpret_cast<std::remove_reference_t<decltype(entry_point)>>(library->GetFuncAddress(name));
    if (entry_point) return true;
    QxMessageBox(nullptr, (std::string("Can not get function address ") + name + "!").c_str(), "Error", MB_OK);
    return false;
  };
  // The && chain stops at the first missing name, so one message appears and the later pointers
  // stay null.
  const bool all = bind(bound.context, "QxInstallContext") && bind(bound.user_lexicon, "QxInstallUserLexicon") &&
                   bind(bound.user_language_model, "QxInstallUserLanguageModel") &&
                   bind(bound.user, "QxInstallUser") && bind(bound.servers, "QxInstallServers") &&
                   bind(bound.language, "QxInstallLanguage") && bind(bound.language1, "QxInstallLanguage1") &&
                   bind(bound.language2, "QxInstallLanguage2") && bind(bound.copy_lemmora, "QxInstallCopyLemmora") &&
                   bind(bound.uninstall, "QxUnInstall") && bind(bound.import_user, "QxImportUser") &&
                   bind(bound.export_user, "QxExportUser") &&
                   bind(bound.number_of_users, "QxGetNumberOfInstalledUsers") &&
                   bind(bound.installed_user, "QxGetInstalledUser") && bind(bound.add_server, "QxAddServer") &&
                   bind(bound.train_parameters, "QxInstallIniTrainParamSet");
  // Stored even when a name was missing; QxCallEntryPoint answers 0 for the null ones.
  m_entry_points = bound;
  return all;
}
