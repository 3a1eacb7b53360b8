// CQxRecognizerProcessor: the demon's block processor that transcribes one registered block without
// words per step with a CQxTrainingRecognizer, kept while blocks of the same user and context follow
// each other. CQxRecognizerAdaptorProcessor pairs it with the adaptor processor, which goes first
// while it has a block waiting.
//
// Codes of a failed step: 6026 (lock), 6027 (invalid block or failed recognition: the block is
// dropped), 6031 (references not reloaded) and the codes of the recognizer's Initialize. A stopped
// step counts as a normal one and keeps its block.
#ifndef RECOGNITION_ACOUSTIC_SERVER_RECOGNIZER_PROCESSOR_H
#define RECOGNITION_ACOUSTIC_SERVER_RECOGNIZER_PROCESSOR_H

#include <atomic>
#include <memory>
#include <mutex>

#include "recognition/acoustic-server/ac_adaptor_processor.h"
#include "recognition/acoustic-server/training_recognizer.h"

class CQxRecognizerProcessor : public CQxBlockProcessor {
 public:
  CQxRecognizerProcessor(CQxPersistentDataManager* store, CQxWrappedAcDataManager* data, const CQxString& user,
                         const CQxString& language);
  CQxString GetObjectType() const override { return "CQxRecognizerProcessor"; }

  unsigned long ProcessBlock() override;
  unsigned long IsBlockPending() const override;
  void StopImmediately() override;

 protected:
  unsigned long CheckValid(const CQxAcBlock& block) const;
  // A new, uninitialised recognizer (tests give their own).
  virtual std::unique_ptr<CQxTrainingRecognizer> CreateRecognizer() const;

 private:
  CQxString m_user;
  CQxString m_current_user;
  CQxString m_language;
  CQxContextSelection m_current_selection;
  std::atomic<unsigned long> m_stop{0};
  CQxPersistentDataManager* m_store;
  CQxWrappedAcDataManager* m_data;
  // Replaced or deleted on the demon thread, stopped from others.
  void SetRecognizer(std::unique_ptr<CQxTrainingRecognizer> recognizer);

  std::mutex m_recognizer_lock;
  std::unique_ptr<CQxTrainingRecognizer> m_recognizer;
};

class CQxRecognizerAdaptorProcessor : public CQxBlockProcessor {
 public:
  CQxRecognizerAdaptorProcessor(CQxPersistentDataManager* store, CQxWrappedAcDataManager* data,
                                const CQxString& user, const CQxString& language)
      : m_recognizer(std::make_unique<CQxRecognizerProcessor>(store, data, user, language)),
        m_adaptor(std::make_unique<CQxAcAdaptorProcessor>(store, data, user, language)) {}
  ~CQxRecognizerAdaptorProcessor() override { m_recognizer.reset(); }
  CQxString GetObjectType() const override { return "CQxRecognizerAdaptorProcessor"; }

  void SetLogFile(CQxLogFile* log) override {
    m_adaptor->SetLogFile(log);
    m_recognizer->SetLogFile(log);
  }
  unsigned long GetLastError() override {
    const unsigned long adaptor = m_adaptor->GetLastError();
    return adaptor ? adaptor : m_recognizer->GetLastError();
  }
  unsigned long ProcessBlock() override {
    return m_adaptor->IsBlockPending() ? m_adaptor->ProcessBlock() : m_recognizer->ProcessBlock();
  }
  unsigned long IsBlockPending() const override {
    return m_adaptor->IsBlockPending() || m_recognizer->IsBlockPending() ? 1 : 0;
  }
  void StopImmediately() override {
    m_adaptor->StopImmediately();
    m_recognizer->StopImmediately();
  }

 private:
  std::unique_ptr<CQxRecognizerProcessor> m_recognizer;
  std::unique_ptr<CQxAcAdaptorProcessor> m_adaptor;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_RECOGNIZER_PROCESSOR_H
