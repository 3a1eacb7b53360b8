/*
 * Gives locked access to a lexicon, its initial model and its user models in the store. The
 * collector first lists the user models' selections; CQxContextSubtree then locks each object
 * through a handle that unlocks it in its destructor at the latest. To change everything together,
 * build a CQxContextSubtreeData from the subtree, edit that copy, assign it back and call Save
 * before Release. The assignment matches user models by position, not by name, so their order must
 * not change in between.
 */
#include "recognition/language/context_subtree.h"

#include "platform/tessary.h"
#include "recognition/language/adaptation_codes.h"

template <class Traits>
CQxContextObjectPtr<Traits>::CQxContextObjectPtr(const CQxContextSelection& selection, CQxPersistentDataManager* store)
    : m_selection(selection), m_store(store), m_object(Traits::Lock(*store, selection)) {
  // No lock is held here, and the destructor does not run for a handle whose constructor raises.
  if (!m_object) throw CQxSeriousException(Traits::kLockCode, Traits::kClass, Traits::kClass, "", "");
}

template <class Traits>
void CQxContextObjectPtr<Traits>::Release() {
  if (!m_object) return;
  // Cleared before the unlock is tried: if that fails and raises, the destructor finds no object
  // and does not unlock a second time.
  m_object = nullptr;
  if (!Traits::UnLock(*m_store, m_selection)) {
    throw CQxSeriousException(m_store->GetError(0), CQxString("~") + Traits::kClass, Traits::kClass, "", "");
  }
}

template <class Traits>
void CQxContextObjectPtr<Traits>::Release(std::nothrow_t) noexcept {
  if (m_object) Traits::UnLock(*m_store, m_selection);
  m_object = nullptr;
}

template <class Traits>
void CQxContextObjectPtr<Traits>::Save() {
  if (!Traits::Save(*m_store, m_selection)) {
    throw CQxSeriousException(m_store->GetError(0), "Save", Traits::kClass, "", "");
  }
}

// The member bodies are defined only in this file, so a further traits type needs its own
// instantiation here, or its users fail to link.
template class CQxContextObjectPtr<QxLexiconPtrTraits>;
template class CQxContextObjectPtr<QxInitialLmPtrTraits>;
template class CQxContextObjectPtr<QxUserLmPtrTraits>;

CQxContextSubtreeCollector::CQxContextSubtreeCollector(const CQxContextSelection& selection,
                                                       CQxPersistentDataManager* store) {
  CQxContextList contexts;
  store->GetContextList(contexts);
  // Testing before the decrement suits an unsigned index: 3 entries give 2, 1, 0, and an empty
  // list gives no pass.
  for (unsigned long c = contexts.Length(); c-- > 0;) {
    const CQxContext& context = contexts.Get(c);
    if (context.GetName() != selection.GetContextName()) continue;
    const CQxNamedSet<CQxLexiconData>& lexica = context.GetLexiconDataList();
    for (unsigned long l = lexica.Length(); l-- > 0;) {
      const CQxLexiconData& lexicon = lexica.Get(l);
      if (lexicon.GetName() != selection.GetLexiconName()) continue;
      const CQxNamedSet<CQxLanguageModelData>& models = lexicon.GetLanguageModelDataList();
      for (unsigned long m = models.Length(); m-- > 0;) {
        // Named after the model: selections all named alike would be dropped by the set but one.
        const CQxString& model = models.Get(m).GetName();
        m_selections.Add(CQxContextSelection(model, lexicon.GetName(), model, context.GetName(), "ANY", "ANY"));
      }
    }
  }
  // An unknown context or lexicon name ends here too, before a subtree has locked anything.
  if (m_selections.Length() == 0) {
    throw CQxSeriousException(QXAD_NOT_INITIALIZED, "CQxContextSubtreeCollector", "CQxContextSubtreeCollector", "",
                              "");
  }
  m_initialized = 1;
}

CQxContextSubtree::CQxContextSubtree(const CQxContextSelection& selection, CQxPersistentDataManager* store)
    : CQxContextSubtreeCollector(selection, store) {
  // Members already built are released by their destructors when a later lock raises.
  m_lexicon = std::make_unique<CQxLexiconPtr>(selection, store);
  m_initial = std::make_unique<CQxInitialLmPtr>(selection, store);
  const CQxNamedSet<CQxContextSelection>& selections = ContextSelectionList();
  for (unsigned long i = 0; i < selections.Length(); ++i) {
    m_user_models.push_back(std::make_unique<CQxUserLmPtr>(selections.Get(i), store));
  }
  m_initialized = 1;
}

// Unlocks the kinds in the opposite order to the constructor. Each handle is also destroyed, so
// afterwards Length is 0, the accessors must not be used and a second call finds nothing to do.
std::exception_ptr CQxContextSubtree::ReleaseHandles() noexcept {
  std::exception_ptr first;
  auto release = [&first](auto& handle) {
    if (!handle) return;
    try {
      handle->Release();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
    handle.reset();
  };
  for (auto& model : m_user_models) release(model);
  m_user_models.clear();
  release(m_initial);
  release(m_lexicon);
  return first;
}

void CQxContextSubtree::Release() {
  if (std::exception_ptr first = ReleaseHandles()) std::rethrow_exception(first);
}

// If saving the initial model fails, the lexicon is already saved and no user model is; nothing is
// rolled back here.
void CQxContextSubtree::Save() {
  m_lexicon->Save();
  m_initial->Save();
  for (auto& model : m_user_models) model->Save();
}

CQxContextSubtree& CQxContextSubtree::operator=(const CQxContextSubtreeData& data) {
  if (data.Length() != Length()) {
    throw CQxSeriousException(QXAD_SUBTREE_MISMATCH, "CQxContextSubtree", "CQxContextSubtree", "", "");
  }
  *m_lexicon = data.Lexicon();
  *m_initial = data.InitialLM();
  for (unsigned long i = 0; i < Length(); ++i) *m_user_models[i] = data.UserLM(static_cast<long>(i));
  return *this;
}

CQxContextSubtreeData::CQxContextSubtreeData(const CQxContextSubtree& subtree)
    : m_initial(std::make_unique<CQxLogLanguageModel>()) {
  *m_initial = subtree.InitialLM();
  m_lexicon = std::make_unique<CQxUserLexicon>(subtree.Lexicon());
  try {
    for (unsigned long i = 0; i < subtree.Length(); ++i) {
      auto model = std::make_unique<CQxUserLanguageModel>();
      *model = subtree.UserLM(static_cast<long>(i));
      CQxLanguageModel* raw = model.get();
      // The unique_ptr lets go only once Insert has returned: if Insert raises, it still deletes
      // this model, and the handler below deletes the earlier ones.
      m_models.Insert(raw, -1);
      model.release();
    }
  } catch (...) {
    // The destructor does not run for a copy that failed part-way.
    for (unsigned long i = 0; i < m_models.Length(); ++i) delete m_models.Get(i);
    throw;
  }
  m_initialized = 1;
}

// The list holds plain pointers that this object owns; as copying is deleted, no second object
// deletes them.
CQxContextSubtreeData::~CQxContextSubtreeData() {
  for (unsigned long i = 0; i < m_models.Length(); ++i) delete m_models.Get(i);
}
