/*
 * Runs the installation as one fixed sequence steered by the view's check boxes. QxRunInstallation
 * locks the controls, completes the paths and hands over to CInstallation, which prepares the data
 * folder and then calls the install library for the servers, languages, contexts and users. That
 * order matters, because the later calls open the store at the data root that the servers' call
 * records. A failed step shows a message and the run goes on, while an exception ends it.
 */
#include "setup/install_sequence.h"

#include <windows.h>

#include <string>

#include "setup/setup_guards.h"
#include "setup/setup_items.h"
#include "setup/setup_resources.h"

namespace {

// Keeps references to the view and the entry points, so both must outlive it. The paths are its
// own copy and must already end with a backslash, because names are appended to them as they are.
class CInstallation {
 public:
  CInstallation(CSetupInstallView& view, const CSetupEntryPoints& library, const CSetupPaths& paths)
      : m_view(view), m_library(library), m_paths(paths), m_files(paths.source) {}

  void Run() {
    m_view.ReportProgress(0, "Deleting old Database...");
    PrepareDestination();
    const CQxString root_file = m_paths.exec + CQxString(kQxRegistryRootFile);
    if (!QxWriteRegistryRootFile(root_file, kSetupInstallRoot)) Report("Can not write " + root_file.str() + "!");
    m_view.ReportProgress(3, "Generating Registry...");
    if (!QxCallEntryPoint(m_library.servers, Text(m_paths.data), Text(m_paths.exec), Text(m_paths.itrain), 0u))
      Report("Error:  InstallServers((const char *)m_dataPath, (const char *)m_execPath, (const char *)m_itrainPath)");
    Languages();
    Contexts();
    Users();
    m_view.ReportProgress(100, "Installation completed.");
    // Reached even when steps above reported failures, since none of them stops the run; an
    // exception skips it.
    Report("Data generation finished!");
  }

  void Report(const CQxString& text) { QxMessageBox(m_view.Owner(), text.GetText(), kSetupProgramName, MB_OK); }

 private:
  // The pointer belongs to the string, so the string must live through the call. A temporary
  // written in an argument list does: it is destroyed when the whole expression ends, after the
  // entry point has returned.
  static const char* Text(const CQxString& text) { return text.GetText(); }

  // Removes the old data when asked and makes the folder; the installation goes on whatever fails.
  // Only the recursive delete is guarded: it is never handed a drive, a share or a relative path, nor
  // a folder that holds anything but the system's data.
  void PrepareDestination() {
    CQxFileSystemDirectory data(m_paths.data);
    if (m_view.IsChecked(IDC_REMOVE_OLD) && data.IsOnDisk()) {
      if (!QxIsDeletableFolder(m_paths.data))
        Report("The old data in \"" + m_paths.data.str() +
               "\" is not removed: only a folder below a drive's root is deleted.");
      else if (!QxHoldsOnlySystemData(m_paths.data))
        Report("The old data in \"" + m_paths.data.str() +
               "\" is not removed: the folder holds files that are not the system's data.");
      else if (!QxDeleteOldFolder(m_paths.data))
        Report("Can not delete on destination disk!");
    }
    // Asked of the disk again, because the folder may just have been deleted. If the deletion was
    // refused or not wanted, the folder is still there and the installation goes into it as it
    // stands.
    if (!data.IsOnDisk()) {
      if (!data.CreateOnDisk()) Report("Can not write on destination disk!");
      if (!data.IsOnDisk()) Report("Can not write on destination disk!");
    }
  }

  void Language(const CSetupLanguage& language, int first, const char* first_text, int second,
                const char* second_text) {
    m_view.ReportProgress(first, first_text);
    const CQxString training = m_paths.itrain + CQxString(std::string(language.folder) + "\\");
    // Must come before QxInstallLanguage2, which picks up the training folder that the library
    // remembers from this call.
    if (!QxCallEntryPoint(m_library.language1, Text(training), 900u)) Report("Error:  InstallLanguage1()");
    // Passed on by position, so the order of LanguageFiles has to follow QXINSTALLLANGUAGE2 after
    // the language id: f[0] is the female references and f[12] the recognizer parameters. The
    // library takes f[7], f[9] and f[11] but does not read them.
    const std::array<CQxString, 13> f = m_files.LanguageFiles(language);
    if (!QxCallEntryPoint(m_library.language2, static_cast<uint32_t>(language.id), Text(f[0]), Text(f[1]),
                          Text(f[2]), Text(f[3]), Text(f[4]), Text(f[5]), Text(f[6]), Text(f[7]), Text(f[8]),
                          Text(f[9]), Text(f[10]), Text(f[11]), Text(f[12])))
      Report("Error:  InstallLanguage2()");
    m_view.ReportProgress(second, second_text);
    if (!QxCallEntryPoint(m_library.train_parameters, static_cast<uint32_t>(language.id),
                          Text(m_files.TrainingParameters(language)), Text(m_files.AdaptationParameters(language))))
      Report("Error:  InstallInitialTrainingParameterSet()");
  }

  void Lexicon(const CSetupLanguage& language, int position, const char* text) {
    m_view.ReportProgress(position, text);
    if (!QxCallEntryPoint(m_library.copy_lemmora, static_cast<uint32_t>(language.id),
                          Text(m_files.LemmoraFile(language, language.library_file)),
                          Text(m_files.LemmoraFile(language, language.lexicon_file)),
                          Text(m_files.LemmoraFile(language, language.bitmap_file))))
      Report("Error:  InstallCopyLemmora()");
  }

