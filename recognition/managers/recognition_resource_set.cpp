/*
 * Builds or refreshes the phonetic tree with a short-lived builder over the symbol inventory and
 * the two interfaces, and binds a store set to its store.
 */
#include "recognition/managers/recognition_resource_set.h"

#include "recognition/core/phonetic_tree_builder.h"

uint32_t CQxRecognitionResourceSet::BuildTree(CQxPhoneticTree& tree, uint32_t full_load) {
  if (!full_load) return QXRCG_OK;
  // Both interface pointers are dereferenced, so they must be set before a full load reaches this
  // step.
  CQxPhoneticTreeBuilder builder(*GetSymbolInventory(), *m_lexicon_interface, *m_lm_interface);
  return builder.Build(tree) ? QXRCG_OK : QXRCG_TREE;
}

uint32_t CQxRecognitionResourceSet::UpdateUnigrams(CQxPhoneticTree& tree) {
  CQxPhoneticTreeBuilder builder(*GetSymbolInventory(), *m_lexicon_interface, *m_lm_interface);
  return builder.UpdateUnigrams(tree) ? QXRCG_OK : QXRCG_TREE;
}

void CQxStoreResourceSet::SetPersistentDataManager(CQxPersistentDataManager* manager) {
  // Assignment destroys the earlier wrapper, so m_store has to be taken again from the new one.
  m_own_store = manager ? std::make_unique<CQxPersistentResourceStore>(manager) : nullptr;
  m_store = m_own_store.get();
}

void CQxStoreResourceSet::SetStore(CQxResourceStore* store) {
  m_own_store.reset();
  m_store = store;
}
