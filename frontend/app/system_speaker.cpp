/*
 * Binds the speech library's entry points at construction and passes feedback texts through them.
 * SetInstanceLinks must come before the first GetInstance, because the speaker copies the links
 * when it is made. If speaking is disabled or the library does not load, m_library stays null, and
 * Speak and Stop return 0.
 */
#include "frontend/app/system_speaker.h"

#include <cstring>

#include "frontend/app/speech_engine_table.h"
#include "clients/dictalink/mv_tracer.h"

namespace {

constexpr const char* kEngineName = "American English";
constexpr unsigned long kFrequency = 11;

CQxSystemSpeaker::Links& InstanceLinks() {
  static CQxSystemSpeaker::Links links;
  return links;
}

template <typename Entry>
Entry Lookup(const CQxWindowsDLL& library, const char* name) {
  return reinterpret_cast<Entry>(library.GetFuncAddress(name));
}

unsigned long* StatusWord(unsigned char* table) {
  return reinterpret_cast<unsigned long*>(table + kQxTtsStatusOffset);
}

}  // namespace

CQxSystemSpeaker::CQxSystemSpeaker(const Links& links) : m_links(links) {
  CQxMvTracer trace("CQxSystemSpeaker::CQxSystemSpeaker");
  if (!m_links.get_speaking_enabled || !m_links.get_speaking_enabled()) return;
  const CQxString path =
      m_links.library_path.IsEmpty() ? QxGetProgramFolder() + CQxString(kQxLoquimLibrary) : m_links.library_path;
  auto library = std::make_unique<CQxWindowsDLL>(path);
  if (!library->IsLoaded()) {
    trace.Log(CQxMvTracer::kErrors, "%s does not load: speaking switched off", path.GetText());
    if (m_links.set_speaking_enabled) m_links.set_speaking_enabled(0);
    return;
  }
  m_library = std::move(library);
  // Each of these pointers is tested before use, so a null one only skips its call.
  m_initialize = Lookup<QxTtsInitialize>(*m_library, "TtsInitialize");
  m_uninitialize = Lookup<QxTtsUninitialize>(*m_library, "TtsUninitialize");
  m_set_freq = Lookup<QxTtsSetFreq>(*m_library, "TtsSetFreq");
  m_speak_text = Lookup<QxTtsSpeakText>(*m_library, "TtsSpeakText");
  m_stop_speech = Lookup<QxTtsStopSpeechEx>(*m_library, "TtsStopSpeechEx");
  m_select_engine = Lookup<QxTtsSelectEngine>(*m_library, "TtsSelectEngine");
  // Receives the handle and the engine table, so it must come before the search. If it is not
  // called, the table is still all zeros, the count reads 0 and no engine is selected.
  if (m_initialize) m_initialize(&m_speech_handle, 0, m_engine_table);
  unsigned long engine_id = 0;
  if (m_select_engine && QxFindSpeechEngine(m_engine_table, kEngineName, &engine_id))
    m_select_engine(m_speech_handle, engine_id, 1);
}

CQxSystemSpeaker::~CQxSystemSpeaker() {
  // Runs before the members are destroyed, so m_library still exists while its function is called.
  if (m_uninitialize) m_uninitialize(m_speech_handle);
}

CQxSystemSpeaker* CQxSystemSpeaker::GetInstance() {
  static std::unique_ptr<CQxSystemSpeaker> instance = std::make_unique<CQxSystemSpeaker>(InstanceLinks());
  return instance.get();
}

void CQxSystemSpeaker::SetInstanceLinks(const Links& links) { InstanceLinks() = links; }

unsigned long CQxSystemSpeaker::Speak(const CQxString& text) {
  if (!m_library || !m_links.is_audio_active || m_links.is_audio_active()) return 0;
  // Cleared only once Speak goes ahead: a refused call leaves the last WasStopped answer as it
  // was.
  m_stopped = 0;
  CQxString said;
  // Drops every '&', so "Save &As" is spoken as "Save As".
  for (unsigned long i = 0; i < text.Length(); ++i)
    if (text[i] != '&') said += text[i];
  m_speaking = 1;
  if (m_set_freq) m_set_freq(m_speech_handle, kFrequency);
  if (m_speak_text) m_speak_text(m_speech_handle, 1, said.GetText(), said.Length(), 1, StatusWord(m_engine_table));
  m_speaking = 0;
  return 1;
}

unsigned long CQxSystemSpeaker::Stop() {
  if (!m_library || !m_stop_speech) return 0;
  m_stopped = 1;
  m_stop_speech(m_speech_handle, 1, 0, 0);
  return 1;
}
