/*
 * Keeps one block of speech on disk and hands out its features, alignment path and segment
 * sequence. The block's own files share the base file name and differ in extension, while a few
 * flags tell which of them to look for. Features run from the sound file through the calculator
 * into a cache file, and from there through a reader and an optional scaling filter to
 * GetNextFeature, which packs them. GetFeatureSource has to come first, because without it there
 * are no features and the count is 0. Path and segment sequence are loaded on first use and held
 * until FreeObjects, which saves the path.
 */
#include "recognition/acoustic/block_base.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/audiary/sound_file.h"
#include "recognition/acoustic/feature_cache_file.h"
#include "recognition/acoustic/record_header.h"
#include "recognition/features/feature_chain.h"
#include "recognition/features/feature_vector.h"
#include "recognition/features/scaling_feature_filter.h"
#include "recognition/features/the_feature_calculator.h"

namespace {

constexpr QxRecordForm kBlockBaseForm = {"CQxBlockBase", 0, 3, 13, "operator>>", "CQxBlockBase", "Wrong filetype",
                                "Unknown file version"};

bool FileExists(const CQxFileName& name) { return CQxFileSystemFile(name).IsOnDisk() != 0; }
void DeleteFile(const CQxFileName& name) { CQxFileSystemFile(name).DeleteFromDisk(); }

[[noreturn]] void CacheFails(const char* function, const CQxString& why) {
  throw CQxSeriousException(0, function, "CQxBlockBase", "", why);
}

// The trailing scaling step of a front end, or null.
const CQxScalingFeatureDsc* TrailingScaling(const CQxFrontEndDescriptor& front_end) {
  // Without this check Length() - 1 would wrap round for an empty front end.
  if (front_end.Length() == 0) return nullptr;
  return dynamic_cast<const CQxScalingFeatureDsc*>(&front_end.Get(front_end.Length() - 1));
}

// Whether every descriptor of prefix equals the one of front_end at the same position.
bool IsPrefix(const CQxFrontEndDescriptor& prefix, const CQxFrontEndDescriptor& front_end) {
  if (prefix.Length() > front_end.Length()) return false;
  for (unsigned long i = 0; i < prefix.Length(); ++i)
    if (prefix.Get(i) != front_end.Get(i)) return false;
  return true;
}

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
    if (copy) {
      // The copy becomes the block's own "cas" file and is tracked by m_has_cache instead. With
      // this flag left set, GetSoundFileName would name a copy that was never made.
      m_own_sound_copy = 0;
      CQxFileName cache;
      GetCacheFileName(&cache);
      if (!QxCopyFileAtomically(sound_file.GetOSString(), cache.GetOSString()))
        throw CQxWarningException(kQxAcBlockNotCreated, "CQxBlockBase", "CQxBlockBase", "", "");
      m_has_cache = 1;
    }
  } else if (copy && !CopySoundFile(sound_file, info.GetSoundfileSectionList())) {
    DeleteAllFiles();  // a copy that failed half-way
    throw CQxWarningException(kQxAcBlockNotCreated, "CQxBlockBase", "CQxBlockBase", "", "");
  }
  // An unreadable sound ends here as well, because SetTimeLength turns exceptions into length 0.
  if (SetTimeLength() == 0) {
    // No block will own the copy made above.
    DeleteAllFiles();
    throw CQxWarningException(kQxAcBlockNotCreated, "CQxBlockBase", "CQxBlockBase", "",
                              sound_file.GetOSString() + " zero time length");
  }
  // A null or empty list writes no symbol file, which leaves the block ready for recognition
  // rather than for adaptation or training.
  if (symbols != nullptr && symbols->Length() > 0) SetRecSymSeqList(*symbols);
  CreateUserInfoFile();
}

// Releases memory and saves a loaded path, but the files stay on disk; only DeleteAllFiles removes
// them.
CQxBlockBase::~CQxBlockBase() { FreeObjects(); }

