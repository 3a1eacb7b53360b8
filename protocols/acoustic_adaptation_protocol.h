// The protocol of the acoustic adaptation server "SRV_ACAD": request and reply ids and the error codes
// of the acoustic subsystem that its replies carry, with their names for messages and test failures.
//
// Every reply goes to the client that holds the server's focus. Replies 6, 8 and 9 come from a
// training's thread, 26 and then 20 from the demon's thread when it ends itself, 29, 30, 32 and 33 from
// the registration's thread. A demon whose block keeps failing parks itself: it sends
// QXACAD_DEMON_CALLBACK with the failure's code, then QXACAD_DEMON_PAUSED, and waits for
// QXACAD_RESUME_DEMON as a paused demon does.
#ifndef PROTOCOLS_ACOUSTIC_ADAPTATION_PROTOCOL_H
#define PROTOCOLS_ACOUSTIC_ADAPTATION_PROTOCOL_H

// Defines the numbers a client and the acoustic adaptation server exchange, and turns them back
// into text. Requests, replies and error codes are three separate sets, each with its own lookup
// function. Request and reply ids overlap, so a bare id means nothing until its direction is
// known: 4 is QXACAD_START_TRAINING as a request but QXACAD_TRAINING_STARTED as a reply. Each
// lookup switches over its own set and returns a string literal, so the header keeps no state and
// callers have nothing to free.
inline constexpr const char* kQxAcAdServerName = "SRV_ACAD";

// Values are written out because both ends must agree on them; inserting an entry in the middle
// and renumbering would make an older peer run a different request. The ids run from 0 to 17
// without gaps, so a new request can take 18. It also needs a line in QxAcAdRequestName.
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

// Up to 25 the replies come in pairs, the positive outcome on the even id and its negative
// counterpart on the next odd one, such as 18 started and 19 not started. From 26 on this no
// longer holds: 27 reports registration progress and 28 the lack of it. Code must therefore
// compare against the names and not test whether an id is odd.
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
// The codes start at 6000, well above the highest reply id, 33, so a code and a reply id cannot be
// mistaken for each other by value.
inline constexpr unsigned long kQxAcDataNotRegistered = 6001;
inline constexpr unsigned long kQxAcTrainingNotStarted = 6002;
inline constexpr unsigned long kQxAcTrainingNotInterrupted = 6003;
// The numbering skips 6004 to 6006 here, and later 6009 and 6014 to 6017. A range check over the
// codes would accept these undefined numbers.
inline constexpr unsigned long kQxAcNoInfo = 6007;
inline constexpr unsigned long kQxAcNoProgress = 6008;
inline constexpr unsigned long kQxAcDemonNotStarted = 6010;
inline constexpr unsigned long kQxAcDemonNotStopped = 6011;
// Resume comes before pause here, whereas the replies have pause (23) before resume (25). A code
// therefore cannot be worked out from a reply id by adding a fixed offset.
inline constexpr unsigned long kQxAcDemonNotResumed = 6012;
inline constexpr unsigned long kQxAcDemonNotPaused = 6013;
// From here to 6041 the codes are consecutive, so 6042 is the next free one.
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

// Takes a plain number so that an id straight from a message can be passed without a cast, even
// one outside the enum. The price is that the compiler does not warn when an enumerator has no
// case.
inline const char* QxAcAdRequestName(unsigned long id) {
  switch (id) {
// The # operator turns the argument into text as it is spelled, so the returned name cannot drift
// from the identifier: QX_NAME(QXACAD_RESET) becomes case QXACAD_RESET: return "QXACAD_RESET".
// Listing an id twice fails to compile as a duplicate case.
#define QX_NAME(n) \
  case n: return #n;
    QX_NAME(QXACAD_INIT) QX_NAME(QXACAD_RESET) QX_NAME(QXACAD_REGISTER_DATA)
    QX_NAME(QXACAD_REGISTER_DATA_WITH_WORDS) QX_NAME(QXACAD_START_TRAINING)
    QX_NAME(QXACAD_INTERRUPT_TRAINING) QX_NAME(QXACAD_RESUME_TRAINING) QX_NAME(QXACAD_GET_INFO)
    QX_NAME(QXACAD_GET_TRAINING_TIME_INFO) QX_NAME(QXACAD_GET_PROGRESS) QX_NAME(QXACAD_START_DEMON)
    QX_NAME(QXACAD_STOP_DEMON) QX_NAME(QXACAD_PAUSE_DEMON) QX_NAME(QXACAD_RESUME_DEMON)
    QX_NAME(QXACAD_START_USER_SPECIFIC_DEMON) QX_NAME(QXACAD_START_REGISTRATION)
    QX_NAME(QXACAD_GET_REGISTRATION_PROGRESS) QX_NAME(QXACAD_CANCEL_REGISTRATION)
#undef QX_NAME
  }
  // Reached for any id without a case, for example 18. The result is never null and can go
  // directly into a message.
  return "unknown request";
}

