// Background-lexicon imports: the lexicon's files are copied into the language's folder (or named
// where they lie), the language's transcription parameters are pointed at them, and the lexicon's
// information record, read through the background-lexicon library, is stored with its picture.
#include "background-lexicon/lemmora.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_manager_lock.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_lexica.h"

// Returns 0 at the first step that fails. The language's parameters are changed only after every
// copy has succeeded, so a failed copy leaves them as they were.
unsigned long CQxPersistentDataManager::ImportBackgroundLexiconCopies(const CQxString& language_name,
                                                                      const CQxFileName& library_file,
                                                                      const CQxFileName& data_file,
                                                                      const CQxFileName& bitmap_file) {
  // The two import methods called further on take the same lock while this one still holds it, so
  // m_lock must let its owner enter again.
  CQxPersistentManagerLock lock(m_lock);
  CQxFileName folder;
  if (!MakeLanguageFolder(language_name, &folder)) return 0;
  // Whatever extension data_file has is replaced. For "lex.dat", a "lex.BLD" on disk is copied
  // alone; without it both "lex.BTD" and "lex.BTK" are needed, and failing to copy either ends the
  // import.
  CQxFileName one_file = data_file;
  one_file.SetExtension("BLD");
  if (CQxFileSystemFile(one_file).IsOnDisk()) {
    if (!CopyDataFile(one_file, folder.GetFolder(), language_name, "BLD")) return 0;
  } else {
    for (const char* extension : {"BTD", "BTK"}) {
      CQxFileName part = data_file;
      part.SetExtension(extension);
      if (!CopyDataFile(part, folder.GetFolder(), language_name, extension)) return 0;
    }
  }
  if (!CopyDataFile(library_file, folder.GetFolder(), language_name, "DLL")) return 0;
  // These paths must match the names CopyDataFile gives the copies. The data path gets no
  // extension set here, since the data may be one BLD file or the BTD and BTK pair.
  CQxFileName copied_library = folder, copied_data = folder;
  copied_library.SetName(language_name);
  copied_library.SetExtension("DLL");
  copied_data.SetName(language_name);
  return ImportBackgroundLexiconReferences(language_name, copied_library, copied_data, bitmap_file);
}

// Copies nothing: the paths are stored as given, so the files have to stay where they are for as
// long as the parameters name them.
unsigned long CQxPersistentDataManager::ImportBackgroundLexiconReferences(const CQxString& language_name,
                                                                          const CQxFileName& library_file,
                                                                          const CQxFileName& data_file,
                                                                          const CQxFileName& bitmap_file) {
  CQxPersistentManagerLock lock(m_lock);
  CQxPhoneticTranscriptionData parameters;
  // Loading first carries over the parameters that are not set below; only the language name and
  // the two paths are replaced.
  LanguageData().LoadPhonTransParameters(parameters, language_name);
  parameters.SetLanguageName(language_name);
  parameters.SetLemmoraDataPath(data_file.GetOSString());
  parameters.SetLemmoraDllFileName(library_file.GetOSString());
  // The parameters are stored before the library is tried, so a 0 from ImportLemmoraInfo leaves
  // them already pointing at the new files.
  if (!LanguageData().CreatePhonTransParameters(parameters, language_name)) return 0;
  return ImportLemmoraInfo(language_name, library_file, data_file, bitmap_file);
}

unsigned long CQxPersistentDataManager::ImportLemmoraInfo(const CQxString& language_name,
                                                          const CQxFileName& library_file,
                                                          const CQxFileName& data_file,
                                                          const CQxFileName& bitmap_file) {
  CQxPersistentManagerLock lock(m_lock);
  // By absolute path only (CQxWindowsDLL refuses anything else); released when this returns.
  CQxWindowsDLL library(library_file.GetOSString());
  auto instantiate = reinterpret_cast<LEMMORAINSTANTIATE>(library.GetFuncAddress("LemmoraInstantiate"));
  // The library's functions report success as 0, the reverse of this class, where 0 means failure.
  // It is instantiated with the data path before it is asked for its information.
  if (!instantiate || instantiate(data_file.GetOSString().GetText()) != 0) return 0;
  auto get_info = reinterpret_cast<LEMMORAGETINFO>(library.GetFuncAddress("LemmoraGetInfo"));
  LEMMORAINFO record = {};
  if (!get_info || get_info(&record) != 0) return 0;
  CQxBitmap bitmap;
  // The picture is optional: without a file on disk the record is stored with an empty bitmap and
  // the import still succeeds.
  if (CQxFileSystemFile(bitmap_file).IsOnDisk()) bitmap.Load(bitmap_file);
  CQxBackgroundLexiconInfo info;
  info.SetInfo(CQxLemmoraInfo(record));
  info.SetBitmap(bitmap);
  return Lexica().CreateBackgroundLexiconInfo(info, language_name);
}
