// Handles on a context's lexicon and language models in the store. Each handle holds the store's lock
// on its object from construction to destruction (one lock per object at a time), so only it may
// change and save the object; handles are never copied. CQxContextSubtree holds a context's user
// lexicon, its initial model and every user model of that lexicon together; CQxContextSubtreeData is
// a detached deep copy that a reorganisation changes before it is assigned back.
// Every failure raises CQxSeriousException: the lock codes 5006/5008/5009, the store's code for a
// failed save or unlock, 5002 when the context has no model for the lexicon, 5000 for a mismatched copy.
// Destructors cannot raise here (the root class's destructor does not throw): Release unlocks and
// raises; a destructor releases what is still locked and keeps quiet.
#ifndef RECOGNITION_LANGUAGE_CONTEXT_SUBTREE_H
#define RECOGNITION_LANGUAGE_CONTEXT_SUBTREE_H

#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "containers/ptr_list.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

// One locked store object. Traits name the store's operations and the handle's codes.
template <class Traits>
class CQxContextObjectPtr : public CQxObject {
 public:
  using Object = typename Traits::Object;
  // Raises the lock code when the store refuses the lock.
  CQxContextObjectPtr(const CQxContextSelection& selection, CQxPersistentDataManager* store);
  ~CQxContextObjectPtr() override { Release(std::nothrow); }
  CQxContextObjectPtr(const CQxContextObjectPtr&) = delete;
  CQxContextObjectPtr& operator=(const CQxContextObjectPtr&) = delete;
  CQxString GetObjectType() const override { return Traits::kClass; }

  Object& Get() const { return *m_object; }
  // The object's own deep assignment into the locked object.
  CQxContextObjectPtr& operator=(const Object& object) {
    *m_object = object;
    return *this;
  }
  void Save();
  // Unlocks (once); raises with the store's code when that fails.
  void Release();
  void Release(std::nothrow_t) noexcept;

 private:
  CQxContextSelection m_selection;
  CQxPersistentDataManager* m_store;
  Object* m_object;
};

struct QxLexiconPtrTraits {
  using Object = CQxUserLexicon;
  static constexpr const char* kClass = "CQxLexiconPtr";
  static constexpr unsigned long kLockCode = 5006;
  static Object* Lock(CQxPersistentDataManager& s, const CQxContextSelection& c) { return s.Lexica().LockUserLexicon(c); }
  static unsigned long UnLock(CQxPersistentDataManager& s, const CQxContextSelection& c) { return s.Lexica().UnLockUserLexicon(c); }
  static unsigned long Save(CQxPersistentDataManager& s, const CQxContextSelection& c) { return s.Lexica().SaveUserLexicon(c); }
};
struct QxInitialLmPtrTraits {
  using Object = CQxLogLanguageModel;
  static constexpr const char* kClass = "CQxInitialLmPtr";
  static constexpr unsigned long kLockCode = 5008;
  static Object* Lock(CQxPersistentDataManager& s, const CQxContextSelection& c) { return s.LanguageModels().LockInitialLanguageModel(c); }
  static unsigned long UnLock(CQxPersistentDataManager& s, const CQxContextSelection& c) {
    return s.LanguageModels().UnLockInitialLanguageModel(c);
  }
  static unsigned long Save(CQxPersistentDataManager& s, const CQxContextSelection& c) {
    return s.LanguageModels().SaveInitialLanguageModel(c);
  }
};
struct QxUserLmPtrTraits {
  using Object = CQxUserLanguageModel;
  static constexpr const char* kClass = "CQxUserLmPtr";
  static constexpr unsigned long kLockCode = 5009;
  static Object* Lock(CQxPersistentDataManager& s, const CQxContextSelection& c) { return s.LanguageModels().LockUserLanguageModel(c); }
  static unsigned long UnLock(CQxPersistentDataManager& s, const CQxContextSelection& c) {
    return s.LanguageModels().UnLockUserLanguageModel(c);
  }
  static unsigned long Save(CQxPersistentDataManager& s, const CQxContextSelection& c) {
    return s.LanguageModels().SaveUserLanguageModel(c);
  }
};

