#include "recognition/language/long_term_adaptation_server.h"

namespace {

template <class T>
void WriteRaw(CQxMessage& m, T value) {
  m.write(&value, sizeof(value));
}
template <class T>
T ReadRaw(CQxMessage& m) {
  T value = 0;
  m.read(&value, sizeof(value));
  return value;
}

}  // namespace

CQxLongTermAdaptationImpl::CQxLongTermAdaptationImpl(unsigned long window, CQxLongTermAdaptationManager* manager)
    : CQxContextAdaptationImpl(kQxLongTermAdaptationServerName, window, manager), m_long_term(manager) {}

CQxLongTermAdaptationImpl::CQxLongTermAdaptationImpl(CQxDirectReceiver& receiver, unsigned long window,
                                                     CQxLongTermAdaptationManager* manager)
    : CQxContextAdaptationImpl(kQxLongTermAdaptationServerName, receiver, window, manager), m_long_term(manager) {}

void CQxLongTermAdaptationImpl::CloseWhenIdle() {
  if (m_long_term->IsInitialized() && !m_long_term->IsThreadRunning()) {
    m_long_term->CloseAdaptation();
    m_long_term->GetLastError();
  }
}

bool CQxLongTermAdaptationImpl::MayStopJob(const CQxTelvanAddress& sender) const {
  return !m_long_term->IsThreadRunning() || sender.IsSameClient(m_job_client);
}

void CQxLongTermAdaptationImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  if (!m_long_term) return ReplyMessageWithDiagnostics(45, QXAD_NOT_INITIALIZED);
  const unsigned long id = message.GetFunctionID();
  if ((id == 1 || id == 45) && !MayStopJob(sender)) {
    return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), QXAD_BUSY);
  }
  try {
    if (RunWithoutDictation(message, id)) return;
  } catch (CQxException& e) {
    if (m_long_term->IsInitialized()) {
      m_long_term->CloseAdaptation();
      m_long_term->GetLastError();
    }
    return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), e.GetErrorCode());
  }
  if (m_long_term->IsThreadRunning()) return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), QXAD_BUSY);
  try {
    Run(message, id);
  } catch (CQxException& e) {
    CloseWhenIdle();
    ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), e.GetErrorCode());
  }
  m_job_client = m_long_term->IsThreadRunning() ? sender : CQxTelvanAddress();
}

bool CQxLongTermAdaptationImpl::RunWithoutDictation(CQxMessage& message, unsigned long id) {
  CQxLongTermAdaptationManager& manager = *m_long_term;
  switch (id) {
    case 46: {
      CQxProgress progress;
      if (manager.ReorganizationProgress(progress)) {
        Reply(42, [&](CQxMessage& m) { m << progress; });
      } else {
        ReplyMessageWithDiagnostics(72, 0);
      }
      return true;
    }
    case 45:
      if (manager.AbortThread()) {
        ReplyMessage(41);
      } else {
        ReplyMessageWithDiagnostics(73, 0);
      }
      return true;
    case 37:
      manager.SwitchAutomaticSave(ReadRaw<uint32_t>(message));
      ReplyMessage(32);
      return true;
    case 1:
      CloseRequest();
      return true;
    default:
      return false;
  }
}

void CQxLongTermAdaptationImpl::Run(CQxMessage& message, unsigned long id) {
  CQxRecognitionDictation dictation;
  message >> dictation;
  if (!m_long_term->InitAdaptation(dictation)) {
    const unsigned long code = m_long_term->GetLastError();
    m_long_term->CloseAdaptation();
    m_long_term->GetLastError();
    return ReplyMessageWithDiagnostics(QxAdaptationErrorReply(id), code);
  }
  if (!RunEdit(message, id)) SharedRequest(message);
  CloseWhenIdle();
}

