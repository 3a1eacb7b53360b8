// QxInstal.dll: the install library's entry points over the store's imports (install_steps.h) and the
// registry (server_registration.h). Nothing escapes an entry point: an exception answers 0.
#include <windows.h>

#include <mutex>

#include "platform/tessary.h"
#include "recognition/store/persistent_data_root.h"
#include "setup/install/install_languages.h"
#include "setup/install/install_steps.h"
#include "setup/install/qxinstal.h"
#include "setup/install/server_registration.h"

#define QX_INSTALL_EXPORT extern "C" __declspec(dllexport)

namespace {

// Held just while g_training_folder is copied in or out, not during an import.
std::mutex g_training_mutex;
// Empty until a QxInstallLanguage1 succeeds; a failed call leaves the earlier value.
// QxInstallLanguage2 does not clear it, so a language without its own QxInstallLanguage1 would get
// the folder of the one before.
CQxString g_training_folder;  // of the last QxInstallLanguage1

// Null becomes the empty text, so one IsEmpty test covers a missing argument and a blank one.
CQxString Text(const char* text) { return text ? CQxString(text) : CQxString(); }

// "D:\Store" becomes "D:\Store\", and "D:\Store\" stays as it is. An empty text stays empty
// instead of turning into "\", so the callers' IsEmpty checks still catch it.
CQxString Folder(const char* text) {
  CQxString folder = Text(text);
  if (!folder.IsEmpty() && folder.str().back() != '\\') folder = folder + CQxString("\\");
  return folder;
}

CQxFileName File(const char* text) { return CQxFileName(Text(text)); }

template <class Step>
uint32_t Guarded(Step step) {
  try {
    return step() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The store at the data root that the registry names.
template <class Step>
uint32_t WithStore(Step step) {
  // Reading the root and opening the store happen inside the guarded step, so an exception from
  // either also answers 0. The store is local: each call opens its own and destroys it before
  // answering.
  return Guarded([&] {
    const CQxFileName root = QxGetPersistentDataRoot();
    CQxPersistentDataManager store(root, root);
    return step(store);
  });
}

uint32_t Unused(const char* name) {
  OutputDebugStringA((std::string("QxInstal: ") + name + " has no installation step and answers 0\n").c_str());
  return 0;
}

}  // namespace

QX_INSTALL_EXPORT uint32_t QxInstallServers(const char* data_folder, const char* programs_folder,
                                            const char* training_folder, uint32_t) {
  return Guarded([&] {
    const CQxString data = Folder(data_folder), programs = Folder(programs_folder), training = Folder(training_folder);
    if (data.IsEmpty() || programs.IsEmpty() || training.IsEmpty()) return false;
    // The folders come before the registry entries, so a folder that cannot be made leaves the
    // registry as it was.
    if (!CQxFileSystemDirectory(data).CreateOnDisk() || !CQxFileSystemDirectory(training).CreateOnDisk())
      return false;
    if (!QxRegisterServers(data, programs) || !QxRegisterMciDrivers()) return false;
    // Opened straight at the given folder, where WithStore would look the root up in the registry.
    // The two lists are thrown away: what counts is that both can be read.
    CQxPersistentDataManager store{CQxFileName(data), CQxFileName(data)};
    CQxUserList users;
    CQxContextList contexts;
    return store.GetUserList(users) && store.GetContextList(contexts);
  });
}

QX_INSTALL_EXPORT uint32_t QxInstallLanguage1(const char* training_folder, uint32_t) {
  return Guarded([&] {
    const CQxString folder = Folder(training_folder);
    if (folder.IsEmpty() || !CQxFileSystemDirectory(folder).CreateOnDisk()) return false;
    std::lock_guard<std::mutex> lock(g_training_mutex);
    g_training_folder = folder;
    return true;
  });
}

QX_INSTALL_EXPORT uint32_t QxInstallLanguage2(uint32_t language_id, const char* female_references,
                                              const char* male_references, const char* phonemes, const char* symbols,
                                              const char* mm, const char* phm, const char* tbl, const char*,
                                              const char* training_lexicon, const char*,
                                              const char* first_parameters, const char*,
                                              const char* recognizer_parameters) {
  return WithStore([&](CQxPersistentDataManager& store) {
    const CQxString name = QxInstallLanguageName(language_id);
    if (name.IsEmpty()) return false;
    CQxString training_folder;
    {
      // The inner block ends the lock before the import starts, and the import works on its own
      // copy.
      std::lock_guard<std::mutex> lock(g_training_mutex);
      training_folder = g_training_folder;
    }
    // Filled by position, in an order that differs from the parameter list: first_parameters goes
    // before training_lexicon here. All entries are built alike, so a swapped pair would still
    // compile.
    const QxLanguageFiles files{File(female_references), File(male_references), File(phonemes), File(symbols),
                                File(mm),  File(phm), File(tbl), File(first_parameters), File(training_lexicon),
                                File(recognizer_parameters)};
    return QxInstallLanguageFiles(store, CQxLanguage(name), files, training_folder) != 0;
  });
}

QX_INSTALL_EXPORT uint32_t QxInstallIniTrainParamSet(uint32_t language_id, const char* train_file,
                                                     const char* adapt_file) {
  return WithStore([&](CQxPersistentDataManager& store) {
    const CQxString name = QxInstallLanguageName(language_id);
    return !name.IsEmpty() && QxInstallAcousticParameters(store, name, File(train_file), File(adapt_file));
  });
}

QX_INSTALL_EXPORT uint32_t QxInstallCopyLemmora(uint32_t language_id, const char* library_file,
                                                const char* lexicon_file, const char* bitmap_file) {
  return WithStore([&](CQxPersistentDataManager& store) {
    const CQxString name = QxInstallLanguageName(language_id);
    return !name.IsEmpty() &&
           QxInstallBackgroundLexicon(store, name, File(library_file), File(lexicon_file), File(bitmap_file));
  });
}

QX_INSTALL_EXPORT uint32_t QxInstallContext(const char* text_format_file, const char* lexicon_file,
                                            const char* language_model_file, const char*, const char*,
                                            const QXCONTEXT_DESCRIPTOR* descriptor) {
  return WithStore([&](CQxPersistentDataManager& store) {
    // The name pointer is tested here because the CQxString below is built from it directly, not
    // through Text, which turns null into an empty text elsewhere.
    if (!descriptor || !descriptor->texts[kQxDescriptorName]) return false;
    const CQxString language = QxInstallLanguageName(descriptor->words[kQxDescriptorLanguageId]);
    const CQxString name = descriptor->texts[kQxDescriptorName];
    if (language.IsEmpty() || name.IsEmpty()) return false;
    return QxInstallContextFiles(store, name, CQxLanguage(language), File(text_format_file), File(lexicon_file),
                                 File(language_model_file)) != 0;
  });
}

namespace {
// The context name of a key "<context name>/<language name>".
CQxString ContextOfKey(const char* key) {
  const std::string text = Text(key).str();
  // The last slash divides the key, so a context name may hold slashes but a language name may
  // not: "A/B/C" gives "A/B". A null key or one without a slash gives the empty text, which both
  // callers refuse.
  const std::size_t cut = text.rfind('/');
  return cut == std::string::npos ? CQxString() : CQxString(text.substr(0, cut));
}
}  // namespace

// Reads the key alone and ignores the other five arguments. It checks what QxInstallContext has
// stored, so it has to be called after it.
QX_INSTALL_EXPORT uint32_t QxInstallUserLexicon(const char*, const char*, const char*, const char* context_key,
                                                const char*, uint32_t) {
  return WithStore([&](CQxPersistentDataManager& store) {
    const CQxString context = ContextOfKey(context_key);
    return !context.IsEmpty() && QxContextHasDefaultData(store, context);
  });
}

QX_INSTALL_EXPORT uint32_t QxInstallUserLanguageModel(const char*, const char*, const char*, const char* context_key,
                                                      const char*, uint32_t) {
  return WithStore([&](CQxPersistentDataManager& store) {
    const CQxString context = ContextOfKey(context_key);
    return !context.IsEmpty() && QxContextHasDefaultData(store, context);
  });
}

QX_INSTALL_EXPORT uint32_t QxInstallUser(const char* user_name, const char* sex, const char* references_file,
                                         uint32_t, const char* context_name) {
  return WithStore([&](CQxPersistentDataManager& store) {
    const CQxString name = Text(user_name), sex_text = Text(sex), context = Text(context_name);
    // Refusing other texts here lets the next statement treat whatever is not "MALE" as female:
    // "MALE" passes 0 and "FEMALE" passes 1.
    if (name.IsEmpty() || context.IsEmpty() || (sex_text != "MALE" && sex_text != "FEMALE")) return false;
    return QxInstallUserWithReferences(store, name, sex_text == "MALE" ? 0 : 1, File(references_file), context) != 0;
  });
}

// These exports must exist although they install nothing: CSetupInstallLibrary::Bind stops at the
// first name it cannot find, so without QxInstallLanguage the pointers bound after it,
// QxInstallLanguage1 and QxInstallLanguage2 among them, would stay null.
QX_INSTALL_EXPORT uint32_t QxInstallLanguage() { return Unused("QxInstallLanguage"); }
QX_INSTALL_EXPORT uint32_t QxUnInstall() { return Unused("QxUnInstall"); }
QX_INSTALL_EXPORT uint32_t QxImportUser() { return Unused("QxImportUser"); }
QX_INSTALL_EXPORT uint32_t QxExportUser() { return Unused("QxExportUser"); }
QX_INSTALL_EXPORT uint32_t QxGetNumberOfInstalledUsers() { return Unused("QxGetNumberOfInstalledUsers"); }
QX_INSTALL_EXPORT uint32_t QxGetInstalledUser() { return Unused("QxGetInstalledUser"); }
QX_INSTALL_EXPORT uint32_t QxAddServer() { return Unused("QxAddServer"); }
