// Feature cache files: the feature vectors of one recorded block for one front end, computed once so
// that trainers can read them again and again. CQxFeatureCacheFileOut writes them; CQxFeatureCacheFileIn
// reads them and is itself a feature source, so that feature filters can be stacked on it.
//
// Current form (little-endian): u32 magic 0xAD753B2C, u32 version 1, the front-end descriptor (its
// stream form), then n vectors of d u16 components (d = the descriptor's dimension; n follows from the
// file size). A component c is stored as (clamp(c, -128, 127) + 128) x 256 with the fraction dropped
// and read back as v / 256 - 128.
// Old form (read only): u32 feature-descriptor id, u32 n, then n vectors of d bytes holding c + 128;
// its descriptor is that id (a plain feature: cepstral, spectral or scaled spectral) followed by a
// 32-value long-term-spectrum step.
//
// Readers check what the file holds: a descriptor of dimension 0, a header that cannot be read, an
// old-form id that names no plain feature or an old-form count beyond the bytes that follow it make
// Open fail (0) and the constructor throw.
#ifndef RECOGNITION_ACOUSTIC_FEATURE_CACHE_FILE_H
#define RECOGNITION_ACOUSTIC_FEATURE_CACHE_FILE_H

#include <cstdint>
#include <fstream>
#include <vector>

#include "recognition/features/feature_source.h"

inline constexpr uint32_t kQxFeatureCacheMagic = 0xAD753B2C;
inline constexpr uint32_t kQxFeatureCacheVersion = 1;

// The stored u16 of a component, and the component a stored u16 stands for.
uint16_t QxFeatureCacheQuantise(float component);
float QxFeatureCacheValue(uint16_t stored);

class CQxFeatureCacheFileIn : public CQxFeatureSource {
 public:
  // Opens the file; throws CQxSeriousException (0, "CQxFeatureCacheFileIn", "CQxFeatureCacheFileIn",
  // "", the file's name) when Open fails.
  explicit CQxFeatureCacheFileIn(const CQxFileName& name);
  // A closed reader: Open before use.
  CQxFeatureCacheFileIn() = default;
  ~CQxFeatureCacheFileIn() override { Close(); }
  CQxString GetObjectType() const override { return "CQxFeatureCacheFileIn"; }

  unsigned long GetFeatureCount() const override { return m_feature_count; }
  // Reads the next vector into the first d components (the vector is sized up when shorter); 1, or 0
  // after GetFeatureCount() vectors or at the end of the file (the vector is then unchanged). An old
  // form file's bytes beyond its stored count are not delivered.
  unsigned long GetNextFeature(CQxVectorTpl<float>* feature) override;
  // Back to the first vector.
  void Reset() override;
  const CQxFeatureDescriptor& GetFeatureDescriptor() const override { return m_descriptor; }
  const CQxFrontEndDescriptor& GetFrontEndDescriptor() const { return m_descriptor; }
  unsigned long IsEndOfFeatures() const override { return 1; }

  virtual unsigned long IsOpen() const { return m_stream.is_open() ? 1 : 0; }
  virtual unsigned long IsGood() const { return m_stream.good() ? 1 : 0; }
  virtual void Close();
  // Closes an open file first, opens name (which must exist), reads its header and rewinds: 1 when
  // the stream is good afterwards, 0 otherwise (also for a header it refuses).
  virtual unsigned long Open(const CQxFileName& name);
  // 1 when the open file has the old form.
  unsigned long IsOldForm() const { return m_old_form; }

 protected:
  // Reads the header (either form) and sets descriptor, dimension, data start and count. Throws
  // CQxSeriousException (0, "ReadHeader", "CQxFeatureCacheFileIn", "", "Unknown header") for a magic
  // number followed by any version but 1, and "Bad header" for a header that cannot be read or does not fit the file.
  virtual void ReadHeader();

 private:
  unsigned long m_old_form = 0;
  uint32_t m_data_start = 0;
  uint32_t m_feature_count = 0;
  uint32_t m_next = 0;  // vectors delivered since the last Reset
  std::vector<unsigned char> m_buffer;
  uint32_t m_dimension = 0;
  std::ifstream m_stream;
  CQxFrontEndDescriptor m_descriptor;
};

class CQxFeatureCacheFileOut : public CQxObject {
 public:
  // Opens the file; throws CQxSeriousException (0, "CQxFeatureCacheFileOut", "CQxFeatureCacheFileOut",
  // "", the file's name) when Open fails.
  CQxFeatureCacheFileOut(const CQxFileName& name, const CQxFrontEndDescriptor& descriptor);
  // A closed writer: Open before use.
  CQxFeatureCacheFileOut() = default;
  ~CQxFeatureCacheFileOut() override { Close(); }
  CQxFeatureCacheFileOut(const CQxFeatureCacheFileOut&) = delete;
  CQxFeatureCacheFileOut& operator=(const CQxFeatureCacheFileOut&) = delete;
  CQxString GetObjectType() const override { return "CQxFeatureCacheFileOut"; }

  virtual unsigned long IsOpen() const { return m_stream.is_open() ? 1 : 0; }
  virtual unsigned long IsGood() const { return m_stream.good() ? 1 : 0; }
  virtual const CQxFrontEndDescriptor& GetFrontEndDescriptor() const { return m_descriptor; }
  // Moves the write position to the first vector.
  virtual void Reset();
  // Vectors written to or found in the file (0 when not open and good); the write position is kept.
  virtual unsigned long GetFeatureCount();
  // Writes the first d components of feature (which must have at least d); 1 when the stream is good
  // afterwards.
  virtual unsigned long PutFeature(const CQxVectorTpl<float>& feature);
  virtual void Close();
  // Closes an open file first, creates or truncates name and writes the header: 1 when good. A
  // descriptor of dimension 0 is refused (0).
  virtual unsigned long Open(const CQxFileName& name, const CQxFrontEndDescriptor& descriptor);

 protected:
  virtual void WriteHeader();

 private:
  uint32_t m_data_start = 0;
  std::vector<unsigned char> m_buffer;
  uint32_t m_dimension = 0;
  std::ofstream m_stream;
  CQxFrontEndDescriptor m_descriptor;
};

#endif  // RECOGNITION_ACOUSTIC_FEATURE_CACHE_FILE_H
