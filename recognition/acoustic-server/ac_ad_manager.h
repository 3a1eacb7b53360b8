// CQxAcAdManager: the work behind "SRV_ACAD". It opens one user's acoustic adaptation data through a
// wrapped data manager, registers recorded sound files as training blocks, runs full trainings on
// trainer agents (one per user and language) and collects their results. Every answer goes out
// through the reply operations of CQxAcAdReplies, over the server's reply sender.
//
// Sound files are read only from the user's sound-file folder of the store. A training start that
// fails gives back everything it took (references lock, data lock, excluder, agent, train set mark).
// "DataRegistered" is answered only after the data with the new block is saved. A registration's
// adaptor is retired by its own thread's report and deleted on the requests' thread. The demon that ends
// itself on its own thread is deleted later on the requests' thread (next demon request or the
// destructor), never by the thread it runs.
#ifndef RECOGNITION_ACOUSTIC_SERVER_AC_AD_MANAGER_H
#define RECOGNITION_ACOUSTIC_SERVER_AC_AD_MANAGER_H

#include <memory>
#include <mutex>
#include <vector>

#include "platform/tessary/context_selection.h"
#include "platform/tessary/named_object.h"
#include "platform/tessary/user.h"
#include "platform/tessary/word_list.h"
#include "recognition/acoustic-server/ac_ad_replies.h"
#include "recognition/acoustic-server/demon_manager.h"
#include "recognition/acoustic-server/eod_acoustical_adaptor.h"
#include "recognition/acoustic-server/wrapped_ac_data_manager.h"
#include "recognition/acoustic/trainer_agent.h"

class CQxAlternativesServerManager;
class CQxPersistentDataManager;
class CQxRecognizerExcluder;