// Unlike FreeObjects this discards a loaded path without saving it. File names, user name and
// selection are not reset, so operator>> has to set them itself.
void CQxBlockBase::Init() {
  m_feature_source.reset();
  m_packed_source = nullptr;
  m_time_length_ms = 0;
  m_adapted = m_trained = m_has_symbol_sequence = m_has_cache = m_mark = 0;
  m_own_sound_copy = 0;
  m_path.reset();
  m_segment_seq.reset();
  m_source.reset();
  m_descriptor.Empty();
}

CQxFileName CQxBlockBase::WithExtension(const CQxString& extension) const {
  CQxFileName name = m_base_file;
  name.SetExtension(extension);
  return name;
}

unsigned long CQxBlockBase::ReadyForRecognition() const { return m_source && !m_has_symbol_sequence ? 1 : 0; }

// Adaptation and training are tracked separately, so a block with symbols can be ready for both at
// once, but never for recognition at the same time.
unsigned long CQxBlockBase::ReadyForAdaptation() const {
  return m_source && m_has_symbol_sequence && !m_adapted ? 1 : 0;
}

unsigned long CQxBlockBase::ReadyForTraining() const {
  return m_source && m_has_symbol_sequence && !m_trained ? 1 : 0;
}

// An own copy takes the base name with the extension of the original: base "B7" and sound "x.wav"
// give "B7.wav".
void CQxBlockBase::GetSoundFileName(CQxFileName* name) const {
  *name = m_own_sound_copy ? WithExtension(m_sound_file.GetExtension()) : m_sound_file;
}

void CQxBlockBase::GetCacheFileName(CQxFileName* name) const { *name = WithExtension("cas"); }
void CQxBlockBase::GetSymSeqFileName(CQxFileName* name) const { *name = WithExtension("rss"); }
void CQxBlockBase::GetPathFileName(CQxFileName* name) const { *name = WithExtension("pth"); }

// Without a source the name is left untouched. Callers therefore pass a fresh, empty name and test
// it afterwards.
void CQxBlockBase::GetUserInfoFileName(CQxFileName* name) const {
  if (m_source) *name = WithExtension("inf");
}

