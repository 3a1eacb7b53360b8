// CQxPhoneticTranscriptionServerManager: the phonetic transcription service's entry point for
// in-process callers (the dictation recognizer, the adaptation managers) and for its message server.
// It makes the named language current, applies the per-request source switches, and records the last
// error. Callers run on several threads: every operation holds the manager's one lock, so calls into
// the collector, the models and the background-lexicon library never overlap. No exception leaves it:
// one raised inside becomes the last error and a failure.
#ifndef RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_SERVER_MANAGER_H
#define RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_SERVER_MANAGER_H

#include <mutex>
#include <thread>

#include "recognition/language/phonetic_transcription_server_core.h"

// Source switches of a request: this value leaves both as they are; any other sets the background
// lexicon to bit 0 and statistical transcription to bit 1.
inline constexpr unsigned long kQxKeepSourceSwitches = 0x10000000;

class CQxPhoneticTranscriptionServerManager : public CQxObject {
 public:
  // The store is lent and must outlive the manager; may be null (then no language can be set).
  explicit CQxPhoneticTranscriptionServerManager(CQxPersistentDataManager* store);
  CQxPhoneticTranscriptionServerManager(const CQxString& language, CQxPersistentDataManager* store);
  // Waits for a load started by LoadModelsAhead.
  ~CQxPhoneticTranscriptionServerManager() override;
  CQxString GetObjectType() const override { return "CQxPhoneticTranscriptionServerManager"; }

  // Makes the language current and takes the library's entry geometry.
  unsigned long Init(const CQxString& language);
  // A non-empty name runs Init; the empty name closes the collector and returns 1.
  unsigned long SetLanguageName(const CQxString& language);
  unsigned long IsInitialized();
  // Reads the language's statistical models on a thread of its own, so that the first word that needs
  // them does not wait for the files. When it returns, the thread holds the lock: every later call waits
  // until the models are read. A failure is left for the first transcription to meet; the last errors
  // stay as they were.
  void LoadModelsAhead(const CQxString& language);

  // Each: Init for a non-empty language, the switches from flags, then the core's operation.
  unsigned long GetPhoneticTranscription(CQxPhonemeSequenceList& out, const CQxString& word, const CQxString& language,
                                         unsigned long flags, unsigned long mode);
  unsigned long GetPhonetic(CQxChunkValueList<CQxString>& out, const CQxString& word, const CQxString& language,
                            unsigned long flags, unsigned long mode);
  unsigned long IsGraphemeTranscribable(unsigned long& out, const CQxString& word, const CQxString& language,
                                        unsigned long flags);
  unsigned long IsPhoneticValid(unsigned long& out, const CQxString& phonetic, const CQxString& language,
                                unsigned long flags);

  unsigned long IsSTTEnabled();
  void EnableSTT(unsigned long value);
  void DisableSTT() { EnableSTT(0); }
  unsigned long IsLemmoraEnabled();
  void EnableLemmora(unsigned long value);
  void DisableLemmora() { EnableLemmora(0); }
  long GetLastError();
  void SetLastError(long code);

 private:
  template <class Operation>
  unsigned long Run(const CQxString& language, unsigned long flags, Operation operation);
  unsigned long InitLocked(const CQxString& language);
  void ApplyFlags(unsigned long flags);

  std::recursive_mutex m_lock;
  std::thread m_loader;
  CQxPhoneticTranscriptionServerCore m_core;
  CQxPersistentPhoneticInputCollector m_collector;
  long m_last_error = 0;
};

#endif  // RECOGNITION_LANGUAGE_PHONETIC_TRANSCRIPTION_SERVER_MANAGER_H
