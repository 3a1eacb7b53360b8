// CQxBlockBase: one recorded piece of speech kept for recognition, adaptation and training, and the
// files on disk that belong to it. All of its own files share one base name (folder and name) and
// differ by extension: "rss" the recognition-symbol sequence, "pth" the alignment path, "inf" the
// user-info file (the user name in the string stream form), "cas" the feature cache, and an own copy
// of the sound under the sound file's extension. The sound file named at construction is never
// deleted unless it is that own copy.
//
// Features: GetFeatureSource builds (or reuses, or derives from the one it has) the feature cache for a
// front end and serves its vectors as floats or packed into 32 bytes. The cache holds the front end
// without a trailing scaling step; a requested scaling step is applied while reading. The block owns
// its feature reader chain, its alignment path (loaded from or created as the path file on demand and
// written back when freed) and its segment sequence (unrolled from the symbol-sequence file);
// FreeObjects releases all three.
//
// Stored record (version 3), integers u32 little-endian: CQxVersionHeader (3, "CQxBlockBase"), source
// description (kind, start frame, end frame), user name, context selection, base file, sound file,
// adapted, trained, has symbol sequence, has cache, own sound copy, time length. Versions 0 to 2 are
// read as well; a record under a header of another data name or a version above 3 is refused with a
// CQxSeriousException (13, "operator>>", "CQxBlockBase", "Wrong filetype" or "Unknown file version")
// and failbit.
#ifndef RECOGNITION_ACOUSTIC_BLOCK_BASE_H
#define RECOGNITION_ACOUSTIC_BLOCK_BASE_H

#include <iosfwd>
#include <memory>

#include "platform/basalk.h"
#include "platform/lautmark/sym_sequence.h"
#include "platform/tessary/context_selection.h"
#include "recognition/acoustic/ac_distance.h"
#include "recognition/acoustic/path.h"
#include "recognition/acoustic/segment_seq.h"
#include "recognition/acoustic/sound_file_info.h"
#include "recognition/features/feature_source.h"

// Code of the CQxWarningException with which a block cannot be made from its source.
inline constexpr unsigned long kQxAcBlockNotCreated = 6027;
// Code of the CQxWarningException of GetPathPtr when no path can be loaded or created.
inline constexpr unsigned long kQxAcBlockNoPath = 13;

class CQxBlockBase : public CQxObject {
 public:
  // An empty block: no names, all flags 0, no source description (ready for nothing).
  CQxBlockBase();
  // A new block from a source: with copy nonzero a sound file's sections are copied under the base
  // name. Writes the symbol-sequence file when symbols holds a sequence, and the user-info file.
  // A feature-file source (kind 3) with copy nonzero is copied as the block's feature cache. Throws
  // CQxWarningException kQxAcBlockNotCreated when the copy fails or the source has no length, after
  // deleting the copy it made.
  CQxBlockBase(const CQxFileName& base_file, const CQxFileName& sound_file, const CQxSoundFileInfo& info,
               const CQxString& user_name, const CQxContextSelection& selection, const CQxSymSequenceList* symbols,
               unsigned long copy);
  // FreeObjects (which saves a loaded path); deletes no file.
  ~CQxBlockBase() override;
  CQxBlockBase(const CQxBlockBase&) = delete;
  CQxBlockBase& operator=(const CQxBlockBase&) = delete;
  CQxString GetObjectType() const override { return "CQxBlockBase"; }

  const CQxString& UserName() const { return m_user_name; }
  const CQxContextSelection& GetContextSelection() const { return m_selection; }
  const CQxString& Language() const { return m_selection.GetLanguageName(); }
  const CQxString& Topic() const { return m_selection.GetTopicName(); }
  const CQxFileName& GetBaseFile() const { return m_base_file; }
  // Milliseconds of speech.
  unsigned long TimeLength() const { return m_time_length_ms; }

  // Ready for recognition while it has a source but no symbol sequence; for adaptation or training
  // when it has a symbol sequence and was not yet adapted to or trained on.
  unsigned long ReadyForRecognition() const;
  unsigned long ReadyForAdaptation() const;
  unsigned long ReadyForTraining() const;
  void Adapted() { m_adapted = 1; }
  void Trained() { m_trained = 1; }
  // A free mark for the trainers; not stored.
  void SetFlag(unsigned long mark) { m_mark = mark; }
  unsigned long GetFlag() const { return m_mark; }

  // Makes the block ready for recognition again: forgets the symbol sequence, drops a loaded path and
  // segment sequence unsaved, and deletes the symbol-sequence file and the path file.
  void EnableRecognition();
  // Writes the symbol-sequence file; the block has a symbol sequence when the file was written.
  void SetRecSymSeqList(const CQxSymSequenceList& symbols);
  // Reads the symbol-sequence file into *symbols; 0 when the file cannot be opened or read whole.
  unsigned long GetSymSequence(CQxSymSequenceList* symbols) const;
  // Deletes the path file; the kernel's result.
  unsigned long DeletePathFile() const;

