// CQxAcousticResources: the acoustic part that every recognition resource set takes from the store:
// the language's recognizer parameters, its phoneme inventory (frozen) with the recognition-symbol
// inventory over it, and the user's acoustic references (loaded for the set's life, frozen only while
// a manager uses them). Dictation and command sets share it, so both give it back the same way.
#ifndef RECOGNITION_MANAGERS_ACOUSTIC_RESOURCES_H
#define RECOGNITION_MANAGERS_ACOUSTIC_RESOURCES_H

#include <cstdint>
#include <functional>

#include "protocols/recognizer_protocol.h"
#include "recognition/managers/resource_store.h"

class CQxAcousticResources {
 public:
  CQxAcousticResources() = default;
  ~CQxAcousticResources() = default;
  CQxAcousticResources(const CQxAcousticResources&) = delete;
  CQxAcousticResources& operator=(const CQxAcousticResources&) = delete;

  // Parameters, phoneme inventory, symbol inventory, references, calling step(10), step(15),
  // step(20) after the first three (step may be empty). QXRCG_OK, or a code with everything taken so
  // far given back. The store is not owned and must serve until Release.
  uint32_t Load(CQxResourceStore* store, const CQxString& user, const CQxString& language,
                const std::function<void(uint32_t)>& step);
  // Gives back the references (unfreezing them first) and the inventories; nothing when none is held.
  void Release();

  // The references frozen (once, however often asked); null when they cannot be.
  const CQxAcousticalReferences* GetReferences();
  void ReleaseReferences();

  CQxRecognizerParameters* GetParameters() { return &m_parameters; }
  CQxRecSymInventory* GetSymbolInventory() const { return m_symbols.get(); }
  const CQxPhonemeInventory* GetPhonemeInventory() const { return m_phonemes; }

 private:
  CQxResourceStore* m_store = nullptr;
  CQxString m_user, m_language;
  CQxRecognizerParameters m_parameters;
  const CQxPhonemeInventory* m_phonemes = nullptr;
  std::unique_ptr<CQxRecSymInventory> m_symbols;
  const CQxAcousticalReferences* m_references = nullptr;
  uint32_t m_frozen = 0;
};

#endif  // RECOGNITION_MANAGERS_ACOUSTIC_RESOURCES_H
