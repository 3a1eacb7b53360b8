/*
 * Gives several threads access to one collector and one core behind a recursive mutex. The
 * transcription operations go through Run, which selects the language, applies the source flags,
 * calls the core and keeps the code of a failure in m_last_error. LoadModelsAhead loads on a
 * thread of its own that holds the same mutex, so requests arriving meanwhile wait for it.
 */
#include "recognition/language/phonetic_transcription_server_manager.h"

#include <future>

using Guard = std::lock_guard<std::recursive_mutex>;

CQxPhoneticTranscriptionServerManager::CQxPhoneticTranscriptionServerManager(CQxPersistentDataManager* store)
    : m_collector(store, "") {}

CQxPhoneticTranscriptionServerManager::CQxPhoneticTranscriptionServerManager(const CQxString& language,
                                                                             CQxPersistentDataManager* store)
    : m_collector(store, "") {
  // A constructor returns nothing, so the code of a failed Init can only be read from
  // GetLastError.
  Init(language);
}

CQxPhoneticTranscriptionServerManager::~CQxPhoneticTranscriptionServerManager() {
  // The thread works on this object's members, and destroying a std::thread that is still joinable
  // ends the process.
  if (m_loader.joinable()) m_loader.join();
}

void CQxPhoneticTranscriptionServerManager::LoadModelsAhead(const CQxString& language) {
  // Waits for an earlier load, since assigning over a joinable thread would end the process. The
  // caller must not hold m_lock: both this join and the wait below would then block forever.
  if (m_loader.joinable()) m_loader.join();
  // The promise makes this method return only once the thread owns the lock. Otherwise a request
  // sent right after could get in first and find the language not yet set.
  std::promise<void> locked;
  std::future<void> taken = locked.get_future();
  // language is copied because the caller's string may be gone while the thread runs; mutable is
  // needed for set_value on the captured promise.
  m_loader = std::thread([this, language, locked = std::move(locked)]() mutable {
    Guard lock(m_lock);
    locked.set_value();
    // Both codes are put back at the end, so a load ahead that fails is not reported to a client
    // that never asked for it.
    const long last_error = m_last_error, collector_error = m_collector.GetLastError();
    // An exception leaving the thread function would end the process.
    try {
      CQxPhonotacticModel* phonotactic = nullptr;
      CQxMatchingModel* matching = nullptr;
      CQxPhonTransParameters parameters;
      if (InitLocked(language)) m_collector.LoadStatisticalModels(phonotactic, matching, parameters);
    } catch (...) {
    }
    m_last_error = last_error;
    m_collector.SetLastError(collector_error);
  });
  taken.wait();
}

// The caller must hold m_lock.
unsigned long CQxPhoneticTranscriptionServerManager::InitLocked(const CQxString& language) {
  try {
    if (!m_collector.Init(language)) {
      m_last_error = m_collector.GetLastError();
      return 0;
    }
    // Comes after the collector's Init because the core asks the collector for the lexicon's
    // geometry.
    if (!m_core.Init(m_collector)) {
      m_last_error = m_core.GetLastError();
      return 0;
    }
    return 1;
  } catch (CQxException& e) {
    m_last_error = static_cast<long>(e.GetErrorCode());
  } catch (...) {
  }
  return 0;
}

unsigned long CQxPhoneticTranscriptionServerManager::Init(const CQxString& language) {
  Guard lock(m_lock);
  return InitLocked(language);
}

unsigned long CQxPhoneticTranscriptionServerManager::SetLanguageName(const CQxString& language) {
  Guard lock(m_lock);
  // An empty name closes the collector here, while in Run it means keeping the current language.
  if (language.Length() != 0) return InitLocked(language);
  m_collector.Close();
  return 1;
}

unsigned long CQxPhoneticTranscriptionServerManager::IsInitialized() {
  Guard lock(m_lock);
  return m_collector.IsInitialized();
}