// Accepts reply ids only. A request id below 34 would also find a case here and yield a plausible
// but wrong name.
inline const char* QxAcAdReplyName(unsigned long id) {
  switch (id) {
// Defined afresh because the previous function undefines its copy; the #undef after each list also
// keeps this short name out of files that include the header.
#define QX_NAME(n) \
  case n: return #n;
    QX_NAME(QXACAD_INIT_SUCCESSFUL) QX_NAME(QXACAD_INIT_FAILED) QX_NAME(QXACAD_DATA_REGISTERED)
    QX_NAME(QXACAD_DATA_NOT_REGISTERED) QX_NAME(QXACAD_TRAINING_STARTED) QX_NAME(QXACAD_TRAINING_NOT_STARTED)
    QX_NAME(QXACAD_TRAINING_INTERRUPTED) QX_NAME(QXACAD_TRAINING_NOT_INTERRUPTED)
    QX_NAME(QXACAD_TRAINING_FINISHED) QX_NAME(QXACAD_TRAINING_ABORTED) QX_NAME(QXACAD_TRAINING_RESUMED)
    QX_NAME(QXACAD_TRAINING_NOT_RESUMED) QX_NAME(QXACAD_ON_GET_INFO) QX_NAME(QXACAD_NO_INFO)
    QX_NAME(QXACAD_ON_GET_TRAINING_TIME_INFO) QX_NAME(QXACAD_NO_TRAINING_TIME_INFO)
    QX_NAME(QXACAD_ON_GET_PROGRESS) QX_NAME(QXACAD_NO_PROGRESS) QX_NAME(QXACAD_DEMON_STARTED)
    QX_NAME(QXACAD_DEMON_NOT_STARTED) QX_NAME(QXACAD_DEMON_STOPPED) QX_NAME(QXACAD_DEMON_NOT_STOPPED)
    QX_NAME(QXACAD_DEMON_PAUSED) QX_NAME(QXACAD_DEMON_NOT_PAUSED) QX_NAME(QXACAD_DEMON_RESUMED)
    QX_NAME(QXACAD_DEMON_NOT_RESUMED) QX_NAME(QXACAD_DEMON_CALLBACK) QX_NAME(QXACAD_ON_REGISTRATION_PROGRESS)
    QX_NAME(QXACAD_ON_NO_REGISTRATION_PROGRESS) QX_NAME(QXACAD_ON_REGISTRATION_FINISHED)
    QX_NAME(QXACAD_ON_REGISTRATION_CANCELED) QX_NAME(QXACAD_ON_REGISTRATION_NOT_CANCELED)
    QX_NAME(QXACAD_ON_REGISTRATION_FAILED) QX_NAME(QXACAD_ON_REGISTRATION_PROGRESS_CALLBACK)
#undef QX_NAME
  }
  return "unknown reply";
}

// The name of an error code a reply carries; "" for another number.
inline const char* QxAcAdCodeName(unsigned long code) {
  // The labels are constexpr constants and not enumerators, which a switch accepts because their
  // values are known at compile time. A new code needs its own entry in this list, or it is
  // reported as unnamed.
  switch (code) {
#define QX_NAME(n) \
  case n: return #n;
    QX_NAME(kQxAcInitFailed) QX_NAME(kQxAcDataNotRegistered) QX_NAME(kQxAcTrainingNotStarted)
    QX_NAME(kQxAcTrainingNotInterrupted) QX_NAME(kQxAcNoInfo) QX_NAME(kQxAcNoProgress)
    QX_NAME(kQxAcDemonNotStarted) QX_NAME(kQxAcDemonNotStopped) QX_NAME(kQxAcDemonNotResumed)
    QX_NAME(kQxAcDemonNotPaused) QX_NAME(kQxAcTrainingAbortedDefault) QX_NAME(kQxAcTrainingOwner)
    QX_NAME(kQxAcDemonOwner) QX_NAME(kQxAcNotInitialised) QX_NAME(kQxAcSoundFileMissing)
    QX_NAME(kQxAcNoSuchUser) QX_NAME(kQxAcWordNotInLexicon) QX_NAME(kQxAcNoRecSymSequence)
    QX_NAME(kQxAcLockFailed) QX_NAME(kQxAcBlockFailed) QX_NAME(kQxAcAdaptParametersNotLoaded)
    QX_NAME(kQxAcTrainParametersNotLoaded) QX_NAME(kQxAcInventoryNotLoaded) QX_NAME(kQxAcReferencesNotLoaded)
    QX_NAME(kQxAcReferencesNotSaved) QX_NAME(kQxAcOtherException) QX_NAME(kQxAcModelsMissing)
    QX_NAME(kQxAcRecognizerParametersNotLoaded) QX_NAME(kQxAcNoTrainingData) QX_NAME(kQxAcNothingToResume)
    QX_NAME(kQxAcTrainingRunning) QX_NAME(kQxAcPhonemesNotLoaded) QX_NAME(kQxAcNoRegistration)
    QX_NAME(kQxAcRegistrationRunning)
#undef QX_NAME
  }
  // Unlike the two functions above, an unknown number gives an empty string, so a caller can test
  // the first character to decide whether to print the bare number instead.
  return "";
}

#endif  // PROTOCOLS_ACOUSTIC_ADAPTATION_PROTOCOL_H
