/*
 * Decodes one client request, runs it on the manager and sends the outcome through m_send.
 * OnReceived wraps Dispatch so that an exception becomes an error reply. Dispatch reads the body
 * fields in protocol order, and Answer or Reply builds what goes back.
 */
#include "recognition/language/phonetic_transcription_requests.h"

#include "platform/telvanport/raw_values.h"
#include "platform/telvanport/replies.h"

void CQxPhoneticTranscriptionRequests::Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
  m_send(QxReplyWith(id, fill));
}

void CQxPhoneticTranscriptionRequests::Error(unsigned long code) {
  m_send(QxErrorReply(QXPTR_ERROR, code));
}

void CQxPhoneticTranscriptionRequests::Answer(unsigned long ok, unsigned long id,
                                              const std::function<void(CQxMessage&)>& fill) {
  // The error goes out ahead of the request's own reply, so a client knows the code before it
  // reads the possibly empty result. Clearing it afterwards keeps this code from being reported
  // for a later request.
  if (!ok) {
    Error(static_cast<unsigned long>(m_manager->GetLastError()));
    m_manager->SetLastError(0);
  }
  Reply(id, fill);
}

void CQxPhoneticTranscriptionRequests::OnReceived(CQxMessage& message) {
  try {
    Dispatch(message);
  } catch (CQxException& e) {
    Error(e.GetErrorCode());
  } catch (...) {
    Error(QXPT_NO_MODELS);
  }
}

void CQxPhoneticTranscriptionRequests::Dispatch(CQxMessage& message) {
  CQxPhoneticTranscriptionServerManager& m = *m_manager;
  CQxString word, language;
  unsigned long flags = 0, mode = 0;
  switch (message.GetFunctionID()) {
    case QXPTS_GET_TRANSCRIPTION_LIST: {
      message >> word >> language >> flags;
      CQxPhonemeSequenceList list;
      // This request carries no mode field, so the mode is fixed here.
      unsigned long ok = m.GetPhoneticTranscription(list, word, language, flags, STT_MODE_ALL);
      // The lambda refers to locals of this case, so it must not be kept beyond the Answer call.
      Answer(ok, QXPTS_GET_TRANSCRIPTION_LIST, [&](CQxMessage& r) { r << word << list; });
      break;
    }
    case QXPTS_SET_LANGUAGE: {
      message >> language;
      Answer(m.SetLanguageName(language), QXPTS_SET_LANGUAGE, [&](CQxMessage& r) { r << language; });
      break;
    }
    case QXPTS_ENABLE_STT:
      // The switch outlasts this request, until another one sets it or brings flags that replace
      // it.
      m.EnableSTT(1);
      Reply(QXPTS_ENABLE_STT);
      break;
    case QXPTS_DISABLE_STT:
      m.DisableSTT();
      Reply(QXPTS_DISABLE_STT);
      break;
    case QXPTS_IS_GRAPHEME_TRANSCRIBABLE: {
      message >> word >> language >> flags;
      // Preset because the reply sends the value even when the call fails before writing it.
      unsigned long result = 0;
      unsigned long ok = m.IsGraphemeTranscribable(result, word, language, flags);
      Answer(ok, QXPTS_IS_GRAPHEME_TRANSCRIBABLE, [&](CQxMessage& r) { QxWriteRaw<uint32_t>(r, static_cast<uint32_t>(result)); });
      break;
    }
    case QXPTS_IS_PHONETIC_VALID: {
      message >> word >> language >> flags;
      unsigned long result = 0;
      unsigned long ok = m.IsPhoneticValid(result, word, language, flags);
      Answer(ok, QXPTS_IS_PHONETIC_VALID, [&](CQxMessage& r) { QxWriteRaw<uint32_t>(r, static_cast<uint32_t>(result)); });
      break;
    }
    case QXPTS_GET_PHONETIC: {
      // The one request whose body has a mode after the flags.
      message >> word >> language >> flags >> mode;
      CQxChunkValueList<CQxString> strings(0, 4);
      unsigned long ok = m.GetPhonetic(strings, word, language, flags, mode);
      Answer(ok, QXPTS_GET_PHONETIC, [&](CQxMessage& r) { r << strings; });
      break;
    }
    case QXPTS_ENABLE_LEMMORA:
      m.EnableLemmora(QxReadRaw<uint32_t>(message));
      Reply(QXPTS_ENABLE_LEMMORA);
      break;
    default:
      break;
  }
}
