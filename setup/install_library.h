// CSetupInstallLibrary: the install library QxInstal.dll loaded from the programs' folder and its
// sixteen entry points bound by name. The library stays loaded for the life of the process.
// An entry point that is not bound is never called: its step fails as when the library answered 0.
#ifndef SETUP_INSTALL_LIBRARY_H
#define SETUP_INSTALL_LIBRARY_H

#include "setup/install/qxinstal.h"

struct CSetupEntryPoints {
  QXINSTALLCONTEXT context = nullptr;
  QXINSTALLUSERLEXICON user_lexicon = nullptr;
  QXINSTALLUSERLANGUAGEMODEL user_language_model = nullptr;
  QXINSTALLUSER user = nullptr;
  QXINSTALLSERVERS servers = nullptr;
  QXINSTALLUNUSED language = nullptr;
  QXINSTALLLANGUAGE1 language1 = nullptr;
  QXINSTALLLANGUAGE2 language2 = nullptr;
  QXINSTALLCOPYLEMMORA copy_lemmora = nullptr;
  QXINSTALLUNUSED uninstall = nullptr, import_user = nullptr, export_user = nullptr, number_of_users = nullptr,
                  installed_user = nullptr, add_server = nullptr;
  QXINSTALLINITRAINPARAMSET train_parameters = nullptr;
};

class CSetupInstallLibrary {
 public:
  // Loads kQxInstallLibraryFile from the programs' folder (once) and binds the entry points in their
  // order; reports the failure in an ownerless message box ("Error") and answers false: nothing
  // is bound when the library did not load, and the entry points before the first missing one are.
  bool Bind();
  const CSetupEntryPoints& EntryPoints() const { return m_entry_points; }
  // For tests: entry points of their own in place of the library's.
  void SetEntryPoints(const CSetupEntryPoints& entry_points) { m_entry_points = entry_points; }

 private:
  CSetupEntryPoints m_entry_points;
};

// Calls entry point with the arguments; 0 when it is not bound.
template <class Function, class... Arguments>
uint32_t QxCallEntryPoint(Function entry_point, Arguments... arguments) {
  return entry_point ? entry_point(arguments...) : 0;
}

#endif  // SETUP_INSTALL_LIBRARY_H