// Needs m_source. For a feature cache the length comes from the vector count, so 1000 vectors give
// 10000 ms; 0 stands for every kind of failure.
unsigned long CQxBlockBase::SetTimeLength() {
  m_time_length_ms = 0;
  if (!m_source) return 0;
  CQxFileName sound;
  GetSoundFileName(&sound);
  try {
    if (m_source->Type() == QX_SOUNDFILE_FEATURE_CACHE) {
      // One feature vector per 10 ms.
      if (FileExists(sound)) m_time_length_ms = CQxFeatureCacheFileIn(sound).GetFeatureCount() * 10;
    } else {
      CQxTheSoundFile file(sound.GetOSString(), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
      m_time_length_ms = file.GetLengthMs();
    }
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
  // The list is serialized in memory first, so the file is replaced in one step and not left half
  // written.
  std::ostringstream bytes;
  bytes << *symbols;
  CQxFileName name;
  GetSymSeqFileName(&name);
  return QxWriteFileAtomically(name.GetOSString(), bytes.str()) ? 1 : 0;
}

void CQxBlockBase::SetRecSymSeqList(const CQxSymSequenceList& symbols) {
  // The flag follows the success of the write: if the file could not be written, the block counts
  // as having no symbols.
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
  // The path is dropped before its file is deleted. If it stayed in memory, the next FreeObjects
  // would write the file again.
  m_path.reset();
  m_segment_seq.reset();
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
  // Must come first: it closes the cache reader, since Windows normally refuses to delete an open
  // file, and it may save the path, whose file is then deleted below.
  FreeObjects();
  CQxFileName name;
  GetSymSeqFileName(&name);
  DeleteFile(name);
  DeletePathFile();
  // A separate object is needed because name still holds the symbol file's name, which would stay
  // in place if there is no source.
  CQxFileName info;
  GetUserInfoFileName(&info);
  if (!info.GetName().IsEmpty()) DeleteFile(info);
  if (m_own_sound_copy) {
    GetSoundFileName(&name);
    DeleteFile(name);
  }
  DeleteCacheFile();
  // Comes last, since the name of the user info file can be had only while a source is set.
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
  // The symbol file is required only while adaptation or training is outstanding; a block that has
  // been through both may lack it.
  if (ReadyForAdaptation() || ReadyForTraining()) {
    GetSymSeqFileName(&name);
    if (!FileExists(name)) return 0;
  }
  CQxFileName info;
  GetUserInfoFileName(&info);
  return !info.GetName().IsEmpty() && FileExists(info) ? 1 : 0;
}

bool CQxBlockBase::OpenCache(const CQxFrontEndDescriptor& front_end) {
  CQxFileName cache;
  GetCacheFileName(&cache);
  auto reader = std::make_unique<CQxFeatureCacheFileIn>();
  if (!reader->Open(cache)) return false;
  m_descriptor = reader->GetFrontEndDescriptor();
  std::unique_ptr<CQxFeatureSource> source = std::move(reader);
  // The cache holds the features without the trailing scaling, which is applied while reading.
  // m_descriptor then describes the whole chain, so the caller can compare it with the requested
  // front end.
  if (const CQxScalingFeatureDsc* scaling = TrailingScaling(front_end)) {
    m_descriptor.Append(*scaling);
    source = std::make_unique<CQxScalingFeatureFilter>(source.release(), *scaling);
  }
  m_feature_source = std::move(source);
  return true;
}

CQxFeatureSource* CQxBlockBase::GetFeatureSource(const CQxFrontEndDescriptor& front_end) {
  if (m_feature_source && m_descriptor == front_end) return m_feature_source.get();
  m_descriptor.Empty();
  m_feature_source.reset();
  m_packed_source = nullptr;
  // With a cache of [spectral], a request for [spectral, scaling] matches at once. A request for
  // [spectral, LDA, scaling] does not, so the reader is released and a cache of [spectral, LDA] is
  // built below.
  if (m_has_cache && OpenCache(front_end) && !(m_descriptor == front_end)) {
    m_descriptor.Empty();
    m_feature_source.reset();
  }
  if (!m_feature_source) {
    CQxFrontEndDescriptor cached = front_end;
    // Scaling stays out of the file, so another scaling alone does not call for a new cache.
    if (TrailingScaling(cached)) cached.RemoveLast();
    CQxFileName cache;
    GetCacheFileName(&cache);
    CreateCacheFile(cache, cached);
    if (!OpenCache(front_end))
      throw CQxSeriousException(0, "CQxFeatureCacheFileIn", "CQxFeatureCacheFileIn", "", cache.GetOSString());
  }
  // Packed features exist only for this dimension. With any other, the returned source works but
  // GetNextFeature delivers nothing.
  if (m_feature_source->GetFeatureDescriptor().GetDimension() == CQxRcgSegment::kDimension) {
    // Borrowed from m_feature_source, so it has to be cleared whenever the owner is reset.
    m_packed_source = m_feature_source.get();
    m_packed_buffer.SetLength(CQxRcgSegment::kDimension);
  }
  return m_feature_source.get();
}

unsigned long CQxBlockBase::GetFeatureCount() const {
  return m_feature_source ? m_feature_source->GetFeatureCount() : 0;
}

void CQxBlockBase::RewindFeatures() {
  if (m_feature_source) m_feature_source->Reset();
}

unsigned long CQxBlockBase::GetNextFeature(CQxPackedFeature* packed) {
  if (!m_packed_source || !m_packed_source->GetNextFeature(&m_packed_buffer)) return 0;
  QxPackFeature(m_packed_buffer, packed);
  return 1;
}

bool CQxBlockBase::WriteCache(std::unique_ptr<CQxFeatureSource> source, const CQxFileName& target,
                              const CQxFrontEndDescriptor& front_end) {
  CQxFileName temporary = target;
  // The features go to a temporary file first, because the target may be the very cache the source
  // is reading from.
  temporary.SetExtension("tmp");
  {
    CQxFeatureCacheFileOut writer(temporary, front_end);
    CQxVectorTpl<float> feature(front_end.GetDimension());
    while (source->GetNextFeature(&feature)) {
      if (!writer.PutFeature(feature)) {
        writer.Close();
        DeleteFile(temporary);
        return false;
      }
    }
  }
  // Closes the input before the swap, as the file to be replaced may still be open through it.
  source.reset();
  if (!QxReplaceFile(temporary.GetOSString(), target.GetOSString())) {
    DeleteFile(temporary);
    return false;
  }
  return true;
}

void CQxBlockBase::CreateCacheFile(const CQxFileName& target, const CQxFrontEndDescriptor& front_end) {
  if (!m_source) return;
  CQxFileName cache;
  GetCacheFileName(&cache);
  // The own cache is tried first. A result of 0 means that it cannot be opened or does not begin
  // the requested front end, and the original sound is used instead.
  if (m_has_cache && CreateCacheFromCache(cache, target, front_end)) return;
  CQxFileName source;
  GetSoundFileName(&source);
  if (!FileExists(source)) CacheFails("CreateCacheFile", "Missing sound file " + source.GetOSString());
  if (m_source->Type() == QX_SOUNDFILE_FEATURE_CACHE) {
    if (!CreateCacheFromCache(source, target, front_end))
      CacheFails("CreateCacheFile", "Can't create requested features");
    return;
  }
  {
    // The sound file is closed before its own copy can be deleted.
    CQxTheSoundFile sound(source.GetOSString(), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    if (!WriteCache(std::make_unique<CQxTheFeatureCalculator>(&sound, front_end, 3000), target, front_end))
      CacheFails("CreateCacheFile", "Out of disk space");
  }
  m_has_cache = 1;
  // From here on the cache is the only source. A later front end that does not extend the cached
  // one ends in the "Missing sound file" exception.
  if (m_own_sound_copy) DeleteFile(source);
}

unsigned long CQxBlockBase::CreateCacheFromCache(const CQxFileName& source, const CQxFileName& target,
                                                 const CQxFrontEndDescriptor& front_end) {
  auto reader = std::make_unique<CQxFeatureCacheFileIn>();
  if (!reader->Open(source) || !IsPrefix(reader->GetFrontEndDescriptor(), front_end)) return 0;
  // Only the steps beyond the stored ones are computed: a cache of [spectral] and a request for
  // [spectral, LDA] give first = 1 and one filter. Each filter takes over the chain built so far.
  const unsigned long first = reader->GetFrontEndDescriptor().Length();
  std::unique_ptr<CQxFeatureSource> chain = std::move(reader);
  for (unsigned long i = first; i < front_end.Length(); ++i) {
    const unsigned long id = front_end.Get(i).GetID();
    if (id != QX_FEATURE_LDA && id != QX_FEATURE_SCALING && id != QX_FEATURE_LTS_SPECTRAL)
      CacheFails("CreateCacheFromCache", "Invalid feature descriptor");
    CQxFeatureSource* filter = QxCreateFeatureFilter(front_end.Get(i), chain.release());
    chain.reset(filter);
  }
  if (!WriteCache(std::move(chain), target, front_end)) CacheFails("CreateCacheFromCache", "Out of disk space");
  m_has_cache = 1;
  return 1;
}

// Looks in memory, then in the path file, then creates a new path. The inventory is used only when
// the path is loaded or created; one already in memory is returned unchanged.
CQxPath* CQxBlockBase::GetPathPtr(const CQxRecSymInventory* inventory) {
  if (!m_path) {
    CQxFileName name;
    GetPathFileName(&name);
    if (FileExists(name)) {
      auto path = std::make_unique<CQxPath>();
      try {
        if (path->Load(name, inventory)) m_path = std::move(path);
      } catch (const CQxException&) {
      }
    }
    // A path file that cannot be read is replaced by a new path, as a missing one is.
    if (!m_path) CreatePathFile(1);
    if (m_path) m_path->SetRecSymInventory(inventory);
  }
  if (!m_path) throw CQxWarningException(kQxAcBlockNoPath, "GetPathPtr", "CQxBlockBase", "", "");
  return m_path.get();
}

unsigned long CQxBlockBase::CreatePathFile(unsigned long keep) {
  // The path is sized by the open feature source, so GetFeatureSource has to run before; otherwise
  // the size is 0.
  auto path = std::make_unique<CQxPath>(GetFeatureCount());
  CQxFileName name;
  GetPathFileName(&name);
  path->Save(name);
  if (keep) m_path = std::move(path);
  return 1;
}

unsigned long CQxBlockBase::SavePathFile() const {
  if (!m_path) return 0;
  CQxFileName name;
  GetPathFileName(&name);
  return m_path->Save(name);
}

CQxSegmentSeq* CQxBlockBase::GetSegmentSequence(const CQxRecSymInventory& inventory) {
  // Built once from the symbol file, so later calls ignore their inventory. The block owns the
  // result, which becomes invalid with FreeObjects or EnableRecognition.
  if (m_segment_seq) return m_segment_seq.get();
  if (!m_has_symbol_sequence) return nullptr;
  CQxFileName name;
  GetSymSeqFileName(&name);
  m_segment_seq = std::make_unique<CQxSegmentSeq>(inventory, name, CQxSegmentSeq::kDefaultGrowthStep);
  return m_segment_seq.get();
}

void CQxBlockBase::FreeObjects() {
  m_feature_source.reset();
  m_packed_source = nullptr;
  m_descriptor.Empty();
  // Has to precede the reset below, or changes to the path would be lost. The flags stay as they
  // are, so everything can be opened again on demand.
  SavePathFile();
  m_path.reset();
  m_segment_seq.reset();
}

std::ostream& operator<<(std::ostream& out, const CQxBlockBase& block) {
  QxWriteRecordHeader(out, kBlockBaseForm);
  if (block.m_source) {
    out << *block.m_source;
  } else {
    // An empty record keeps the field order intact, because operator>> always expects one here.
    out << CQxSoundFileInfo();
  }
  out << block.m_user_name << block.m_selection << block.m_base_file << block.m_sound_file;
  QxWriteU32(out, block.m_adapted);
  QxWriteU32(out, block.m_trained);
  QxWriteU32(out, block.m_has_symbol_sequence);
  QxWriteU32(out, block.m_has_cache);
  QxWriteU32(out, block.m_own_sound_copy);
  QxWriteU32(out, block.m_time_length_ms);
  // The path is not part of the stream; saving it here keeps its file in step with the stored
  // block.
  block.SavePathFile();
  return out;
}

std::istream& operator>>(std::istream& in, CQxBlockBase& block) {
  const uint32_t version = QxReadRecordHeaderOrNone(in, kBlockBaseForm);
  block.Init();
  block.m_sound_file = CQxFileName();
  auto source = std::make_unique<CQxSoundFileInfo>();
  uint32_t adapted = 0, trained = 0, has_symbols = 0, has_cache = 0, own_copy = 0, time_ms = 0, dropped = 0;
  in >> *source >> block.m_user_name >> block.m_selection >> block.m_base_file;
  // The sound file name moved between versions: from 2 on it stands before the flags, in 1 after
  // them, and in 0 after them only if there is no own copy. Version 2 alone has an extra number,
  // which is read and dropped. Before version 2 there is no time length, so it stays 0.
  if (version >= 2) in >> block.m_sound_file;
  if (version == 2) QxReadU32(in, &dropped);
  QxReadU32(in, &adapted) && QxReadU32(in, &trained) && QxReadU32(in, &has_symbols) && QxReadU32(in, &has_cache) &&
      QxReadU32(in, &own_copy);
  if (version == 1 || (version == 0 && own_copy == 0)) in >> block.m_sound_file;
  if (version >= 2) QxReadU32(in, &time_ms);
  // After a failed read the block has no source and all flags are 0, so none of the ReadyFor
  // methods returns 1.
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