  // The feature source for front end (owned by the block; valid until FreeObjects or the next call with
  // another front end). The same source again for the same front end. Builds the feature cache when
  // there is none or derives a new one from it when it does not hold the front end (rebuilding from
  // the sound when that fails). Throws CQxSeriousException (0, "CreateCacheFile", "CQxBlockBase", "",
  // "Missing sound file <name>" / "Can't create requested features" / "Out of disk space") and the
  // feature chain's exceptions.
  CQxFeatureSource* GetFeatureSource(const CQxFrontEndDescriptor& front_end);
  // Vectors of the current feature source (0 without one).
  unsigned long GetFeatureCount() const;
  // The current feature source back to its first vector.
  void RewindFeatures();
  // The next vector packed (QxPackFeature): 1, or 0 at the end or when the current features are not
  // 32 wide (or there is no feature source).
  unsigned long GetNextFeature(CQxPackedFeature* packed);
  // The block's path (owned by the block; inventory not owned): loaded from the path file, or, when
  // there is none or it cannot be loaded, a new one of one element per current feature vector. Throws
  // CQxWarningException (kQxAcBlockNoPath, "GetPathPtr", "CQxBlockBase") when neither works.
  CQxPath* GetPathPtr(const CQxRecSymInventory* inventory);
  // Writes a loaded path to the path file: its result, 0 when no path is loaded.
  unsigned long SavePathFile() const;
  // The unrolled symbol sequence (owned by the block; built once), null without a symbol sequence.
  // Throws as CQxSegmentSeq's file constructor.
  CQxSegmentSeq* GetSegmentSequence(const CQxRecSymInventory& inventory);
  // Releases the feature source, saves and releases a loaded path, releases the segment sequence.
  void FreeObjects();
  unsigned long HasCache() const { return m_has_cache; }

  // Deletes the block's own files (symbol sequence, path, user info, own sound copy, feature cache) and
  // its source description: the block is then ready for nothing.
  void DeleteAllFiles();
  // Its source (the cache when it has one, else the sound file) and its user-info file exist, and so
  // does its symbol-sequence file when it is ready for adaptation or training.
  unsigned long IsValid() const;

  // The own sound copy when there is one, else the sound file named at construction.
  void GetSoundFileName(CQxFileName* name) const;
  void GetCacheFileName(CQxFileName* name) const;
  void GetSymSeqFileName(CQxFileName* name) const;
  void GetPathFileName(CQxFileName* name) const;
  // Left unchanged for a block without a source description.
  void GetUserInfoFileName(CQxFileName* name) const;

  friend std::ostream& operator<<(std::ostream& out, const CQxBlockBase& block);
  friend std::istream& operator>>(std::istream& in, CQxBlockBase& block);

 protected:
  // Back to an empty block (names are kept).
  void Init();
  void SetBaseFile(const CQxFileName& base_file) { m_base_file = base_file; }
  // Measures the source and stores its length in ms (0 when it cannot be read); returns it.
  unsigned long SetTimeLength();
  // Copies the sections of source to the own sound copy; 0 without a source description or on failure.
  unsigned long CopySoundFile(const CQxFileName& source, const CQxSoundfileSectionList& sections);
  unsigned long CreateSymSeqFile(const CQxSymSequenceList* symbols);
  unsigned long CreateUserInfoFile();
  // A new path of one element per current feature vector, saved to the path file; kept with keep
  // nonzero. Always 1.
  unsigned long CreatePathFile(unsigned long keep);
  // Builds the feature cache target for front_end (see GetFeatureSource); nothing without a source
  // description. The file is replaced atomically.
  void CreateCacheFile(const CQxFileName& target, const CQxFrontEndDescriptor& front_end);
  // Derives target from the cache source by stacking the filters front_end adds to source's front
  // end: 1, or 0 when source cannot be read or its front end is not a prefix of front_end. Throws
  // CQxSeriousException (0, "CreateCacheFromCache", "CQxBlockBase", "", "Invalid feature descriptor" /
  // "Out of disk space").
  unsigned long CreateCacheFromCache(const CQxFileName& source, const CQxFileName& target,
                                     const CQxFrontEndDescriptor& front_end);
  void DeleteCacheFile();

 private:
  CQxFileName WithExtension(const CQxString& extension) const;
  // Opens the cache file and, when front_end ends with a scaling step, puts it over the reader; sets
  // the feature source and the descriptor. False when the cache cannot be opened.
  bool OpenCache(const CQxFrontEndDescriptor& front_end);
  // Writes every vector of source to the temporary cache, releases source (which may read target) and
  // moves the temporary file over target; false on a write error.
  static bool WriteCache(std::unique_ptr<CQxFeatureSource> source, const CQxFileName& target,
                         const CQxFrontEndDescriptor& front_end);

  CQxFileName m_base_file;
  CQxFileName m_sound_file;
  CQxString m_user_name;
  CQxContextSelection m_selection;
  unsigned long m_time_length_ms = 0;
  unsigned long m_adapted = 0;
  unsigned long m_trained = 0;
  unsigned long m_has_symbol_sequence = 0;
  unsigned long m_has_cache = 0;
  unsigned long m_mark = 0;
  unsigned long m_own_sound_copy = 0;
  std::unique_ptr<CQxSoundFileInfo> m_source;
  std::unique_ptr<CQxPath> m_path;
  std::unique_ptr<CQxSegmentSeq> m_segment_seq;
  std::unique_ptr<CQxFeatureSource> m_feature_source;
  CQxVectorTpl<float> m_packed_buffer;
  CQxFeatureSource* m_packed_source = nullptr;  // m_feature_source when its vectors are 32 wide
  CQxFrontEndDescriptor m_descriptor;            // what m_feature_source delivers
};

#endif  // RECOGNITION_ACOUSTIC_BLOCK_BASE_H
