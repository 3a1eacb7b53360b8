// CQxSystemSpeaker: speaks short feedback texts (recognised commands, "Please repeat") through the
// text-to-speech library LOQUIM32.DLL, loaded from the programs' folder only when "Speaking
// Enabled" is on. It never speaks while the recognizer application's audio is active, so that its
// voice is not recorded. One speaker per process (GetInstance); every call answers 0 when it has no
// library.
#ifndef FRONTEND_APP_SYSTEM_SPEAKER_H
#define FRONTEND_APP_SYSTEM_SPEAKER_H

#include <functional>
#include <memory>

#include "platform/basalk.h"
#include "clients/loquim32.h"

class CQxSystemSpeaker : public CQxObject {
 public:
  // What the speaker takes from the rest of the front-end.
  struct Links {
    // Reads "Speaking Enabled" (default 0, written back) and writes it.
    std::function<unsigned long()> get_speaking_enabled;
    std::function<void(unsigned long)> set_speaking_enabled;
    // The recognizer application's IsAudioActive; empty while there is no recognizer application.
    std::function<unsigned long()> is_audio_active;
    // The library's absolute path; empty: the programs' folder's LOQUIM32.DLL.
    CQxString library_path;
  };

  // Reads the setting and, when it is on, loads the library, initialises it and selects the first
  // engine named "American English" (ignoring case), if any. A library that does not load switches
  // the setting off for the next start.
  explicit CQxSystemSpeaker(const Links& links);
  ~CQxSystemSpeaker() override;
  CQxSystemSpeaker(const CQxSystemSpeaker&) = delete;
  CQxSystemSpeaker& operator=(const CQxSystemSpeaker&) = delete;
  CQxString GetObjectType() const override { return "CQxSystemSpeaker"; }

  // The process's speaker, made at the first call with the links set then; destroyed at exit.
  static CQxSystemSpeaker* GetInstance();
  // The links the process's speaker is made with (the engine sets them at start-up).
  static void SetInstanceLinks(const Links& links);

  // 1 when the text, without its '&' marks, was handed to the library; 0 without library, without
  // recognizer application or while its audio is active.
  unsigned long Speak(const CQxString& text);
  // 1 when the stop call was made.
  unsigned long Stop();
  unsigned long IsSpeaking() const { return m_speaking; }
  // 1 when the user stopped the last speaking (Stop after the last Speak).
  unsigned long WasStopped() const { return m_stopped; }
  bool HasLibrary() const { return m_library != nullptr; }

 private:
  Links m_links;
  unsigned long m_stopped = 0;
  unsigned long m_speaking = 0;
  unsigned long m_speech_handle = 0;
  alignas(4) unsigned char m_engine_table[kQxTtsTableSize] = {};
  std::unique_ptr<CQxWindowsDLL> m_library;
  QxTtsInitialize m_initialize = nullptr;
  QxTtsUninitialize m_uninitialize = nullptr;
  QxTtsSetFreq m_set_freq = nullptr;
  QxTtsSpeakText m_speak_text = nullptr;
  QxTtsStopSpeechEx m_stop_speech = nullptr;
  QxTtsSelectEngine m_select_engine = nullptr;
};

#endif  // FRONTEND_APP_SYSTEM_SPEAKER_H
