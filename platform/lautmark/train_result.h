// CQxTrainResult: what the last training or adaptation of acoustic references reported: the
// iteration reached, deleted prototypes, the mean deviation, and the adaptation figures
// (CQxAcousticalAdResults) that the trainers log.
// Stream form: u32 iteration, u32 deleted prototypes, u32 mean sigma, then the adaptation results as
// u32 frames trained, frames silence, mean sigma, mean score, mean window length.
#ifndef PLATFORM_LAUTMARK_TRAIN_RESULT_H
#define PLATFORM_LAUTMARK_TRAIN_RESULT_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk.h"

class CQxAcousticalAdResults : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAcousticalAdResults"; }

  uint32_t GetFramesTrained() const { return m_frames_trained; }
  uint32_t GetFramesSilence() const { return m_frames_silence; }
  uint32_t GetMeanSigma() const { return m_mean_sigma; }
  uint32_t GetMeanScore() const { return m_mean_score; }
  uint32_t GetMeanWinLength() const { return m_mean_win_length; }
  void Set(uint32_t frames_trained, uint32_t frames_silence, uint32_t mean_sigma, uint32_t mean_score,
           uint32_t mean_win_length) {
    m_frames_trained = frames_trained;
    m_frames_silence = frames_silence;
    m_mean_sigma = mean_sigma;
    m_mean_score = mean_score;
    m_mean_win_length = mean_win_length;
  }

 private:
  uint32_t m_frames_trained = 0, m_frames_silence = 0, m_mean_sigma = 0, m_mean_score = 0, m_mean_win_length = 0;
};

class CQxTrainResult : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxTrainResult"; }

  // Starts a new training: iteration 0, nothing deleted, no deviation.
  void InitIteration() { m_iteration = 0, m_deleted = 0, m_mean_sigma = 0; }
  void SetCurrentIterOrZero(uint32_t iteration) { m_iteration = iteration; }
  uint32_t GetCurrentIter() const { return m_iteration; }
  void SetNrDeletedProtos(uint32_t n) { m_deleted = n; }
  uint32_t GetNrDeletedProtos() const { return m_deleted; }
  void SetMeanSigma(uint32_t sigma) { m_mean_sigma = sigma; }
  uint32_t GetMeanSigma() const { return m_mean_sigma; }
  CQxAcousticalAdResults& GetAdResults() { return m_ad_results; }
  const CQxAcousticalAdResults& GetAdResults() const { return m_ad_results; }

  friend std::ostream& operator<<(std::ostream& out, const CQxTrainResult& result);
  // A short stream sets failbit and leaves the object unchanged.
  friend std::istream& operator>>(std::istream& in, CQxTrainResult& result);

 private:
  uint32_t m_iteration = 0, m_deleted = 0, m_mean_sigma = 0;
  CQxAcousticalAdResults m_ad_results;
};

#endif  // PLATFORM_LAUTMARK_TRAIN_RESULT_H