  // Each box is judged by itself: a ticked lexicon is installed even if its language is not
  // ticked. The steps are ordered so that the progress does not fall, from 6 up to 38.
  void Languages() {
    if (m_view.IsChecked(kSetupUsEnglish.language_box))
      Language(kSetupUsEnglish, 6, "US-English Language (takes some minutes) ...", 11,
               "Installing Training Parameter Set...");
    if (m_view.IsChecked(kSetupUsEnglish.lexicon_box))
      Lexicon(kSetupUsEnglish, 12, "Installing BG Lexicon US (takes some minutes) ...");
    if (m_view.IsChecked(kSetupGerman.language_box))
      Language(kSetupGerman, 25, "Installing German language (takes some minutes) ...", 35,
               "Installing German Training Parameter Set ...");
    if (m_view.IsChecked(kSetupFrench.language_box))
      Language(kSetupFrench, 36, "Installing French language (takes some minutes) ...", 37,
               "Installing French Training Parameter Set ...");
    if (m_view.IsChecked(kSetupGerman.lexicon_box))
      Lexicon(kSetupGerman, 38, "Installing BG Lexicon German (takes some minutes) ...");
    if (m_view.IsChecked(kSetupFrench.lexicon_box))
      Lexicon(kSetupFrench, 38, "Installing BG Lexicon french (takes some minutes) ...");
  }

  void Contexts() {
    static constexpr struct {
      const char* label;
      int position;
      const char* text;
    } kOrder[] = {{"EMC", 50, "Installing EMC ..."},
                  {"GCC", 50, "Installing GCC ..."},
                  {"PELK", 55, "Installing Context of PELK ..."},
                  {"CompDemo", 60, "Installing Context Compdemo ..."},
                  {"German Test", 65, "Installing German Test Context..."},
                  {"French Test", 65, "Installing french Test Context..."}};
    // The labels are looked up with QxSetupContext, so they must stay equal to the ones it knows.
    for (const auto& step : kOrder) {
      const CSetupContext& context = QxSetupContext(step.label);
      if (!m_view.IsChecked(context.box)) continue;
      m_view.ReportProgress(step.position, step.text);
      const std::array<CQxString, 3> files = m_files.ContextFiles(context);
      const CSetupContextDescriptor descriptor(context);
      const CQxString key = QxSetupContextKey(context);
      if (!QxCallEntryPoint(m_library.context, Text(files[0]), Text(files[1]), Text(files[2]), "", "",
                            descriptor.Get()))
        Report("Error:  InstallContext()");
      // This call and the next confirm what the context call stored, so they must follow it. They
      // run even if it failed, and one cause can then show up to three messages.
      if (!QxCallEntryPoint(m_library.user_lexicon, Text(files[1]), Text(files[2]), context.lexicon_name,
                            Text(key), "Admin", 0u))
        Report("Error:  installUserLexiconFuncPtr()");
      if (!QxCallEntryPoint(m_library.user_language_model, "", context.language_model_name, context.lexicon_name,
                            Text(key), "Admin", 0u))
        Report("Error:  installUserLanguageModelFuncPtr()");
    }
  }

  void Users() {
    static constexpr struct {
      const char* label;
      int position;
      const char* text;
      const char* failure;
    } kOrder[] = {{"Default (EMC, Male)", 70, "Installing Default User ...", "Error:  InstallUser()"},
                  {"Compdemo (Male)", 75, "Installing User Compdemo-Male...", "Error:  Install User Compdemo-Male"},
                  {"PELK (Male)", 80, "Installing User PELK-Male...", "Error:  Install User PELK-Male"},
                  {"Tolve (PELK, Female)", 85, "Installing Miss Tolve (bla, bla)...", "Error:  Install User MsTolve"},
                  {"Brolv (EMC, Male)", 90, "Installing User Brolv...", "Error:  Install User Brolv"},
                  {"Ysko (EMC, Female)", 95, "Installing User Ysko...", "Error:  Install User Ysko"}};
    // Each user is installed with the context named in user.context, so the users must follow the
    // contexts. Whether that context's box was ticked is not checked here.
    for (const auto& step : kOrder) {
      const CSetupUser& user = QxSetupUser(step.label);
      if (!m_view.IsChecked(user.box)) continue;
      m_view.ReportProgress(step.position, step.text);
      // The US English id is sent for every user; the library ignores this argument.
      if (!QxCallEntryPoint(m_library.user, user.name, user.sex, Text(m_files.UserReferences(user)),
                            static_cast<uint32_t>(kSetupUsEnglish.id), user.context))
        Report(step.failure);
    }
  }

  CSetupInstallView& m_view;
  const CSetupEntryPoints& m_library;
  CSetupPaths m_paths;
  CSetupFileSet m_files;
};

}  // namespace

void QxRunInstallation(CSetupInstallView& view, const CSetupEntryPoints& library, CSetupPaths paths) {
  view.EnableControls(false);
  // Filled by position, so the order data, source, exec, itrain must match CSetupPaths. The
  // parameter is a copy, and the caller's paths stay as they were.
  paths = {QxWithBackslash(paths.data), QxWithBackslash(paths.source), QxWithBackslash(paths.exec),
           QxWithBackslash(paths.itrain)};
  // Declared before the try block so that the last handler can still use Report.
  CInstallation installation(view, library, paths);
  try {
    installation.Run();
  } catch (CQxException& exception) {
    exception.Handle();
  } catch (...) {
    installation.Report("An unknown exception was thrown!");
  }
  // Reached after a normal end and after a handled exception alike, so the controls locked at the
  // start are freed again.
  view.ClearStatusPrefix();
  view.ReportProgress(0, "");
  view.EnableControls(true);
  view.EndInstallation();
}
