#include "recognition/acoustic/block_base.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/audiary/sound_file.h"
#include "recognition/acoustic/record_header.h"

namespace {

constexpr QxRecordForm kForm = {"CQxBlockBase", 0, 3, 13, "operator>>", "CQxBlockBase", "Wrong filetype",
                                "Unknown file version"};

bool FileExists(const CQxFileName& name) { return CQxFileSystemFile(name).IsOnDisk() != 0; }
void DeleteFile(const CQxFileName& name) { CQxFileSystemFile(name).DeleteFromDisk(); }

}  // namespace

CQxBlockBase::CQxBlockBase() = default;

CQxBlockBase::CQxBlockBase(const CQxFileName& base_file, const CQxFileName& sound_file, const CQxSoundFileInfo& info,
                           const CQxString& user_name, const CQxContextSelection& selection,
                           const CQxSymSequenceList* symbols, unsigned long copy) {
  m_user_name = user_name;
  m_selection = selection;
  m_base_file = base_file;
  m_sound_file = sound_file;
  m_source = std::make_unique<CQxSoundFileInfo>(info);
  m_own_sound_copy = copy;
  if (info.Type() == QX_SOUNDFILE_FEATURE_CACHE) {
    throw CQxWarningException(kQxAcBlockNotCreated, "CQxBlockBase", "CQxBlockBase", "",
                              sound_file.GetOSString() + " feature file sources are not supported yet");
  }
  if (copy && !CopySoundFile(sound_file, info.GetSoundfileSectionList()))
    throw CQxWarningException(kQxAcBlockNotCreated, "CQxBlockBase", "CQxBlockBase", "", "");
  if (SetTimeLength() == 0) {
    throw CQxWarningException(kQxAcBlockNotCreated, "CQxBlockBase", "CQxBlockBase", "",
                              sound_file.GetOSString() + " zero time length");
  }
  if (symbols != nullptr && symbols->Length() > 0) SetRecSymSeqList(*symbols);
  CreateUserInfoFile();
}

CQxBlockBase::~CQxBlockBase() = default;

void CQxBlockBase::Init() {
  m_time_length_ms = 0;
  m_adapted = m_trained = m_has_symbol_sequence = m_has_cache = m_mark = 0;
  m_own_sound_copy = 0;
  m_source.reset();
}

CQxFileName CQxBlockBase::WithExtension(const CQxString& extension) const {
  CQxFileName name = m_base_file;
  name.SetExtension(extension);
  return name;
}

unsigned long CQxBlockBase::ReadyForRecognition() const { return m_source && !m_has_symbol_sequence ? 1 : 0; }

unsigned long CQxBlockBase::ReadyForAdaptation() const {
  return m_source && m_has_symbol_sequence && !m_adapted ? 1 : 0;
}

unsigned long CQxBlockBase::ReadyForTraining() const {
  return m_source && m_has_symbol_sequence && !m_trained ? 1 : 0;
}

void CQxBlockBase::GetSoundFileName(CQxFileName* name) const {
  *name = m_own_sound_copy ? WithExtension(m_sound_file.GetExtension()) : m_sound_file;
}

void CQxBlockBase::GetCacheFileName(CQxFileName* name) const { *name = WithExtension("cas"); }
void CQxBlockBase::GetSymSeqFileName(CQxFileName* name) const { *name = WithExtension("rss"); }
void CQxBlockBase::GetPathFileName(CQxFileName* name) const { *name = WithExtension("pth"); }

void CQxBlockBase::GetUserInfoFileName(CQxFileName* name) const {
  if (m_source) *name = WithExtension("inf");
}

