/*
 * Runs an unattended installation of the recognition data and writes the registry settings for the
 * office programs. The caller builds a CBatchInstaller, may supply its own entry points, and then
 * calls Run, which works through the steps in order and reports progress as a number up to 100.
 * Preparing the data folder is the one step that can end the run; later failures are shown in a
 * message box and the next step follows. The actual installing is done by library functions
 * reached through m_library, which therefore has to be bound or given entry points before the
 * first of them is called.
 */
#include "setup/batch_installer.h"

#include <windows.h>

#include <string>

#include "setup/context_builder.h"
#include "setup/setup_guards.h"
#include "setup/setup_items.h"

namespace {

constexpr const char* kCaption = "Setup";

struct CAddInProgram {
  const char* folder_key;    // below the vendor key
  const char* folder_value;
  const char* program_file;
  // An initializer_list does not own its elements. It works here because the table below has
  // static storage duration, and the lists' arrays live as long as the table does.
  std::initializer_list<const char*> dialog_classes;
  const char* dialog_phrases, *menu_phrases;
};

const CAddInProgram kAddInPrograms[] = {
    {"Office\\8.0\\New User Settings\\Word\\Options", "PROGRAMDIR", "WINWORD.EXE",
     {"Afx:2e400000:b:14ce:6:", "bosa_sdm_Microsoft Word 8.0", "bosa_sdm_Microsoft Word for Windows 95", "NewDlgClass",
      "sa_sdm_Microsoft Word 8.0", "sa_sdm_Microsoft Word for Windows 95"},
     ".\\ww8dlg.ini", ".\\ww8men.ini"},
    {"Office\\8.0\\Excel\\InstallRoot", "PATH", "EXCEL.EXE", {"bosa_sdm_XL8"}, ".\\exel8dlg.ini", ".\\exel8men.ini"},
};

// The front-end's key names (it reads them; the setup writes them).
constexpr const char* kUnknownControlHolders = "Unknown-Control Holders";
constexpr const char* kUnknownMenuClasses = "Unknown-Menu Classes";

void WriteAddIn(const CQxString& vendor_key, const CAddInProgram& program) {
  CQxRegistryKey vendor(vendor_key, CQxRegistryKey::KEY_TYPE_MACHINE), folder_key;
  CQxString folder;
  // A program whose folder is not in the registry is taken as not installed, and nothing is
  // written for it.
  if (!vendor.OpenSubKey(program.folder_key, folder_key, 0) || !folder_key.GetValue(program.folder_value, folder))
    return;
  std::string path = QxWithBackslash(folder).str() + program.program_file;
  // A backslash separates subkeys in the registry, so the path needs slashes to serve as one key
  // name: C:\Office\EXCEL.EXE becomes C:/Office/EXCEL.EXE.
  for (char& c : path)
    if (c == '\\') c = '/';
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), holders, holder, menus, menu;
  if (root.OpenSubKey(kUnknownControlHolders, holders, 1) && holders.OpenSubKey(CQxString(path), holder, 1)) {
    for (const char* dialog_class : program.dialog_classes) holder.SetValue(dialog_class, program.dialog_phrases);
  }
  if (root.OpenSubKey(kUnknownMenuClasses, menus, 1)) {
    // This value sits above the individual programs, so each program found writes the same one
    // again.
    menus.SetValue("MsoCommandBarPopup", "Zarpo");
    if (menus.OpenSubKey(CQxString(path), menu, 1)) {
      menu.SetValue("MenuBar", program.menu_phrases);
      menu.SetValue("Menus", program.menu_phrases);
    }
  }
}

}  // namespace

void QxWriteAddInSettings(const CQxString& vendor_key) {
  for (const CAddInProgram& program : kAddInPrograms) WriteAddIn(vendor_key, program);
}

// Turns the builder's result into a text, where an empty text means success. The cast to unsigned
// makes negative results large: -1 becomes 4294967295 and is reported as invalid, like anything
// above 11. The codes from 1 to 11 without a text of their own, such as 8, get the last message.
CQxString QxContextInterfaceReport(int32_t result) {
  const uint32_t code = static_cast<uint32_t>(result);
  if (code == 0) return "";
  if (code == 6) return "The Themarel could not be created!";
  if (code == 7) return "The Themarel DLL is corrupted!";
  if (code == 9) return "The Themarel parameters are wrong!";
  if (code > 11) return "The Themarel DLL is invalid!";
  return "The Themarel could not be installed!";
}

// The progress function is called without a test, so it must not be empty.
CBatchInstaller::CBatchInstaller(const CBatchParameters& parameters, std::function<void(int)> progress)
    : m_parameters(parameters), m_progress(std::move(progress)) {
  m_parameters.source = QxWithBackslash(parameters.source);
  m_parameters.destination = QxWithBackslash(parameters.destination);
}

// Has to be called before Run, which otherwise binds the library itself.
void CBatchInstaller::UseEntryPoints(const CSetupEntryPoints& entry_points) {
  m_library.SetEntryPoints(entry_points);
  m_use_own_entry_points = true;
}

void CBatchInstaller::Error(const CQxString& text) {
  QxMessageBox(m_parameters.owner, text.GetText(), kCaption, MB_OK | MB_ICONSTOP);
}

