/*
 * Takes the acoustic resources from the store in a fixed order and gives them back in reverse.
 * Load leaves the references loaded but unfrozen; GetReferences freezes them on first demand, and
 * ReleaseReferences undoes that but keeps them loaded for the next request. Load remembers the
 * store, user and language because the later calls pass the same keys back.
 */
#include "recognition/managers/acoustic_resources.h"

namespace {
// The store shares one references object; binding the symbols to it writes nothing into it.
void Attach(CQxRecSymInventory* symbols, const CQxAcousticalReferences* references) {
  symbols->AttachSegments(const_cast<CQxAcousticalReferences&>(*references));
}
}  // namespace

uint32_t CQxAcousticResources::Load(CQxResourceStore* store, const CQxString& user, const CQxString& language,
                                    const std::function<void(uint32_t)>& step) {
  m_store = store;
  m_user = user;
  m_language = language;
  auto progress = [&](uint32_t percent) {
    if (step) step(percent);
  };
  if (!m_store->LoadRecognizerParameters(m_parameters, language)) return QXRCG_PARAMETERS;
  m_phonemes = m_store->FreezePhonemeInventory(language);
  if (m_phonemes == nullptr) return QXRCG_PHONEME_INVENTORY;
  progress(10);
  m_symbols = std::make_unique<CQxRecSymInventory>(m_phonemes);
  if (!m_store->LoadRecSymInventory(*m_symbols, language)) {
    // No references are held yet, so this only unfreezes the phoneme inventory and drops the
    // symbols.
    Release();
    return QXRCG_SYMBOL_INVENTORY;
  }
  progress(15);
  m_references = m_store->LoadAcousticalReferences(user, language);
  if (m_references == nullptr) {
    Release();
    return QXRCG_REFERENCES;
  }
  Attach(m_symbols.get(), m_references);
  progress(20);
  return QXRCG_OK;
}

void CQxAcousticResources::Release() {
  if (m_references != nullptr) {
    ReleaseReferences();
    m_store->UnLoadAcousticalReferences(m_user, m_language);
    m_references = nullptr;
  }
  // A non-null m_symbols also stands for the frozen phoneme inventory, since Load creates it right
  // after the freeze succeeds.
  if (m_symbols != nullptr) {
    m_store->UnFreezePhonemeInventory(m_language);
    m_symbols.reset();
    m_phonemes = nullptr;
  }
}

const CQxAcousticalReferences* CQxAcousticResources::GetReferences() {
  if (m_frozen) return m_references;
  if (m_references == nullptr) return nullptr;
  const CQxAcousticalReferences* references = m_store->FreezeAcousticalReferences(m_user, m_language);
  if (references == nullptr) return nullptr;
  // The pointer from the freeze replaces the loaded one, and the symbols are bound again so that
  // both name the same object.
  m_references = references;
  Attach(m_symbols.get(), references);
  m_frozen = 1;
  return m_references;
}

void CQxAcousticResources::ReleaseReferences() {
  if (!m_frozen) return;
  m_store->UnFreezeAcousticalReferences(m_user, m_language);
  m_frozen = 0;
}
