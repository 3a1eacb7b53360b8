// CQxResourceStore: the store operations that the recognition resource sets use, and nothing else, so
// that the sets can be run against a store that fails at any step. CQxPersistentResourceStore passes
// each to the persistent data manager unchanged (results, shared objects and error record are the
// manager's). Every operation answers as the manager's accessor of the same name.
#ifndef RECOGNITION_MANAGERS_RESOURCE_STORE_H
#define RECOGNITION_MANAGERS_RESOURCE_STORE_H

#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

// Separates the resource sets from the place their data is kept. A set holds a pointer to this
// interface and names what it wants by key: a language, a user with a language, a context, a
// context selection, or a selection with a name. Operations either fill an object of the caller,
// return a pointer to a shared one, or return a number. Giving something back is done by key and
// not by pointer, so a set must remember the keys it loaded with. The persistent implementation
// holds only a manager pointer and forwards each call to one of the manager's four sections.
class CQxResourceStore {
 public:
  // Virtual so that a store of any kind can be destroyed through this type. CQxStoreResourceSet
  // itself deletes only the persistent store it made, never one given to SetStore.
  virtual ~CQxResourceStore() = default;

  // Fills an object the caller owns, which is why no matching unload exists for the parameters.
  virtual unsigned long LoadRecognizerParameters(CQxRecognizerParameters& parameters, const CQxString& language) = 0;
  // The result is read-only, and the language is the only key.
  virtual const CQxPhonemeInventory* FreezePhonemeInventory(const CQxString& language) = 0;
  // Takes the language and no pointer, so it must be the same language that was given to the
  // freeze.
  virtual unsigned long UnFreezePhonemeInventory(const CQxString& language) = 0;
  // Copies the pattern of the parameters: the caller supplies the inventory, and there is nothing
  // to give back afterwards.
  virtual unsigned long LoadRecSymInventory(CQxRecSymInventory& inventory, const CQxString& language) = 0;
  // References are kept per user and language, so both strings are needed again for the unload.
  virtual const CQxAcousticalReferences* LoadAcousticalReferences(const CQxString& user, const CQxString& language) = 0;
  virtual unsigned long UnLoadAcousticalReferences(const CQxString& user, const CQxString& language) = 0;
  // Freezing is a step of its own beside loading, with its own counterpart. A caller that did both
  // has two things to undo, the freeze first if it keeps to reverse order.
  virtual const CQxAcousticalReferences* FreezeAcousticalReferences(const CQxString& user, const CQxString& language) = 0;
  virtual unsigned long UnFreezeAcousticalReferences(const CQxString& user, const CQxString& language) = 0;
  // The key here is a context string and not a whole CQxContextSelection as for the lexica and
  // models below.
  virtual const CQxTextFormatData* LoadTextFormatData(const CQxString& context) = 0;
  virtual unsigned long UnLoadTextFormatData(const CQxString& context) = 0;
  // Load gives a const lexicon for reading; a caller that wants to change it needs the writable
  // pointer from BlockUserLexicon. Each of the two has its own counterpart, so an unblock does not
  // stand in for the unload.
  virtual const CQxUserLexicon* LoadUserLexicon(const CQxContextSelection& selection) = 0;
  virtual CQxUserLexicon* BlockUserLexicon(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnBlockUserLexicon(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnLoadUserLexicon(const CQxContextSelection& selection) = 0;
  // The name is a second key beside the selection; the same pair has to be used for the set,
  // block, unblock and unload of this lexicon.
  virtual const CQxShortTermLexicon* LoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) = 0;
  // Hands in a lexicon the caller already has, under the two keys. The object comes first and the
  // keys follow, as in SetShortTermLanguageModel.
  virtual unsigned long SetShortTermLexicon(CQxShortTermLexicon* lexicon, const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual CQxShortTermLexicon* BlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long UnBlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long UnLoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) = 0;
  // The initial model is keyed by the selection alone and comes back const. Its type is
  // CQxLogLanguageModel, different from the user and short-term models, so the three cannot be
  // mixed up in a call.
  virtual const CQxLogLanguageModel* LoadInitialLanguageModel(const CQxContextSelection& selection) = 0;
  virtual CQxLogLanguageModel* BlockInitialLanguageModel(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnBlockInitialLanguageModel(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnLoadInitialLanguageModel(const CQxContextSelection& selection) = 0;
  // Follows the same four steps as the user lexicon: load to read, block to write, and one
  // counterpart for each.
  virtual const CQxUserLanguageModel* LoadUserLanguageModel(const CQxContextSelection& selection) = 0;
  virtual CQxUserLanguageModel* BlockUserLanguageModel(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnBlockUserLanguageModel(const CQxContextSelection& selection) = 0;
  virtual unsigned long UnLoadUserLanguageModel(const CQxContextSelection& selection) = 0;
  // Keyed like the short-term lexicon, by selection and name together.
  virtual const CQxShortTermLanguageModel* LoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long SetShortTermLanguageModel(CQxShortTermLanguageModel* model, const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual CQxShortTermLanguageModel* BlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long UnBlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) = 0;
  virtual unsigned long UnLoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) = 0;
  // Command lexica have the type of a user lexicon but are found by language alone, so no user or
  // selection takes part in the lookup.
  virtual const CQxUserLexicon* LoadCommandLexicon(const CQxString& language) = 0;
  // The source is a const reference, so the caller's lexicon is not changed through it.
  virtual unsigned long CreateCommandLexicon(const CQxUserLexicon& lexicon, const CQxString& language) = 0;
  virtual unsigned long UnLoadCommandLexicon(const CQxString& language) = 0;
  // The writable access to a command lexicon; it is paired with UnLockCommandLexicon and not with
  // the unload.
  virtual CQxUserLexicon* LockCommandLexicon(const CQxString& language) = 0;
  virtual unsigned long UnLockCommandLexicon(const CQxString& language) = 0;
  // Saving is a call of its own, and the command lexicon is the only data for which this interface
  // has one.
  virtual unsigned long SaveCommandLexicon(const CQxString& language) = 0;
};

// The manager pointer is used without a test in each operation, so it must not be null.
// SetPersistentDataManager keeps to this by making no store at all for a null manager.
class CQxPersistentResourceStore : public CQxResourceStore {
 public:
  // Not owned.
  explicit CQxPersistentResourceStore(CQxPersistentDataManager* manager) : m_manager(manager) {}
  CQxPersistentDataManager* GetManager() const { return m_manager; }

  // The manager's section is asked for again at each call and no reference to it is kept here.
  // Parameters and references both come from Acoustics.
  unsigned long LoadRecognizerParameters(CQxRecognizerParameters& parameters, const CQxString& language) override { return m_manager->Acoustics().LoadRecognizerParameters(parameters, language); }
  // Inventories and text-format data come from LanguageData, although the interface lists them
  // among the acoustic operations.
  const CQxPhonemeInventory* FreezePhonemeInventory(const CQxString& language) override { return m_manager->LanguageData().FreezePhonemeInventory(language); }
  unsigned long UnFreezePhonemeInventory(const CQxString& language) override { return m_manager->LanguageData().UnFreezePhonemeInventory(language); }
  unsigned long LoadRecSymInventory(CQxRecSymInventory& inventory, const CQxString& language) override { return m_manager->LanguageData().LoadRecSymInventory(inventory, language); }
  // As an example of the path, a set's call through m_store with a user and a language arrives
  // here and goes on to Acoustics with the same two strings; the pointer travels back untouched.
  const CQxAcousticalReferences* LoadAcousticalReferences(const CQxString& user, const CQxString& language) override { return m_manager->Acoustics().LoadAcousticalReferences(user, language); }
  unsigned long UnLoadAcousticalReferences(const CQxString& user, const CQxString& language) override { return m_manager->Acoustics().UnLoadAcousticalReferences(user, language); }
  const CQxAcousticalReferences* FreezeAcousticalReferences(const CQxString& user, const CQxString& language) override { return m_manager->Acoustics().FreezeAcousticalReferences(user, language); }
  unsigned long UnFreezeAcousticalReferences(const CQxString& user, const CQxString& language) override { return m_manager->Acoustics().UnFreezeAcousticalReferences(user, language); }
  const CQxTextFormatData* LoadTextFormatData(const CQxString& context) override { return m_manager->LanguageData().LoadTextFormatData(context); }
  unsigned long UnLoadTextFormatData(const CQxString& context) override { return m_manager->LanguageData().UnLoadTextFormatData(context); }
  // User, short-term and command lexica share the Lexica section.
  const CQxUserLexicon* LoadUserLexicon(const CQxContextSelection& selection) override { return m_manager->Lexica().LoadUserLexicon(selection); }
  CQxUserLexicon* BlockUserLexicon(const CQxContextSelection& selection) override { return m_manager->Lexica().BlockUserLexicon(selection); }
  unsigned long UnBlockUserLexicon(const CQxContextSelection& selection) override { return m_manager->Lexica().UnBlockUserLexicon(selection); }
  unsigned long UnLoadUserLexicon(const CQxContextSelection& selection) override { return m_manager->Lexica().UnLoadUserLexicon(selection); }
  const CQxShortTermLexicon* LoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->Lexica().LoadShortTermLexicon(selection, name); }
  // The pointer is passed on as it is; this class neither copies nor deletes the lexicon.
  unsigned long SetShortTermLexicon(CQxShortTermLexicon* lexicon, const CQxContextSelection& selection, const CQxString& name) override { return m_manager->Lexica().SetShortTermLexicon(lexicon, selection, name); }
  CQxShortTermLexicon* BlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->Lexica().BlockShortTermLexicon(selection, name); }
  unsigned long UnBlockShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->Lexica().UnBlockShortTermLexicon(selection, name); }
  unsigned long UnLoadShortTermLexicon(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->Lexica().UnLoadShortTermLexicon(selection, name); }
  // Initial, user and short-term models share the LanguageModels section.
  const CQxLogLanguageModel* LoadInitialLanguageModel(const CQxContextSelection& selection) override { return m_manager->LanguageModels().LoadInitialLanguageModel(selection); }
  CQxLogLanguageModel* BlockInitialLanguageModel(const CQxContextSelection& selection) override { return m_manager->LanguageModels().BlockInitialLanguageModel(selection); }
  unsigned long UnBlockInitialLanguageModel(const CQxContextSelection& selection) override { return m_manager->LanguageModels().UnBlockInitialLanguageModel(selection); }
  unsigned long UnLoadInitialLanguageModel(const CQxContextSelection& selection) override { return m_manager->LanguageModels().UnLoadInitialLanguageModel(selection); }
  const CQxUserLanguageModel* LoadUserLanguageModel(const CQxContextSelection& selection) override { return m_manager->LanguageModels().LoadUserLanguageModel(selection); }
  CQxUserLanguageModel* BlockUserLanguageModel(const CQxContextSelection& selection) override { return m_manager->LanguageModels().BlockUserLanguageModel(selection); }
  unsigned long UnBlockUserLanguageModel(const CQxContextSelection& selection) override { return m_manager->LanguageModels().UnBlockUserLanguageModel(selection); }
  unsigned long UnLoadUserLanguageModel(const CQxContextSelection& selection) override { return m_manager->LanguageModels().UnLoadUserLanguageModel(selection); }
  const CQxShortTermLanguageModel* LoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->LanguageModels().LoadShortTermLanguageModel(selection, name); }
  // As with the short-term lexicon, this class keeps no hold on the model it passes on.
  unsigned long SetShortTermLanguageModel(CQxShortTermLanguageModel* model, const CQxContextSelection& selection, const CQxString& name) override { return m_manager->LanguageModels().SetShortTermLanguageModel(model, selection, name); }
  CQxShortTermLanguageModel* BlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->LanguageModels().BlockShortTermLanguageModel(selection, name); }
  unsigned long UnBlockShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->LanguageModels().UnBlockShortTermLanguageModel(selection, name); }
  unsigned long UnLoadShortTermLanguageModel(const CQxContextSelection& selection, const CQxString& name) override { return m_manager->LanguageModels().UnLoadShortTermLanguageModel(selection, name); }
  // Back to Lexica, now with a language in place of a selection.
  const CQxUserLexicon* LoadCommandLexicon(const CQxString& language) override { return m_manager->Lexica().LoadCommandLexicon(language); }
  unsigned long CreateCommandLexicon(const CQxUserLexicon& lexicon, const CQxString& language) override { return m_manager->Lexica().CreateCommandLexicon(lexicon, language); }
  unsigned long UnLoadCommandLexicon(const CQxString& language) override { return m_manager->Lexica().UnLoadCommandLexicon(language); }
  CQxUserLexicon* LockCommandLexicon(const CQxString& language) override { return m_manager->Lexica().LockCommandLexicon(language); }
  unsigned long UnLockCommandLexicon(const CQxString& language) override { return m_manager->Lexica().UnLockCommandLexicon(language); }
  unsigned long SaveCommandLexicon(const CQxString& language) override { return m_manager->Lexica().SaveCommandLexicon(language); }

 private:
  // Must stay valid as long as calls are made through this store. Destroying the store leaves the
  // manager alone, and nothing still loaded, blocked or frozen is given back then; the sets have
  // to do that beforehand.
  CQxPersistentDataManager* m_manager;
};

#endif  // RECOGNITION_MANAGERS_RESOURCE_STORE_H