class CQxAcAdManager : public CQxObject,
                       public CQxTrainerAgentOwner,
                       public CQxDemonOwner,
                       public CQxRegistrationOwner {
 public:
  // store, alternatives and excluder are lent; alternatives and excluder may be null.
  CQxAcAdManager(CQxAcAdReplies replies, CQxPersistentDataManager* store, const CQxString& data_root,
                 CQxAlternativesServerManager* alternatives, CQxRecognizerExcluder* excluder);
  // Interrupts every training and waits until all have reported, then unlocks and deletes the data.
  ~CQxAcAdManager() override;
  CQxAcAdManager(const CQxAcAdManager&) = delete;
  CQxAcAdManager& operator=(const CQxAcAdManager&) = delete;
  CQxString GetObjectType() const override { return "CQxAcAdManager"; }

  void Init(const CQxString& user);
  // Refused (InitFailed) while a training runs: the running trainings use the data it would free.
  void Reset();
  void RegisterData(const CQxFileName& file, CQxSoundFileInfo info, const CQxUser& user,
                    const CQxContextSelection& selection);
  void RegisterData(const CQxFileName& file, const CQxSoundFileInfo& info, const CQxUser& user,
                    const CQxContextSelection& selection, const CQxWordList& words);
  // References of the user that no training touched yet (training level 0) are first replaced by the
  // language's enrollment start for the sex the store gives the user, when its training parameters
  // hold one.
  void Train(const CQxUser& user, const CQxLanguage& language, unsigned long resume);
  void ResumeTraining(const CQxUser& user, const CQxLanguage& language) { Train(user, language, 1); }
  void InterruptTraining(const CQxUser& user, const CQxLanguage& language);
  void GetInfo(const CQxUser& user, const CQxLanguage& language);
  void GetTrainingTimeInfo(const CQxUser& user, const CQxLanguage& language);
  void GetProgress(const CQxUser& user, const CQxLanguage& language);

  // Empty user and language: the blocks of every user.
  void StartDemon(const CQxString& user, const CQxString& language);
  void StopDemon();
  void PauseDemon();
  void ResumeDemon();

  // One registration at a time; the sound file must lie in the dictation user's sound-file folder.
  void StartRegistration(const CQxFileName& file, const CQxSoundFileInfo& info,
                         const CQxRecognitionDictation& dictation, std::unique_ptr<CQxResult> result);
  void CancelRegistration(const CQxRecognitionDictation& dictation);
  void GetRegistrationProgress(const CQxRecognitionDictation& dictation);
  // Waits until no registration runs; nonzero when none runs within timeout_ms.
  unsigned long WaitForRegistration(unsigned long timeout_ms);

  CQxWrappedAcDataManager* GetWrappedDataManager() const override { return m_wrapped.get(); }
  CQxPersistentDataManager* GetStore() const override { return m_store; }
  CQxAlternativesServerManager* GetAlternatives() const override { return m_alternatives; }
  void OnRegistrationFinished() override;
  void OnRegistrationCanceled() override;
  void OnRegistrationFailed() override;
  void OnRegistrationProgress(const CQxRecognitionDictation& dictation, unsigned long percent) override;

  void OnTrainFinished(unsigned long thread_id) override;
  unsigned long DemonCallback(unsigned long code) override;
  // Tells the client with AcousticalAdaptationDemonCallback (code), then AcousticalAdaptationDemonPaused:
  // the demon waits for ResumeDemon as a paused one does.
  void OnDemonParked(unsigned long code) override;

  // The rest of the demon between steps (tests shorten it).
  void SetDemonStepPause(unsigned long ms) { m_demon_step_pause_ms = ms; }
  unsigned long IsDemonRunning() const;

  unsigned long GetNrOfTrainings() const;
  // Waits until no training runs; nonzero when none runs within timeout_ms.
  unsigned long WaitForTrainings(unsigned long timeout_ms);

 private:
  struct Training;
  // Takes the steps of a training start in order; throws CQxException with the refusal's code.
  void StartTraining(const CQxString& user, const CQxString& language, unsigned long resume, Training* started);
  void Undo(const CQxString& user, const CQxString& language, Training* started);
  void SetUpTrainingLog(CQxTrainerAgent* agent, const CQxString& user, unsigned long resume);
  void SetDataDirectory();
  // Deletes a demon that ended itself.
  void DeleteRetiredDemon();
  // Answers the end of the registration (reply) and retires its adaptor; registration thread.
  void EndRegistration(unsigned long reply);
  // Fails with 6022 unless file is on disk in the user's sound-file folder.
  void CheckSoundFile(const CQxFileName& file, const CQxString& user_name);
  void AddBlock(const CQxFileName& file, const CQxSoundFileInfo& info, const CQxString& user_name,
                const CQxContextSelection& selection, const CQxSymSequenceList* symbols, unsigned long copy);
  CQxTrainerAgent* FindAgent(const CQxString& user, const CQxString& language);

  CQxAcAdReplies m_replies;  // where every answer goes
  std::unique_ptr<CQxWrappedAcDataManager> m_wrapped;
  CQxPersistentDataManager* m_store;
  CQxFileName m_data_directory;
  std::vector<std::unique_ptr<CQxTrainerAgent>> m_agents;
  mutable CQxCriticalSection m_agent_lock;  // guards the agent list and every training start
  CQxEvent m_finished;              // set while no training runs
  CQxString m_data_root;
  CQxRecognizerExcluder* m_excluder;
  CQxString m_user_name;
  CQxAlternativesServerManager* m_alternatives;
  mutable std::mutex m_demon_lock;  // guards both demon pointers
  std::unique_ptr<CQxDemonManager> m_demon;
  std::unique_ptr<CQxDemonManager> m_retired_demon;
  unsigned long m_demon_step_pause_ms = CQxDemonManager::kStepPauseMs;
  CQxCriticalSection m_registration_lock;  // guards both adaptor pointers
  CQxEvent m_adaptor_event;                // set while no registration runs
  std::unique_ptr<CQxEodAcousticalAdaptor> m_registration;
  std::unique_ptr<CQxEodAcousticalAdaptor> m_retired_registration;  // ended; deleted off its thread
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_AC_AD_MANAGER_H
