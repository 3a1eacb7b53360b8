// CQxEodAcousticalAdaptor: registers one finished dictation on a thread of its own. The dictation's
// sound becomes a new block; with a single recognition result the best rescored word path (from the
// alternatives manager) becomes the block's symbol sequences and MAP-adapts the user's references,
// which are saved; with several results the block's features are only cached for the demon.
//
// The thread reports the end to its owner (finished, cancelled or failed, with GetLastError) and
// touches nothing of the adaptor afterwards: the owner may retire it there but deletes it on another
// thread. Every exception of the run ends as a reported failure (6033 when it is not the system's).
#ifndef RECOGNITION_ACOUSTIC_SERVER_EOD_ACOUSTICAL_ADAPTOR_H
#define RECOGNITION_ACOUSTIC_SERVER_EOD_ACOUSTICAL_ADAPTOR_H

#include <atomic>
#include <memory>

#include "platform/basalk/thread.h"
#include "platform/tessary/recognition_dictation.h"
#include "protocols/acoustic_adaptation_protocol.h"
#include "recognition/acoustic/ac_block.h"
#include "recognition/acoustic/ac_processor.h"
#include "recognition/acoustic-server/ac_ad_messages.h"

class CQxAlternativesServerManager;
class CQxPersistentDataManager;
class CQxWrappedAcDataManager;

// What the adaptor needs of the acoustic adaptation manager; the callbacks run on its thread.
class CQxRegistrationOwner {
 public:
  virtual ~CQxRegistrationOwner() = default;
  virtual CQxWrappedAcDataManager* GetWrappedDataManager() const = 0;
  virtual CQxPersistentDataManager* GetStore() const = 0;
  virtual CQxAlternativesServerManager* GetAlternatives() const = 0;
  virtual void OnRegistrationFinished() = 0;
  virtual void OnRegistrationCanceled() = 0;
  virtual void OnRegistrationFailed() = 0;
  virtual void OnRegistrationProgress(const CQxRecognitionDictation& dictation, unsigned long percent) = 0;
};

class CQxEodAcousticalAdaptor : public CQxAcProcessor {
 public:
  // The name under which the adaptor opens alternatives handles.
  static constexpr const char* kAlternativesOwner = kQxAcAdServerName;

  explicit CQxEodAcousticalAdaptor(CQxRegistrationOwner* owner);
  ~CQxEodAcousticalAdaptor() override;
  CQxEodAcousticalAdaptor(const CQxEodAcousticalAdaptor&) = delete;
  CQxEodAcousticalAdaptor& operator=(const CQxEodAcousticalAdaptor&) = delete;
  CQxString GetObjectType() const override { return "CQxEodAcousticalAdaptor"; }

  // Takes the result and starts the thread: 1.
  unsigned long Start(const CQxFileName& sound_file, const CQxSoundFileInfo& info,
                      const CQxRecognitionDictation& dictation, std::unique_ptr<CQxResult> result);
  unsigned long Cancel() {
    m_cancel = 1;
    return 1;
  }
  unsigned long GetProgress() const { return m_progress; }
  const CQxRecognitionDictation& GetDictation() const { return m_dictation; }

 protected:
  // The run: nonzero registered, 0 cancelled; throws CQxException on failure. path starts empty.
  unsigned long Adapt();
  void AdaptBlock(CQxAcBlock& block);
  void GetBestRescoredPath(CQxResultWordPath& path);
  void GetSymbolSequenceList(CQxSymSequenceList& sequences, const CQxResultWordPath& path,
                             const CQxContextSelection& selection);

 private:
  static unsigned long ThreadProcedure(void* adaptor);
  void Progress(unsigned long percent);
  void CheckCancel() const;

  std::atomic<unsigned long> m_cancel{0};
  std::atomic<unsigned long> m_progress{0};
  std::unique_ptr<CQxThread> m_thread;
  std::unique_ptr<CQxResult> m_result;
  CQxFileName m_sound_file;
  CQxSoundFileInfo m_info;
  CQxRecognitionDictation m_dictation;
  CQxRegistrationOwner* m_owner;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_EOD_ACOUSTICAL_ADAPTOR_H
