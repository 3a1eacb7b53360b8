// CQxResourceStore: the store operations that the recognition resource sets use, and nothing else, so
// that the sets can be run against a store that fails at any step. CQxPersistentResourceStore passes
// each to the persistent data manager unchanged (results, shared objects and error record are the
// manager's). Every operation answers as the manager's accessor of the same name.
#ifndef RECOGNITION_SERVER_MANAGERS_RESOURCE_STORE_H
#define RECOGNITION_SERVER_MANAGERS_RESOURCE_STORE_H

#include "recognition/store/persistent_data_manager.h"

// Stands between the resource sets and the holder of the data. Operations that return a pointer
// give access to an object the store holds; those that return unsigned long answer with a status,
// and some fill an object the caller passes in. A release takes the key again, not the pointer, so
// a caller must keep the user, language, context, selection or name it used. Every operation is
// pure: one added here must also be added to each store derived from this class, or that store can
// no longer be instantiated.
class CQxResourceStore {
 public:
  // Virtual so that a store deleted through a CQxResourceStore pointer runs its own destructor.
  virtual ~CQxResourceStore() = default;

  // Takes an object of the caller's to fill and answers with a status, so unlike the pointer
  // operations it has no release counterpart here; LoadRecSymInventory has the same form.
  virtual unsigned long LoadRecognizerParameters(CQxRecognizerParameters& parameters, const CQxString& language) = 0;
  // The result is const: the inventory can be read through it, not changed.
  // UnFreezePhonemeInventory is the counterpart and is given the language alone.
  virtual const CQxPhonemeInventory* FreezePhonemeInventory(const CQxString& language) = 0;
  virtual unsigned long UnFreezePhonemeInventory(const CQxString& language) = 0;
  virtual unsigned long LoadRecSymInventory(CQxRecSymInventory& inventory, const CQxString& language) = 0;
  // Acoustic references are keyed by user and language together and can be had through Load or
  // Freeze, both read-only. Each has its own release with the same two strings, so a caller must
  // remember which one it used as well as the key.
  virtual const CQxAcousticalReferences* LoadAcousticalReferences(const CQxString& user, const CQxString& language) = 0;
  virtual unsigned long UnLoadAcousticalReferences(const CQxString& user, const CQxString& language) = 0;
  virtual const CQxAcousticalReferences* FreezeAcousticalReferences(const CQxString& user, const CQxString& language) = 0;
  virtual unsigned long UnFreezeAcousticalReferences(const CQxString& user, const CQxString& language) = 0;
  virtual const CQxTextFormatData* LoadTextFormatData(const CQxString& context) = 0;
  virtual unsigned long UnLoadTextFormatData(const CQxString& context) = 0;
  virtual const CQxUserLexicon* LoadUserLexicon(const CQxContextSelection& selection) = 0;
  // The result is not const, so this is the way to a lexicon that is to be changed, while
  // LoadUserLexicon gives a read-only view. UnBlockUserLexicon belongs to this call and
  // UnLoadUserLexicon to the load.
  virtual CQxUserLexicon* BlockUserLexicon(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnBlockUserLexicon(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnLoadUserLexicon(const CQxContextSelection& selection) = 0;
  // Short-term objects take a name besides the selection, so the key allows several for one
  // selection; the release needs the same name again.
  virtual const CQxShortTermLexicon* LoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) = 0;
  // Takes a bare writable pointer, and the signature does not say who deletes the lexicon
  // afterwards: the manager's rule for its own SetShortTermLexicon holds.
  virtual unsigned long SetShortTermLexicon(CQxShortTermLexicon* lexicon, const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual CQxShortTermLexicon* BlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long UnBlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long UnLoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) = 0;
  // Initial and user language models share the CQxContextSelection key but have separate types and
  // separate releases, so a caller that holds both has to release both.
  virtual const CQxLogLanguageModel* LoadInitialLanguageModel(const CQxContextSelection& selection) = 0;
  virtual CQxLogLanguageModel* BlockInitialLanguageModel(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnBlockInitialLanguageModel(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnLoadInitialLanguageModel(const CQxContextSelection& selection) = 0;
  virtual const CQxUserLanguageModel* LoadUserLanguageModel(const CQxContextSelection& selection) = 0;
  virtual CQxUserLanguageModel* BlockUserLanguageModel(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnBlockUserLanguageModel(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnLoadUserLanguageModel(const CQxContextSelection& selection) = 0;
  virtual const CQxShortTermLanguageModel* LoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long SetShortTermLanguageModel(CQxShortTermLanguageModel* model, const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual CQxShortTermLanguageModel* BlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long UnBlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long UnLoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) = 0;
  // The command lexicon has the type of a user lexicon but is keyed by language only. No user or
  // context enters the key, so callers with the same language ask for the same lexicon.
  virtual const CQxUserLexicon* LoadCommandLexicon(const CQxString& language) = 0;
  // Takes the source by const reference where the Set operations take a writable pointer; the
  // caller's lexicon is only read through it.
  virtual unsigned long CreateCommandLexicon(const CQxUserLexicon& lexicon, const CQxString& language) = 0;
  virtual unsigned long UnLoadCommandLexicon(const CQxString& language) = 0;
  // Writable access, called Lock here where the other objects have Block. Storing the lexicon is a
  // step apart from unlocking it: SaveCommandLexicon is a call of its own.
  virtual CQxUserLexicon* LockCommandLexicon(const CQxString& language) = 0;
  virtual unsigned long UnLockCommandLexicon(const CQxString& language) = 0;
  virtual unsigned long SaveCommandLexicon(const CQxString& language) = 0;
};

// Adds no check or translation: each override is one call with the same arguments in the same
// order. An exception thrown by the manager passes through as well. The override keyword makes the
// compiler reject a method whose signature has drifted from the interface, where it would
// otherwise become an unrelated overload.
class CQxPersistentResourceStore : public CQxResourceStore {
 public:
  // Not owned.
  explicit CQxPersistentResourceStore(CQxPersistentDataManager* manager) : m_manager(manager) {}
  // Hands out the manager for operations outside the interface. Calls made this way bypass
  // CQxResourceStore, so a store put in this one's place would not see them.
  CQxPersistentDataManager* GetManager() const { return m_manager; }

  unsigned long LoadRecognizerParameters(CQxRecognizerParameters& parameters, const CQxString& language) override { return m_manager->LoadRecognizerParameters(parameters, language); }
  const CQxPhonemeInventory* FreezePhonemeInventory(const CQxString& language) override { return m_manager->FreezePhonemeInventory(language); }
  unsigned long UnFreezePhonemeInventory(const CQxString& language) override { return m_manager->UnFreezePhonemeInventory(language); }
  unsigned long LoadRecSymInventory(CQxRecSymInventory& inventory, const CQxString& language) override { return m_manager->LoadRecSymInventory(inventory, language); }
  const CQxAcousticalReferences* LoadAcousticalReferences(const CQxString& user, const CQxString& language) override { return m_manager->LoadAcousticalReferences(user, language); }
  unsigned long UnLoadAcousticalReferences(const CQxString& user, const CQxString& language) override { return m_manager->UnLoadAcousticalReferences(user, language); }
  const CQxAcousticalReferences* FreezeAcousticalReferences(const CQxString& user, const CQxString& language) override { return m_manager->FreezeAcousticalReferences(user, language); }
  unsigned long UnFreezeAcousticalReferences(const CQxString& user, const CQxString& language) override { return m_manager->UnFreezeAcousticalReferences(user, language); }
  const CQxTextFormatData* LoadTextFormatData(const CQxString& context) override { return m_manager->LoadTextFormatData(context); }
  unsigned long UnLoadTextFormatData(const CQxString& context) override { return m_manager->UnLoadTextFormatData(context); }
  const CQxUserLexicon* LoadUserLexicon(const CQxContextSelection& selection) override { return m_manager->LoadUserLexicon(selection); }
  // The manager's pointer goes back bare, with no guard object around it, so the caller has to
  // make the matching UnBlockUserLexicon call on every path, early returns included.
  CQxUserLexicon* BlockUserLexicon(const CQxContextSelection& selection) override { return m_manager->BlockUserLexicon(selection); }
  unsigned long UnBlockUserLexicon(const CQxContextSelection& selection) override { return m_manager->UnBlockUserLexicon(selection); }
  unsigned long UnLoadUserLexicon(const CQxContextSelection& selection) override { return m_manager->UnLoadUserLexicon(selection); }
  const CQxShortTermLexicon* LoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->LoadShortTermLexicon(selection, name); }
  unsigned long SetShortTermLexicon(CQxShortTermLexicon* lexicon, const CQxContextSelection& selection, const CQxString& name) override { return m_manager->SetShortTermLexicon(lexicon, selection, name); }
  CQxShortTermLexicon* BlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->BlockShortTermLexicon(selection, name); }
  unsigned long UnBlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->UnBlockShortTermLexicon(selection, name); }
  unsigned long UnLoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->UnLoadShortTermLexicon(selection, name); }
  const CQxLogLanguageModel* LoadInitialLanguageModel(const CQxContextSelection& selection) override { return m_manager->LoadInitialLanguageModel(selection); }
  CQxLogLanguageModel* BlockInitialLanguageModel(const CQxContextSelection& selection) override { return m_manager->BlockInitialLanguageModel(selection); }
  unsigned long UnBlockInitialLanguageModel(const CQxContextSelection& selection) override { return m_manager->UnBlockInitialLanguageModel(selection); }
  unsigned long UnLoadInitialLanguageModel(const CQxContextSelection& selection) override { return m_manager->UnLoadInitialLanguageModel(selection); }
  const CQxUserLanguageModel* LoadUserLanguageModel(const CQxContextSelection& selection) override { return m_manager->LoadUserLanguageModel(selection); }
  CQxUserLanguageModel* BlockUserLanguageModel(const CQxContextSelection& selection) override { return m_manager->BlockUserLanguageModel(selection); }
  unsigned long UnBlockUserLanguageModel(const CQxContextSelection& selection) override { return m_manager->UnBlockUserLanguageModel(selection); }
  unsigned long UnLoadUserLanguageModel(const CQxContextSelection& selection) override { return m_manager->UnLoadUserLanguageModel(selection); }
  const CQxShortTermLanguageModel* LoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->LoadShortTermLanguageModel(selection, name); }
  unsigned long SetShortTermLanguageModel(CQxShortTermLanguageModel* model, const CQxContextSelection& selection, const CQxString& name) override { return m_manager->SetShortTermLanguageModel(model, selection, name); }
  CQxShortTermLanguageModel* BlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->BlockShortTermLanguageModel(selection, name); }
  unsigned long UnBlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->UnBlockShortTermLanguageModel(selection, name); }
  unsigned long UnLoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->UnLoadShortTermLanguageModel(selection, name); }
  const CQxUserLexicon* LoadCommandLexicon(const CQxString& language) override { return m_manager->LoadCommandLexicon(language); }
  unsigned long CreateCommandLexicon(const CQxUserLexicon& lexicon, const CQxString& language) override { return m_manager->CreateCommandLexicon(lexicon, language); }
  unsigned long UnLoadCommandLexicon(const CQxString& language) override { return m_manager->UnLoadCommandLexicon(language); }
  CQxUserLexicon* LockCommandLexicon(const CQxString& language) override { return m_manager->LockCommandLexicon(language); }
  unsigned long UnLockCommandLexicon(const CQxString& language) override { return m_manager->UnLockCommandLexicon(language); }
  unsigned long SaveCommandLexicon(const CQxString& language) override { return m_manager->SaveCommandLexicon(language); }

 private:
  // Each override calls straight through it, so it must be non-null and the manager must outlive
  // this adapter. It is set at construction and has no setter.
  CQxPersistentDataManager* m_manager;
};

#endif  // RECOGNITION_SERVER_MANAGERS_RESOURCE_STORE_H