bool CQxLongTermAdaptationImpl::RunEdit(CQxMessage& message, unsigned long id) {
  CQxLongTermAdaptationManager& manager = *m_long_term;
  // Answers the reply with its body, or the diagnostics reply with the manager's last error.
  auto answer = [this](unsigned long ok, unsigned long reply, unsigned long failure,
                       const std::function<void(CQxMessage&)>& fill = {}) {
    if (ok) return Reply(reply, fill);
    ReplyMessageWithDiagnostics(failure, 0);
  };
  CQxString word;
  switch (id) {
    case 16: {
      message >> word;
      CQxPhonemeSequenceList transcriptions;
      uint16_t class_id = 0;
      uint32_t grammar = 0, date = 0;
      answer(manager.WordInfo(word, transcriptions, class_id, grammar, date), 13, 52, [&](CQxMessage& m) {
        m << transcriptions;
        WriteRaw(m, class_id);
        WriteRaw(m, grammar);
        WriteRaw(m, date);
      });
      return true;
    }
    case 17: {
      message >> word;
      CQxLexiconEntry entry;
      answer(manager.LexEntryInfo(word, entry), 14, 53, [&](CQxMessage& m) { m << entry; });
      return true;
    }
    case 18: {
      CQxWordList words;
      message >> words;
      std::vector<CQxLexiconEntry> entries;
      answer(manager.TextInfo(words, entries), 15, 54, [&](CQxMessage& m) { m << entries; });
      return true;
    }
    case 20:
    case 21: {
      CQxChunkValueList<CQxString> prefixes(0, 4);
      message >> prefixes;
      std::vector<CQxLongTermAdaptationManager::QueryWord> words;
      if (!manager.StartQuery(prefixes, words)) {
        ReplyMessageWithDiagnostics(56, 0);
        return true;
      }
      if (id == 20) {
        std::vector<CQxLexiconEntryOld> entries(words.size());
        for (size_t i = 0; i < words.size(); ++i) {
          entries[i] = {words[i].spelling, words[i].transcriptions, words[i].format_flags, words[i].date,
                        words[i].class_id};
        }
        Reply(17, [&](CQxMessage& m) { m << entries; });
        return true;
      }
      std::vector<CQxLexiconEntry> entries(words.size());
      for (size_t i = 0; i < words.size(); ++i) {
        entries[i].spelling = words[i].spelling;
        if (!manager.ToStrings(words[i].transcriptions, &entries[i].phonetics)) {
          ReplyMessageWithDiagnostics(56, QXAD_TRANSCRIPTION_TO_STRING);
          return true;
        }
        entries[i].format_flags = words[i].format_flags;
        entries[i].date = words[i].date;
        entries[i].class_id = words[i].class_id;
      }
      Reply(17, [&](CQxMessage& m) { m << entries; });
      return true;
    }
    case 22: {
      unsigned long found = 0;
      CQxLongTermAdaptationManager::QueryWord next;
      answer(manager.NextWord(found, next), 18, 57, [&](CQxMessage& m) {
        WriteRaw(m, static_cast<uint32_t>(found));
        if (!found) return;
        m << next.spelling << next.transcriptions;
        WriteRaw(m, next.class_id);
        WriteRaw(m, next.grammar_flag);
      });
      return true;
    }
    case 26: {
      CQxLexiconEntry entry;
      message >> entry;
      answer(manager.AddLexiconEntry(entry), 2, 47);
      return true;
    }
    case 27: {
      CQxLexiconEntry entry;
      message >> word >> entry;
      answer(manager.ChangeWord(word, entry), 22, 60);
      return true;
    }
    case 23: {
      uint32_t words = 0, free_ids = 0, max_words = 0;
      answer(manager.LexInfo(words, free_ids, max_words), 19, 58, [&](CQxMessage& m) {
        WriteRaw(m, words);
        WriteRaw(m, free_ids);
        WriteRaw(m, max_words);
      });
      return true;
    }
    case 24: {
      CQxChunkScalarValueList<uint16_t> ids(0, 1);
      answer(manager.ClassInfo(ids), 20, 59, [&](CQxMessage& m) { m << ids; });
      return true;
    }
    case 25: {
      CQxChunkScalarValueList<uint16_t> ids(0, 1);
      std::vector<CQxWordClassInfo> infos;
      unsigned long ok = manager.ClassInfo(ids);
      for (unsigned long i = 0; ok && i < ids.Length(); ++i) {
        CQxWordClassInfo info;
        info.class_id = ids[static_cast<long>(i)];
        ok = manager.GetWordClassInfo(info.class_id, info.name, info.editable);
        if (ok) infos.push_back(info);
      }
      answer(ok, 21, 74, [&](CQxMessage& m) { m << infos; });
      return true;
    }
    case 28: {
      CQxString new_spelling;
      message >> word >> new_spelling;
      answer(manager.ChangeGrapheme(word, new_spelling), 23, 61);
      return true;
    }
    case 29: {
      message >> word;
      const uint16_t variant = ReadRaw<uint16_t>(message);
      CQxPhonemeSequence sequence;
      message >> sequence;
      answer(manager.ChangeVariant(word, variant, sequence), 24, 62);
      return true;
    }
    case 30: {
      CQxPhonemeSequenceList transcriptions;
      message >> word >> transcriptions;
      answer(manager.AddPhonetic(word, transcriptions), 25, 63);
      return true;
    }
    case 31: {
      message >> word;
      answer(manager.DeleteVariant(word, ReadRaw<uint16_t>(message)), 26, 64);
      return true;
    }
    case 32: {
      message >> word;
      answer(manager.SetGrammarFlag(word, ReadRaw<uint32_t>(message)), 27, 66);
      return true;
    }
    case 33: {
      CQxPhonemeSequence sequence;
      message >> word >> sequence;
      uint16_t variant = 0;
      answer(manager.GetVariantID(word, sequence, variant), 28, 65, [&](CQxMessage& m) { WriteRaw(m, variant); });
      return true;
    }
    case 34: {
      message >> word;
      uint32_t flags = 0;
      answer(manager.GetFlags(word, flags), 29, 67, [&](CQxMessage& m) { WriteRaw(m, flags); });
      return true;
    }
    case 35: {
      message >> word;
      answer(manager.SetFlags(word, ReadRaw<uint32_t>(message)), 30, 68);
      return true;
    }
    case 38:
      answer(manager.SaveContext(), 33, 74);
      return true;
    case 39: {
      CQxWordClassInfo info;
      message >> info;
      answer(manager.AddWordClassEntry(info.class_id, info.name, info.editable), 34, 74);
      return true;
    }
    case 40:
      answer(manager.DeleteWordClassEntry(ReadRaw<uint16_t>(message)), 35, 74);
      return true;
    case 41: {
      CQxString name;
      uint32_t editable = 0;
      answer(manager.GetWordClassInfo(ReadRaw<uint16_t>(message), name, editable), 36, 74, [&](CQxMessage& m) {
        m << name;
        WriteRaw(m, editable);
      });
      return true;
    }
    case 43:
      message >> word;
      answer(manager.DeleteWord(word), 38, 74);
      return true;
    case 44:
      answer(manager.Reorganize(), 39, 71);
      return true;
    case 47: {
      unsigned long useful = 0;
      answer(manager.IsReorganizationUseful(useful), 43, 74,
             [&](CQxMessage& m) { WriteRaw(m, static_cast<uint32_t>(useful)); });
      return true;
    }
    default:
      return false;
  }
}
