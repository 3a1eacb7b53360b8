// CQxBlockBase: one recorded piece of speech kept for recognition, adaptation and training, and the
// files on disk that belong to it. All of its own files share one base name (folder and name) and
// differ by extension: "rss" the recognition-symbol sequence, "pth" the alignment path, "inf" the
// user-info file (the user name in the string stream form), "cas" the feature cache, and an own copy
// of the sound under the sound file's extension. The sound file named at construction is never
// deleted unless it is that own copy. Turning sound into features belongs to the training side.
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
#include "recognition/acoustic/sound_file_info.h"

// Code of the CQxWarningException with which a block cannot be made from its source.
inline constexpr unsigned long kQxAcBlockNotCreated = 6027;

class CQxBlockBase : public CQxObject {
 public:
  // An empty block: no names, all flags 0, no source description (ready for nothing).
  CQxBlockBase();
  // A new block from a source: with copy nonzero a sound file's sections are copied under the base
  // name. Writes the symbol-sequence file when symbols holds a sequence, and the user-info file.
  // Throws CQxWarningException kQxAcBlockNotCreated when the copy fails or the source has no length;
  // feature-file sources (kind 3) are refused the same way until feature caches can be read.
  CQxBlockBase(const CQxFileName& base_file, const CQxFileName& sound_file, const CQxSoundFileInfo& info,
               const CQxString& user_name, const CQxContextSelection& selection, const CQxSymSequenceList* symbols,
               unsigned long copy);
  // Deletes no file.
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

  // Makes the block ready for recognition again: forgets the symbol sequence and deletes its file and
  // the path file.
  void EnableRecognition();
  // Writes the symbol-sequence file; the block has a symbol sequence when the file was written.
  void SetRecSymSeqList(const CQxSymSequenceList& symbols);
  // Reads the symbol-sequence file into *symbols; 0 when the file cannot be opened or read whole.
  unsigned long GetSymSequence(CQxSymSequenceList* symbols) const;
  // Deletes the path file; the kernel's result.
  unsigned long DeletePathFile() const;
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
  void DeleteCacheFile();

 private:
  CQxFileName WithExtension(const CQxString& extension) const;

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
};

#endif  // RECOGNITION_ACOUSTIC_BLOCK_BASE_H
