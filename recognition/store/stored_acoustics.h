// The store's acoustic data: a user's acoustic references for a language (cached, or edited outside the
// cache), the parameters of adaptation, training and recognition, and a user's acoustic adaptation data.
// A view of the manager, obtained with CQxPersistentDataManager::Acoustics(): it holds nothing of its own.
// The accessors come from the family's rows in stored_kinds.h and behave as persistent_data_manager.h
// describes; the references' outside-copy steps below are written by hand.
#ifndef RECOGNITION_STORE_STORED_ACOUSTICS_H
#define RECOGNITION_STORE_STORED_ACOUSTICS_H

#include "platform/lautmark/acoustical_references.h"
#include "platform/tessary/initial_training_parameters.h"
#include "recognition/acoustic/ac_data_manager.h"
#include "recognition/acoustic/adapt_param_set.h"
#include "recognition/acoustic/train_param_set.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_kinds.h"

class CQxStoredAcoustics {
 public:
  explicit CQxStoredAcoustics(CQxPersistentDataManager& manager) : m_manager(manager) {}

  QX_STORED_ACOUSTICS(QX_STORE_DECLARE)

  // Acoustic references edited outside the cache: LoadLock into the caller's object, Save of that
  // object (as often as needed), then UnLock and ClaimReload so that the cached copy follows. The
  // outside-copy state is kept per key. Every save first backs up the stored file.
  unsigned long LoadLockAcousticalReferences(CQxAcousticalReferences& references, const CQxString& user_name,
                                             const CQxString& language_name);
  // Writes a copy taken with LoadLock; 13 when the key holds no such copy.
  unsigned long SaveAcousticalReferences(const CQxAcousticalReferences& references, const CQxString& user_name,
                                         const CQxString& language_name);
  // Writes the locked cached copy; 13 while an outside copy holds the key.
  unsigned long SaveAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  // Releases an outside copy's lock, or else the cached copy's Lock.
  unsigned long UnLockAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  unsigned long UnBlockAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  // Restores the stored file from its backup and makes the cached copy reload.
  unsigned long RecoverAcousticalReferences(const CQxString& user_name, const CQxString& language_name);
  // Stores the speed through the cached copy when it can be locked, else through an outside copy;
  // the result is the save's.
  unsigned long SetRecognitionSpeed(const CQxString& user_name, const CQxString& language_name, const double& speed);
  // 0 (speed unchanged) when the references cannot be loaded.
  unsigned long GetRecognitionSpeed(const CQxString& user_name, const CQxString& language_name, double& speed);

 private:
  CQxPersistentDataManager& m_manager;
};

inline CQxStoredAcoustics CQxPersistentDataManager::Acoustics() { return CQxStoredAcoustics(*this); }

#endif  // RECOGNITION_STORE_STORED_ACOUSTICS_H