using CQxLexiconPtr = CQxContextObjectPtr<QxLexiconPtrTraits>;
using CQxInitialLmPtr = CQxContextObjectPtr<QxInitialLmPtrTraits>;
using CQxUserLmPtr = CQxContextObjectPtr<QxUserLmPtrTraits>;

// The selections of every language model of the selection's lexicon in its context, the context's
// last model descriptor first. Each is named after its model, so that the named set keeps them all.
class CQxContextSubtreeCollector : public CQxObject {
 public:
  // Raises 5002 when the context lists no model for the lexicon.
  CQxContextSubtreeCollector(const CQxContextSelection& selection, CQxPersistentDataManager* store);
  CQxString GetObjectType() const override { return "CQxContextSubtreeCollector"; }

  const CQxNamedSet<CQxContextSelection>& ContextSelectionList() const { return m_selections; }
  unsigned long Length() const { return m_selections.Length(); }
  unsigned long Initialized() const { return m_initialized; }

 private:
  CQxNamedSet<CQxContextSelection> m_selections;
  unsigned long m_initialized = 0;
};

class CQxContextSubtreeData;

class CQxContextSubtree : public CQxContextSubtreeCollector {
 public:
  // Locks the lexicon, the initial model and every user model; a failure part-way releases what was
  // locked and passes the exception on.
  CQxContextSubtree(const CQxContextSelection& selection, CQxPersistentDataManager* store);
  ~CQxContextSubtree() override { ReleaseHandles(); }
  CQxString GetObjectType() const override { return "CQxContextSubtree"; }

  CQxUserLexicon& Lexicon() const { return m_lexicon->Get(); }
  CQxLogLanguageModel& InitialLM() const { return m_initial->Get(); }
  CQxUserLanguageModel& UserLM(long i) const { return m_user_models[static_cast<size_t>(i)]->Get(); }
  unsigned long Length() const { return static_cast<unsigned long>(m_user_models.size()); }
  unsigned long Initialized() const { return m_initialized; }
  // Lexicon, initial model, then each user model; the first failure raises.
  void Save();
  // Raises 5000 (nothing changed) when the copy holds another number of user models.
  CQxContextSubtree& operator=(const CQxContextSubtreeData& data);
  // Unlocks the user models, the initial model, then the lexicon, each even when one before it
  // failed; raises the first failure.
  void Release();

 private:
  // Release without raising; the first failure's exception, if any.
  std::exception_ptr ReleaseHandles() noexcept;

  std::unique_ptr<CQxLexiconPtr> m_lexicon;
  std::unique_ptr<CQxInitialLmPtr> m_initial;
  std::vector<std::unique_ptr<CQxUserLmPtr>> m_user_models;
  unsigned long m_initialized = 0;
};

class CQxContextSubtreeData : public CQxObject {
 public:
  explicit CQxContextSubtreeData(const CQxContextSubtree& subtree);
  ~CQxContextSubtreeData() override;
  CQxContextSubtreeData(const CQxContextSubtreeData&) = delete;
  CQxContextSubtreeData& operator=(const CQxContextSubtreeData&) = delete;
  CQxString GetObjectType() const override { return "CQxContextSubtreeData"; }

  CQxUserLexicon& Lexicon() const { return *m_lexicon; }
  CQxLogLanguageModel& InitialLM() const { return *m_initial; }
  CQxUserLanguageModel& UserLM(long i) const { return *static_cast<CQxUserLanguageModel*>(m_models.Get(i)); }
  const CQxPtrList<CQxLanguageModel*>& LmList() const { return m_models; }
  unsigned long Length() const { return m_models.Length(); }
  unsigned long Initialized() const { return m_initialized; }

 private:
  std::unique_ptr<CQxUserLexicon> m_lexicon;
  std::unique_ptr<CQxLogLanguageModel> m_initial;
  CQxPtrList<CQxLanguageModel*> m_models;
  unsigned long m_initialized = 0;
};

#endif  // RECOGNITION_LANGUAGE_CONTEXT_SUBTREE_H
