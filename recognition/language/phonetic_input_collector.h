// The inputs of the phonetic transcription service for one language: the background-lexicon library
// (bound by entry point names, its lexicon opened at Init), the phoneme inventory lent from the store,
// and the statistical models read from the language's "PHM", "MM" and "TBL" files. A loader hands them
// to one transcription and returns the lent inventory when it ends.
//
// The library named by the language's transcription settings is loaded only from the installation's
// folders (QxIsInstallationLibrary); any other name counts as a library that cannot be loaded. The
// collector takes no lock: the transcription manager serialises every call.
#ifndef RECOGNITION_LANGUAGE_PHONETIC_INPUT_COLLECTOR_H
#define RECOGNITION_LANGUAGE_PHONETIC_INPUT_COLLECTOR_H

#include <memory>

#include "background-lexicon/lemmora.h"
#include "platform/lautmark.h"
#include "platform/tessary.h"
#include "recognition/language/phon_trans_parameters.h"
#include "recognition/language/statistical_models.h"
#include "recognition/language/transcription_errors.h"

class CQxPersistentDataManager;
class CQxPhoneticInputCollector;

// Lends the collector's inputs to one transcription; its destructor returns the phoneme inventory.
class CQxPhoneticLoader {
 public:
  explicit CQxPhoneticLoader(CQxPhoneticInputCollector* collector) : m_collector(collector) {}
  ~CQxPhoneticLoader();
  CQxPhoneticLoader(const CQxPhoneticLoader&) = delete;
  CQxPhoneticLoader& operator=(const CQxPhoneticLoader&) = delete;
  CQxPhoneticLoader(CQxPhoneticLoader&& other) noexcept : m_collector(other.m_collector) { other.m_collector = nullptr; }

  // The inventory (0 when there is none), then the collector's LoadStatisticalModels.
  unsigned long Load(const CQxPhonemeInventory*& inventory, CQxPhonotacticModel*& phonotactic,
                     CQxMatchingModel*& matching, CQxPhonTransParameters& parameters);
  const CQxPhonemeInventory* GetPhonemeInventory();
  long GetLastError() const;

 private:
  CQxPhoneticInputCollector* m_collector;
};

class CQxPhoneticInputCollector : public CQxObject {
 public:
  ~CQxPhoneticInputCollector() override;
  CQxString GetObjectType() const override { return "CQxPhoneticInputCollector"; }

  virtual unsigned long IsInitialized() = 0;
  // The language's inventory, lent until UnloadPhonemeInventory; null with the last error set.
  virtual const CQxPhonemeInventory* GetPhonemeInventory() = 0;
  virtual void UnloadPhonemeInventory() {}
  // Hands out the cached models and reads parameters; 0 with the last error set. Corrupt files raise
  // CQxSeriousException (statistical_models.h, phon_trans_parameters.h).
  virtual unsigned long LoadStatisticalModels(CQxPhonotacticModel*& phonotactic, CQxMatchingModel*& matching,
                                              CQxPhonTransParameters& parameters) = 0;
  // Frees the library.
  virtual void Close();

  // With no library loaded: 1, info untouched. Otherwise the library's LemmoraGetInfo fills info; a
  // missing entry point raises warning 8004, a failed call 8005 (recorded as the last error, then
  // passed on). Other exceptions give 0.
  unsigned long LemmoraGetInfo(LEMMORAINFO& info);
  // 1 when the library found the word (buffer filled); 0 with the last error: 8009 without language
  // or library, 8008 (caught) without the entry point.
  unsigned long LemmoraRead(const CQxString& word, char* buffer, unsigned long entry_size, unsigned long max_entries);
  CQxPhoneticLoader GetLoader() { return CQxPhoneticLoader(this); }
  long GetLastError() const { return m_last_error; }
  void SetLastError(long code) { m_last_error = code; }
  bool HasLibrary() const { return m_library != nullptr; }

 protected:
  CQxPhoneticInputCollector() = default;

  std::unique_ptr<CQxWindowsDLL> m_library;
  const CQxPhonemeInventory* m_inventory = nullptr;  // lent by the store
  long m_last_error = 0;
};

// The collector over the persistent data store (which it does not own; may be null).
class CQxPersistentPhoneticInputCollector : public CQxPhoneticInputCollector {
 public:
  // A non-empty language is initialised at once.
  CQxPersistentPhoneticInputCollector(CQxPersistentDataManager* store, const CQxString& language);
  ~CQxPersistentPhoneticInputCollector() override;
  CQxString GetObjectType() const override { return "CQxPersistentPhoneticInputCollector"; }

  // Makes the language current: its settings from the store (8006 when missing), its library loaded
  // and its lexicon opened (warnings 8002, 8003 become the last error). A library that cannot be
  // loaded is no error. The current language again: 1, nothing reloaded. 8011 without a store.
  unsigned long Init(const CQxString& language);
  unsigned long IsInitialized() override { return m_initialised; }
  const CQxPhonemeInventory* GetPhonemeInventory() override;
  void UnloadPhonemeInventory() override;
  unsigned long LoadStatisticalModels(CQxPhonotacticModel*& phonotactic, CQxMatchingModel*& matching,
                                      CQxPhonTransParameters& parameters) override;
  // Frees the library, forgets the language and drops the models.
  void Close() override;
  const CQxString& GetLanguageName() const { return m_language; }

 private:
  // The model file of the language with the extension; false when it is not on disk.
  bool ModelFile(const char* extension, CQxFileName* file) const;

  CQxPersistentDataManager* m_store;
  CQxPhoneticTranscriptionData m_settings;
  std::unique_ptr<CQxPhonotacticModel> m_phonotactic;
  std::unique_ptr<CQxMatchingModel> m_matching;
  CQxString m_language;
  unsigned long m_initialised = 0;
};

// Whether a library named by stored settings may be loaded, and from where: a bare file name is taken
// from the programs' folder; an absolute path only inside the programs' folder or the store's data
// root, without ".." levels. False for anything else (relative paths with folders among them).
bool QxIsInstallationLibrary(const CQxString& stored_name, CQxString* absolute_path);

#endif  // RECOGNITION_LANGUAGE_PHONETIC_INPUT_COLLECTOR_H