void CQxPhoneticTranscriptionServerManager::ApplyFlags(unsigned long flags) {
  // Tested before the bits are read. Otherwise bit 1 is the lexicon and bit 2 the statistical way:
  // 3 turns both on, 0 both off. The second switch is stored as 2, so it may only be tested for
  // nonzero. The switches stay as set after the call.
  if (flags == kQxKeepSourceSwitches) return;
  m_core.EnableLemmora(flags & 1);
  m_core.EnableSTT(flags & 2);
}

// The lock is held from the language change to the end of the operation, so no other thread can
// switch the language in between. If the language fails, the flags are not applied and
// m_last_error has the code from InitLocked.
template <class Operation>
unsigned long CQxPhoneticTranscriptionServerManager::Run(const CQxString& language, unsigned long flags,
                                                         Operation operation) {
  Guard lock(m_lock);
  if (language.Length() != 0 && !InitLocked(language)) return 0;
  ApplyFlags(flags);
  // Both codes are reset so that a later one stems from this operation.
  m_last_error = 0;
  m_core.SetLastError(0);
  unsigned long done = 0;
  try {
    done = operation();
  } catch (CQxException& e) {
    m_core.SetLastError(static_cast<long>(e.GetErrorCode()));
  } catch (...) {
    m_core.SetLastError(QXPT_NO_MODELS);
  }
  // Copied on failure only: the code that IsPhoneticValid sets for an invalid string stays in the
  // core, because that call succeeds.
  if (!done) m_last_error = m_core.GetLastError();
  return done;
}

unsigned long CQxPhoneticTranscriptionServerManager::GetPhoneticTranscription(CQxPhonemeSequenceList& out,
                                                                             const CQxString& word,
                                                                             const CQxString& language,
                                                                             unsigned long flags, unsigned long mode) {
  // The lambda holds references to the arguments, which is sound because Run calls it before
  // returning.
  return Run(language, flags, [&] { return m_core.GetPhoneticTranscription(out, word, m_collector, mode); });
}

unsigned long CQxPhoneticTranscriptionServerManager::GetPhonetic(CQxChunkValueList<CQxString>& out,
                                                                const CQxString& word, const CQxString& language,
                                                                unsigned long flags, unsigned long mode) {
  return Run(language, flags, [&] { return m_core.GetPhonetic(out, word, m_collector, mode); });
}

unsigned long CQxPhoneticTranscriptionServerManager::IsGraphemeTranscribable(unsigned long& out, const CQxString& word,
                                                                            const CQxString& language,
                                                                            unsigned long flags) {
  return Run(language, flags, [&] { return m_core.IsGraphemeTranscribable(out, word, m_collector); });
}

unsigned long CQxPhoneticTranscriptionServerManager::IsPhoneticValid(unsigned long& out, const CQxString& phonetic,
                                                                    const CQxString& language, unsigned long flags) {
  return Run(language, flags, [&] { return m_core.IsPhoneticValid(out, phonetic, m_collector); });
}

unsigned long CQxPhoneticTranscriptionServerManager::IsSTTEnabled() {
  // Even a plain read takes the lock and so waits for a running load.
  Guard lock(m_lock);
  return m_core.IsSTTEnabled();
}

void CQxPhoneticTranscriptionServerManager::EnableSTT(unsigned long value) {
  // Writes the switch that ApplyFlags also writes, so a later request with its own flags replaces
  // the value.
  Guard lock(m_lock);
  m_core.EnableSTT(value);
}

unsigned long CQxPhoneticTranscriptionServerManager::IsLemmoraEnabled() {
  Guard lock(m_lock);
  return m_core.IsLemmoraEnabled();
}

void CQxPhoneticTranscriptionServerManager::EnableLemmora(unsigned long value) {
  Guard lock(m_lock);
  m_core.EnableLemmora(value);
}

long CQxPhoneticTranscriptionServerManager::GetLastError() {
  // Locked separately from the operation, so with several threads the code is that of whichever
  // operation failed or reset it last.
  Guard lock(m_lock);
  return m_last_error;
}

void CQxPhoneticTranscriptionServerManager::SetLastError(long code) {
  Guard lock(m_lock);
  m_last_error = code;
}
