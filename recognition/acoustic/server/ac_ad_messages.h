// The protocol of the acoustic adaptation server "SRV_ACAD": request and reply ids, the error codes
// of the acoustic subsystem that its replies carry, and the two records only its messages carry.
//
// CQxSoundFile: a recorded sound file as a client names it (path, format type, start and end in ms,
// sections). Stream form: path (CQxString), format type, start, end, section count (u32 each), then
// each CQxSoundfileSection. CQxProgress: see adaptation_progress.h. CQxResult: below.
#ifndef RECOGNITION_ACOUSTIC_SERVER_AC_AD_MESSAGES_H
#define RECOGNITION_ACOUSTIC_SERVER_AC_AD_MESSAGES_H

#include <iosfwd>

#include <vector>

#include "platform/audiary/sound_file_section.h"
#include "platform/basalk.h"
#include "platform/tessary/recognition_result.h"
#include "recognition/language/adaptation_progress.h"

inline constexpr const char* kQxAcAdServerName = "SRV_ACAD";

enum QXACAD_REQUEST : unsigned long {
  QXACAD_INIT = 0,
  QXACAD_RESET = 1,
  QXACAD_REGISTER_DATA = 2,
  QXACAD_REGISTER_DATA_WITH_WORDS = 3,
  QXACAD_START_TRAINING = 4,
  QXACAD_INTERRUPT_TRAINING = 5,
  QXACAD_RESUME_TRAINING = 6,
  QXACAD_GET_INFO = 7,
  QXACAD_GET_TRAINING_TIME_INFO = 8,
  QXACAD_GET_PROGRESS = 9,
  QXACAD_START_DEMON = 10,
  QXACAD_STOP_DEMON = 11,
  QXACAD_PAUSE_DEMON = 12,
  QXACAD_RESUME_DEMON = 13,
  QXACAD_START_USER_SPECIFIC_DEMON = 14,
  QXACAD_START_REGISTRATION = 15,
  QXACAD_GET_REGISTRATION_PROGRESS = 16,
  QXACAD_CANCEL_REGISTRATION = 17,
};

enum QXACAD_REPLY : unsigned long {
  QXACAD_INIT_SUCCESSFUL = 0,
  QXACAD_INIT_FAILED = 1,
  QXACAD_DATA_REGISTERED = 2,
  QXACAD_DATA_NOT_REGISTERED = 3,
  QXACAD_TRAINING_STARTED = 4,
  QXACAD_TRAINING_NOT_STARTED = 5,
  QXACAD_TRAINING_INTERRUPTED = 6,
  QXACAD_TRAINING_NOT_INTERRUPTED = 7,
  QXACAD_TRAINING_FINISHED = 8,
  QXACAD_TRAINING_ABORTED = 9,
  QXACAD_TRAINING_RESUMED = 10,
  QXACAD_TRAINING_NOT_RESUMED = 11,
  QXACAD_ON_GET_INFO = 12,
  QXACAD_NO_INFO = 13,
  QXACAD_ON_GET_TRAINING_TIME_INFO = 14,
  QXACAD_NO_TRAINING_TIME_INFO = 15,
  QXACAD_ON_GET_PROGRESS = 16,
  QXACAD_NO_PROGRESS = 17,
  QXACAD_DEMON_STARTED = 18,
  QXACAD_DEMON_NOT_STARTED = 19,
  QXACAD_DEMON_STOPPED = 20,
  QXACAD_DEMON_NOT_STOPPED = 21,
  QXACAD_DEMON_PAUSED = 22,
  QXACAD_DEMON_NOT_PAUSED = 23,
  QXACAD_DEMON_RESUMED = 24,
  QXACAD_DEMON_NOT_RESUMED = 25,
  QXACAD_DEMON_CALLBACK = 26,
  QXACAD_ON_REGISTRATION_PROGRESS = 27,
  QXACAD_ON_NO_REGISTRATION_PROGRESS = 28,
  QXACAD_ON_REGISTRATION_FINISHED = 29,
  QXACAD_ON_REGISTRATION_CANCELED = 30,
  QXACAD_ON_REGISTRATION_NOT_CANCELED = 31,
  QXACAD_ON_REGISTRATION_FAILED = 32,
  QXACAD_ON_REGISTRATION_PROGRESS_CALLBACK = 33,
};

