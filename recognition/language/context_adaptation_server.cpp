#include "recognition/language/context_adaptation_server.h"

#include <cmath>

#include "recognition/language/phoneme_strings.h"

namespace {

void WriteRaw(CQxMessage& m, uint32_t value) { m.write(&value, sizeof(value)); }
uint32_t ReadRaw(CQxMessage& m) {
  uint32_t value = 0;
  m.read(&value, sizeof(value));
  return value;
}

}  // namespace

CQxContextAdaptationImpl::CQxContextAdaptationImpl(const CQxString& name, unsigned long window,
                                                   CQxContextAdaptationManager* manager)
    : CQxServerImpl(name, window), m_manager(manager) {}

CQxContextAdaptationImpl::CQxContextAdaptationImpl(const CQxString& name, CQxDirectReceiver& receiver,
                                                   unsigned long window, CQxContextAdaptationManager* manager)
    : CQxServerImpl(name, receiver, window), m_manager(manager) {}

void CQxContextAdaptationImpl::Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
  CQxMessage reply(4000);
  reply.SetFunctionID(id);
  if (fill) fill(reply);
  Deliver(reply);
}

void CQxContextAdaptationImpl::ReplyMessage(unsigned long id) { Reply(id, {}); }

void CQxContextAdaptationImpl::ReplyMessageWithDiagnostics(unsigned long id, unsigned long code) {
  if (code == 0 && m_manager) code = m_manager->GetLastError();
  Reply(id, [code](CQxMessage& m) { m << code; });
}

void CQxContextAdaptationImpl::WholeTextInLexChecked(const CQxWordList& unknown) {
  Reply(11, [&](CQxMessage& m) { m << unknown; });
}

void CQxContextAdaptationImpl::OnRegistrationProgressCallback(const CQxProgress& progress) {
  Reply(44, [&](CQxMessage& m) { m << progress; });
}

void CQxContextAdaptationImpl::OnFocusChangeRequired(CQxMessage& message) {
  if (m_manager && m_manager->IsInitialized()) {
    m_manager->CloseAdaptation();
    m_manager->SetLastError(QXAD_FOCUS_LOST);
    ReplyMessageWithDiagnostics(74, 0);
  }
  AllowFocusChange();
}

void CQxContextAdaptationImpl::CloseRequest() {
  try {
    if (m_manager->CloseAdaptation()) {
      Reply(1, [this](CQxMessage& m) { m << m_manager->GetCurrentDictation(); });
    } else {
      ReplyMessageWithDiagnostics(46, 0);
    }
  } catch (CQxException& e) {
    ReplyMessageWithDiagnostics(46, e.GetErrorCode());
  }
}

void CQxContextAdaptationImpl::SharedRequest(CQxMessage& message) {
  if (!m_manager) return ReplyMessageWithDiagnostics(45, QXAD_NOT_INITIALIZED);
  CQxContextAdaptationManager& manager = *m_manager;
  const unsigned long id = message.GetFunctionID();
  if (manager.IsThreadRunning()) return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), QXAD_BUSY);
  // Requests whose answer is a result word: failure is judged by the last error after the call.
  auto answer_result = [&](unsigned long result, unsigned long reply) {
    unsigned long code = manager.GetLastError();
    if (code != 0) return ReplyMessageWithDiagnostics(74, code);
    Reply(reply, [result](CQxMessage& m) { WriteRaw(m, static_cast<uint32_t>(result)); });
  };
  CQxString word;
  CQxWordList words;
  switch (id) {
    case 3:
      message >> word;
      if (manager.AddWordToLex(word, 3ul)) return ReplyMessage(2);
      return ReplyMessageWithDiagnostics(47, 0);
    case 4: {
      message >> words;
      const uint32_t flag = ReadRaw(message);
      if (manager.AddWordListToLex(words, flag)) return Reply(3, [&](CQxMessage& m) { m << words; });
      return ReplyMessageWithDiagnostics(48, 0);
    }
    case 5: {
      CQxPhonemeSequenceList transcriptions;
      message >> word >> transcriptions;
      if (manager.AddWordToLex(word, transcriptions)) return ReplyMessage(4);
      return ReplyMessageWithDiagnostics(49, 0);
    }
    case 6: {
      CQxChunkValueList<CQxString> strings(0, 4);
      message >> word >> strings;
      CQxPhonemeSequenceList transcriptions;
      if (!QxStringList2PhonSequList(manager.GetPhonemeInventory(), strings, &transcriptions)) {
        return ReplyMessageWithDiagnostics(49, QXAD_BAD_PHONETIC_STRING);
      }
      if (manager.AddWordToLex(word, transcriptions)) return ReplyMessage(4);
      return ReplyMessageWithDiagnostics(49, 0);
    }
    case 7: {
      message >> words;
      CQxWordList rest;
      if (manager.AddTextToLex(words, rest)) return Reply(5, [&](CQxMessage& m) { m << rest; });
      return ReplyMessageWithDiagnostics(50, 0);
    }
    case 8:
    case 49: {
      const uint32_t prepend = ReadRaw(message);
      message >> words;
      if (!manager.AdaptLM(words, prepend, id == 49 ? 1 : 0)) return ReplyMessageWithDiagnostics(51, 0);
      return;
    }
    case 10:
      message >> word;
      return answer_result(manager.IsTextInLex(word), 7);
    case 12:
      message >> word;
      return answer_result(manager.IsGraphemeInLex(word), 9);
    case 14:
    case 48: {
      message >> words;
      unsigned long started =
          id == 14 ? manager.IsWholeTextInLex(words) : manager.IsWholeTextInLexPreAdaptation(words);
      if (!started) ReplyMessageWithDiagnostics(74, 0);
      return;
    }
    case 15: {
      message >> words;
      CQxWordList unknown, split;
      if (manager.IsWholeTextInLexTokenize(words, unknown, split)) {
        return Reply(12, [&](CQxMessage& m) { m << unknown << split; });
      }
      return ReplyMessageWithDiagnostics(74, 0);
    }
    case 19:
      message >> words;
      return WordListCheck(words);
    case 36: {
      message >> word;
      const uint32_t mode = ReadRaw(message);
      CQxFormatStrings format_strings(0, 4);
      message >> format_strings;
      CQxWordList tokens;
      if (!manager.TokenizeText(tokens, QxWordListFromText(word), mode, format_strings)) {
        return ReplyMessageWithDiagnostics(69, 0);
      }
      const double size = std::trunc(tokens.Length() * 50 * 1.3) + 44;
      CQxMessage reply(size >= 4000 ? static_cast<unsigned long>(size) : 4000);
      reply.SetFunctionID(31);
      reply << tokens;
      return Deliver(reply);
    }
    case 42: {
      CQxString regular, irregular;
      if (manager.GetCharacterSets(regular, irregular)) {
        return Reply(37, [&](CQxMessage& m) { m << regular << irregular; });
      }
      return ReplyMessageWithDiagnostics(74, 0);
    }
    default:
      return;
  }
}

void CQxContextAdaptationImpl::WordListCheck(CQxWordList& words) {
  CQxWordList unknown, kept;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    const CQxWord& word = words[i];
    if ((word.GetFlags() & kQxWordNotChecked) == 0 && !m_manager->IsGraphemeInLex(word.GetSpelling())) {
      unknown.Append(word);
    } else {
      kept.Append(word);
    }
  }
  m_manager->GetLastError();
  words = kept;
  Reply(16, [&](CQxMessage& m) { m << unknown; });
}