void CBatchInstaller::Run() {
  QxWriteAddInSettings(m_vendor_key);
  m_data = m_parameters.destination + CQxString("DATA\\");
  m_training = m_parameters.destination + CQxString("ITRAIN\\");
  m_programs = m_parameters.destination + CQxString("BIN\\");
  m_progress(0);
  if (!m_use_own_entry_points) m_library.Bind();
  // Every false ends here, whether the user declined or an error was already shown, so after an
  // error this is a second message.
  if (!PrepareDataFolder()) {
    QxMessageBox(m_parameters.owner, "No new data will be installed!", kCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  const CQxString root_file = m_programs + CQxString(kQxRegistryRootFile);
  if (!QxWriteRegistryRootFile(root_file, kBatchInstallRoot)) Error("Cannot write " + root_file.str());
  InstallServers();
  m_progress(5);
  InstallUsEnglish();
  m_progress(60);
  CheckContextInterface();
  // No work is left for these positions; they bring the display to its end.
  for (int position : {70, 80, 100}) m_progress(position);
}

bool CBatchInstaller::PrepareDataFolder() {
  // Tested before anything else because the folder's whole content may be deleted below.
  if (!QxIsDeletableFolder(m_data)) {
    Error("The destination " + m_data.str() + " is refused: it must be a folder below a drive's root.");
    return false;
  }
  CQxFileSystemDirectory data(m_data);
  if (data.IsOnDisk()) {
    if (QxMessageBox(m_parameters.owner, "Do you want to overwrite your old data?", kCaption,
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
      return false;
    if (!QxDeleteOldFolder(m_data)) {
      Error("Cannot delete old data\nfrom the " + m_data.str() + " directory!");
      return false;
    }
  }
  // Covers both a first installation and the state after the deletion; a folder that is still
  // there is not created again.
  if (!data.IsOnDisk() && !data.CreateOnDisk()) {
    Error("Cannot create the " + m_data.str() + " directory");
    return false;
  }
  if (!data.IsOnDisk()) {
    Error("Cannot find the " + m_data.str() + " directory");
    return false;
  }
  return true;
}

void CBatchInstaller::InstallServers() {
  const CSetupEntryPoints& library = m_library.EntryPoints();
  // An entry point reports failure with 0. The error is shown, and the remaining settings are
  // written all the same.
  if (!QxCallEntryPoint(library.servers, m_data.GetText(), m_programs.GetText(), m_training.GetText(), 0u))
    Error("Cannot install servers");
  if (!QxDeleteUserSettings())
    Error("The per-user settings under " + CQxRegistryKey::GetRootPath().str() + " were not removed.");
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker;
  if (root.OpenSubKey("Broker", broker, 1)) broker.SetValue("UseDirectTelvan", 1ul);
}

void CBatchInstaller::InstallUsEnglish() {
  const CSetupEntryPoints& library = m_library.EntryPoints();
  const CSetupFileSet files(m_parameters.source);
  const CQxString training = m_training + CQxString("US_ENGLI\\");
  const bool folder = QxCallEntryPoint(library.language1, training.GetText(), 900u) != 0;
  // The array keeps the 13 strings alive while the library reads the pointers from GetText. Their
  // order is that of the entry point's parameters and must not change.
  const std::array<CQxString, 13> f = files.LanguageFiles(kSetupUsEnglish);
  // Without the training folder the language call is skipped, and both failures lead to the same
  // message. The training parameters and the lexicon are tried in any case.
  const bool language = folder && QxCallEntryPoint(library.language2, static_cast<uint32_t>(kSetupUsEnglish.id),
                                                   f[0].GetText(), f[1].GetText(), f[2].GetText(), f[3].GetText(),
                                                   f[4].GetText(), f[5].GetText(), f[6].GetText(), f[7].GetText(),
                                                   f[8].GetText(), f[9].GetText(), f[10].GetText(), f[11].GetText(),
                                                   f[12].GetText());
  if (!language) Error("Cannot install language 'US_English'");
  if (!QxCallEntryPoint(library.train_parameters, static_cast<uint32_t>(kSetupUsEnglish.id),
                        files.TrainingParameters(kSetupUsEnglish).GetText(),
                        files.AdaptationParameters(kSetupUsEnglish).GetText()))
    Error("Cannot install training parameters for language 'US_English'");
  m_progress(30);
  if (!QxCallEntryPoint(library.copy_lemmora, static_cast<uint32_t>(kSetupUsEnglish.id),
                        files.LemmoraFile(kSetupUsEnglish, kSetupUsEnglish.library_file).GetText(),
                        files.LemmoraFile(kSetupUsEnglish, kSetupUsEnglish.lexicon_file).GetText(),
                        files.LemmoraFile(kSetupUsEnglish, kSetupUsEnglish.bitmap_file).GetText()))
    Error("Cannot install 'US_English' background lexicon");
}

void CBatchInstaller::CheckContextInterface() {
  const CSetupFileSet files(m_parameters.source);
  const CQxString library = files.ContextInterfaceLibrary();
  const CQxString folder = CQxFileName(library).GetFolder();
  const CQxString report = QxContextInterfaceReport(QxCallContextBuilder("", "", library, folder, 1));
  // An empty report means success, so the user sees nothing.
  if (!report.IsEmpty()) Error(report);
}