// Error codes of the acoustic subsystem.
inline constexpr unsigned long kQxAcInitFailed = 6000;
inline constexpr unsigned long kQxAcDataNotRegistered = 6001;
inline constexpr unsigned long kQxAcTrainingNotStarted = 6002;
inline constexpr unsigned long kQxAcTrainingNotInterrupted = 6003;
inline constexpr unsigned long kQxAcNoInfo = 6007;
inline constexpr unsigned long kQxAcNoProgress = 6008;
inline constexpr unsigned long kQxAcDemonNotStarted = 6010;
inline constexpr unsigned long kQxAcDemonNotStopped = 6011;
inline constexpr unsigned long kQxAcDemonNotResumed = 6012;
inline constexpr unsigned long kQxAcDemonNotPaused = 6013;
inline constexpr unsigned long kQxAcTrainingAbortedDefault = 6018;
inline constexpr unsigned long kQxAcTrainingOwner = 6019;
inline constexpr unsigned long kQxAcDemonOwner = 6020;
inline constexpr unsigned long kQxAcNotInitialised = 6021;
inline constexpr unsigned long kQxAcSoundFileMissing = 6022;
inline constexpr unsigned long kQxAcNoSuchUser = 6023;
inline constexpr unsigned long kQxAcWordNotInLexicon = 6024;
inline constexpr unsigned long kQxAcNoRecSymSequence = 6025;
inline constexpr unsigned long kQxAcLockFailed = 6026;
inline constexpr unsigned long kQxAcBlockFailed = 6027;
inline constexpr unsigned long kQxAcAdaptParametersNotLoaded = 6028;
inline constexpr unsigned long kQxAcTrainParametersNotLoaded = 6029;
inline constexpr unsigned long kQxAcInventoryNotLoaded = 6030;
inline constexpr unsigned long kQxAcReferencesNotLoaded = 6031;
inline constexpr unsigned long kQxAcReferencesNotSaved = 6032;
inline constexpr unsigned long kQxAcOtherException = 6033;
inline constexpr unsigned long kQxAcModelsMissing = 6034;
inline constexpr unsigned long kQxAcRecognizerParametersNotLoaded = 6035;
inline constexpr unsigned long kQxAcNoTrainingData = 6036;
inline constexpr unsigned long kQxAcNothingToResume = 6037;
inline constexpr unsigned long kQxAcTrainingRunning = 6038;
inline constexpr unsigned long kQxAcPhonemesNotLoaded = 6039;
inline constexpr unsigned long kQxAcNoRegistration = 6040;
inline constexpr unsigned long kQxAcRegistrationRunning = 6041;

class CQxSoundFile : public CQxObject {
 public:
  CQxSoundFile() = default;
  explicit CQxSoundFile(const CQxString& path) : m_path(path) {}
  CQxString GetObjectType() const override { return "CQxSoundFile"; }

  const CQxString& GetPath() const { return m_path; }
  unsigned long GetFormatType() const { return m_format_type; }
  unsigned long GetStartTime() const { return m_start_ms; }
  unsigned long GetEndTime() const { return m_end_ms; }
  const CQxSoundfileSectionList& GetSections() const { return m_sections; }
  void SetFormatType(unsigned long type) { m_format_type = type; }
  void SetTimes(unsigned long start_ms, unsigned long end_ms) {
    m_start_ms = start_ms;
    m_end_ms = end_ms;
  }
  void SetSections(const CQxSoundfileSectionList& sections) { m_sections = sections; }

 private:
  CQxString m_path;
  unsigned long m_format_type = 0, m_start_ms = 0, m_end_ms = 0;
  CQxSoundfileSectionList m_sections;
};

std::ostream& operator<<(std::ostream& out, const CQxSoundFile& file);
// On a short stream failbit is set and the record is unchanged.
std::istream& operator>>(std::istream& in, CQxSoundFile& file);

// CQxResult: the recognition results of one dictation, in order. Stream form: u32 count, then each
// CQxRecognitionResult.
class CQxResult : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxResult"; }
  unsigned long Length() const { return static_cast<unsigned long>(m_results.size()); }
  CQxRecognitionResult& operator[](unsigned long i) { return m_results[i]; }
  const CQxRecognitionResult& operator[](unsigned long i) const { return m_results[i]; }
  void Append(const CQxRecognitionResult& result) { m_results.push_back(result); }

 private:
  std::vector<CQxRecognitionResult> m_results;
};

std::ostream& operator<<(std::ostream& out, const CQxResult& result);
// On a short stream failbit is set and the results read before the end are kept.
std::istream& operator>>(std::istream& in, CQxResult& result);

#endif  // RECOGNITION_ACOUSTIC_SERVER_AC_AD_MESSAGES_H