unsigned long CQxBlockBase::SetTimeLength() {
  m_time_length_ms = 0;
  if (!m_source) return 0;
  CQxFileName sound;
  GetSoundFileName(&sound);
  try {
    CQxTheSoundFile file(sound.GetOSString(), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    m_time_length_ms = file.GetLengthMs();
  } catch (const CQxException&) {
    m_time_length_ms = 0;
  }
  return m_time_length_ms;
}

unsigned long CQxBlockBase::CopySoundFile(const CQxFileName& source, const CQxSoundfileSectionList& sections) {
  if (!m_source) return 0;
  CQxFileName target;
  GetSoundFileName(&target);
  CQxTheSoundFile file(source.GetOSString(), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  return file.CopySections(target.GetOSString(), sections);
}

unsigned long CQxBlockBase::CreateSymSeqFile(const CQxSymSequenceList* symbols) {
  if (symbols == nullptr) return 0;
  std::ostringstream bytes;
  bytes << *symbols;
  CQxFileName name;
  GetSymSeqFileName(&name);
  return QxWriteFileAtomically(name.GetOSString(), bytes.str()) ? 1 : 0;
}

void CQxBlockBase::SetRecSymSeqList(const CQxSymSequenceList& symbols) {
  m_has_symbol_sequence = CreateSymSeqFile(&symbols);
}

unsigned long CQxBlockBase::GetSymSequence(CQxSymSequenceList* symbols) const {
  CQxFileName name;
  GetSymSeqFileName(&name);
  std::ifstream in(name.GetOSString().GetText(), std::ios::binary);
  if (!in.is_open()) return 0;
  in >> *symbols;
  return in.fail() ? 0 : 1;
}

unsigned long CQxBlockBase::CreateUserInfoFile() {
  std::ostringstream bytes;
  bytes << m_user_name;
  CQxFileName name;
  GetUserInfoFileName(&name);
  if (name.GetName().IsEmpty()) return 0;
  return QxWriteFileAtomically(name.GetOSString(), bytes.str()) ? 1 : 0;
}

void CQxBlockBase::EnableRecognition() {
  m_has_symbol_sequence = 0;
  CQxFileName name;
  GetSymSeqFileName(&name);
  DeleteFile(name);
  DeletePathFile();
}

unsigned long CQxBlockBase::DeletePathFile() const {
  CQxFileName name;
  GetPathFileName(&name);
  return CQxFileSystemFile(name).DeleteFromDisk();
}

void CQxBlockBase::DeleteCacheFile() {
  if (!m_has_cache) return;
  CQxFileName name;
  GetCacheFileName(&name);
  DeleteFile(name);
  m_has_cache = 0;
}

void CQxBlockBase::DeleteAllFiles() {
  CQxFileName name;
  GetSymSeqFileName(&name);
  DeleteFile(name);
  DeletePathFile();
  CQxFileName info;
  GetUserInfoFileName(&info);
  if (!info.GetName().IsEmpty()) DeleteFile(info);
  if (m_own_sound_copy) {
    GetSoundFileName(&name);
    DeleteFile(name);
  }
  DeleteCacheFile();
  m_source.reset();
}

unsigned long CQxBlockBase::IsValid() const {
  CQxFileName name;
  if (m_has_cache) {
    GetCacheFileName(&name);
  } else {
    GetSoundFileName(&name);
  }
  if (!FileExists(name)) return 0;
  if (ReadyForAdaptation() || ReadyForTraining()) {
    GetSymSeqFileName(&name);
    if (!FileExists(name)) return 0;
  }
  CQxFileName info;
  GetUserInfoFileName(&info);
  return !info.GetName().IsEmpty() && FileExists(info) ? 1 : 0;
}

std::ostream& operator<<(std::ostream& out, const CQxBlockBase& block) {
  QxWriteRecordHeader(out, kForm);
  if (block.m_source) {
    out << *block.m_source;
  } else {
    out << CQxSoundFileInfo();
  }
  out << block.m_user_name << block.m_selection << block.m_base_file << block.m_sound_file;
  QxWriteU32(out, block.m_adapted);
  QxWriteU32(out, block.m_trained);
  QxWriteU32(out, block.m_has_symbol_sequence);
  QxWriteU32(out, block.m_has_cache);
  QxWriteU32(out, block.m_own_sound_copy);
  QxWriteU32(out, block.m_time_length_ms);
  return out;
}

std::istream& operator>>(std::istream& in, CQxBlockBase& block) {
  const uint32_t version = QxReadRecordHeaderOrNone(in, kForm);
  block.Init();
  block.m_sound_file = CQxFileName();
  auto source = std::make_unique<CQxSoundFileInfo>();
  uint32_t adapted = 0, trained = 0, has_symbols = 0, has_cache = 0, own_copy = 0, time_ms = 0, dropped = 0;
  in >> *source >> block.m_user_name >> block.m_selection >> block.m_base_file;
  if (version >= 2) in >> block.m_sound_file;
  if (version == 2) QxReadU32(in, &dropped);
  QxReadU32(in, &adapted) && QxReadU32(in, &trained) && QxReadU32(in, &has_symbols) && QxReadU32(in, &has_cache) &&
      QxReadU32(in, &own_copy);
  if (version == 1 || (version == 0 && own_copy == 0)) in >> block.m_sound_file;
  if (version >= 2) QxReadU32(in, &time_ms);
  if (in.fail()) return in;
  block.m_source = std::move(source);
  block.m_adapted = adapted;
  block.m_trained = trained;
  block.m_has_symbol_sequence = has_symbols;
  block.m_has_cache = has_cache;
  block.m_own_sound_copy = own_copy;
  block.m_time_length_ms = time_ms;
  return in;
}
