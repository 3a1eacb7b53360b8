/*
 * Writes float feature vectors to a binary cache file and reads them back in order. The writer
 * emits a magic number, a version and the front-end descriptor, then each component as a 16-bit
 * fixed-point number; no count is stored, so both sides work it out from the file size. The reader
 * also takes an older form without a magic number, which has a stored count and one byte per
 * component. In both classes Open must succeed before vectors can pass, and it closes whatever was
 * open before.
 */
#include "recognition/acoustic/feature_cache_file.h"

#include <cstring>

#include "platform/basalk/stream_io.h"

namespace {

[[noreturn]] void HeaderFails(const char* why) {
  throw CQxSeriousException(0, "ReadHeader", "CQxFeatureCacheFileIn", "", why);
}

// The old form carries no front end: the stored id and a 32-value long-term-spectrum step.
constexpr unsigned long kOldFormDimension = 32;

}  // namespace

// Maps the clamped range -128 to 127 onto 0 to 65280 in steps of 1/256, dropping any finer
// fraction. For example, 1.5 gives 129.5 * 256 = 33152, which QxFeatureCacheValue turns back into
// 1.5.
uint16_t QxFeatureCacheQuantise(float component) {
  uint32_t bits;
  std::memcpy(&bits, &component, 4);
  const float minus_128 = -128.0f;
  uint32_t minus_128_bits;
  std::memcpy(&minus_128_bits, &minus_128, 4);
  // Read as unsigned numbers, the patterns above -128.0's are the floats below it (and negative NaNs);
  // a value that is not below 127 (a positive NaN included) becomes 127.
  float c = bits > minus_128_bits ? -128.0f : (component < 127.0f ? component : 127.0f);
  // The clamp must come first: converting a float outside the 16-bit range to an integer is
  // undefined.
  return static_cast<uint16_t>((c + 128.0f) * 256.0f);
}

float QxFeatureCacheValue(uint16_t stored) { return stored / 256.0f - 128.0f; }

CQxFeatureCacheFileIn::CQxFeatureCacheFileIn(const CQxFileName& name) {
  if (!Open(name))
    throw CQxSeriousException(0, "CQxFeatureCacheFileIn", "CQxFeatureCacheFileIn", "", name.GetOSString());
}

void CQxFeatureCacheFileIn::Close() {
  if (m_stream.is_open()) m_stream.close();
  // Clears error flags left by an earlier read, so that they do not count against the next file
  // opened on the same stream.
  m_stream.clear();
  m_descriptor.Empty();
  m_data_start = m_feature_count = m_next = 0;
  m_buffer.clear();
  m_buffer.shrink_to_fit();
}

unsigned long CQxFeatureCacheFileIn::Open(const CQxFileName& name) {
  Close();
  m_stream.open(name.GetOSString().GetText(), std::ios::binary);
  if (!m_stream.is_open()) return 0;
  try {
    ReadHeader();
  } catch (const CQxException&) {
    // Drops whatever the header reading left behind, so a failed Open leaves the stream closed and
    // the feature count 0.
    Close();
    return 0;
  }
  Reset();
  return IsGood();
}

void CQxFeatureCacheFileIn::ReadHeader() {
  m_stream.seekg(0, std::ios::end);
  const uint64_t size = static_cast<uint64_t>(m_stream.tellg());
  m_stream.seekg(0);
  uint32_t first = 0, version = 0;
  if (!QxReadU32(m_stream, &first)) HeaderFails("Bad header");
  if (first == kQxFeatureCacheMagic) {
    if (!QxReadU32(m_stream, &version)) HeaderFails("Bad header");
    // Only the headerless old form has version 0; a magic number with version 0 is not ours.
    if (version == 0) HeaderFails("Unknown header");
  } else {
    // The first word was not the magic number, so it belongs to the old form and is read again as
    // the feature id.
    m_stream.seekg(0);
  }
  CQxFrontEndDescriptor descriptor;
  uint64_t count = 0, data_start = 0;
  unsigned long dimension = 0;
  if (version == 0) {
    uint32_t id = 0, stored_count = 0;
    if (!QxReadU32(m_stream, &id) || !QxReadU32(m_stream, &stored_count)) HeaderFails("Bad header");
    // Without a magic number, the id is what tells a cache file: it names a plain feature.
    if (id != QX_FEATURE_CEPSTRAL && id != QX_FEATURE_SPECTRAL && id != QX_FEATURE_SCALED_SPECTRAL)
      HeaderFails("Bad header");
    descriptor.Append(CQxFeatureDescriptor(id));
    descriptor.Append(CQxLtsFeatureDsc(CQxVectorTpl<float>(), kOldFormDimension));
    dimension = descriptor.GetDimension();
    data_start = static_cast<uint64_t>(m_stream.tellg());
    count = stored_count;
    // The stored count is checked against the file size at one byte per component; the 64-bit
    // product cannot wrap for 32-bit factors.
    if (dimension == 0 || data_start + count * dimension > size) HeaderFails("Bad header");
    m_old_form = 1;
  } else if (version == kQxFeatureCacheVersion) {
    m_stream >> descriptor;
    dimension = descriptor.GetDimension();
    if (m_stream.fail() || dimension == 0) HeaderFails("Bad header");
    data_start = static_cast<uint64_t>(m_stream.tellg());
    // Whole vectors only: with dimension 32 a vector takes 64 bytes, so 200 data bytes give 3
    // vectors and the last 8 bytes are ignored.
    count = (size - data_start) / (2ull * dimension);
    m_old_form = 0;
  } else {
    HeaderFails("Unknown header");
  }
  if (count > UINT32_MAX) HeaderFails("Bad header");
  m_descriptor = descriptor;
  m_dimension = dimension;
  m_data_start = static_cast<uint32_t>(data_start);
  m_feature_count = static_cast<uint32_t>(count);
  // Sized for two bytes per component, which also covers the old form's single byte.
  m_buffer.assign(2 * m_dimension, 0);
}

void CQxFeatureCacheFileIn::Reset() {
  m_next = 0;
  // The flags must be cleared before the seek, because seekg does not move a stream whose fail bit
  // is set.
  m_stream.clear();
  m_stream.seekg(m_data_start);
}

unsigned long CQxFeatureCacheFileIn::GetNextFeature(CQxVectorTpl<float>* feature) {
  if (!m_stream.is_open() || m_dimension == 0 || m_next >= m_feature_count) return 0;
  const std::size_t bytes = m_old_form ? m_dimension : 2 * m_dimension;
  // A short read returns 0 before m_next advances and before the caller's vector is touched.
  if (!m_stream.read(reinterpret_cast<char*>(m_buffer.data()), bytes)) return 0;
  ++m_next;
  QxSizeFeature(feature, m_dimension);
  CQxVectorTpl<float>& out = *feature;
  if (m_old_form) {
    for (uint32_t i = 0; i < m_dimension; ++i) out[i] = static_cast<float>(m_buffer[i]) - 128.0f;
  } else {
    // The low byte comes first, matching PutFeature on any host byte order.
    for (uint32_t i = 0; i < m_dimension; ++i)
      out[i] = QxFeatureCacheValue(static_cast<uint16_t>(m_buffer[2 * i] | m_buffer[2 * i + 1] << 8));
  }
  return 1;
}

CQxFeatureCacheFileOut::CQxFeatureCacheFileOut(const CQxFileName& name, const CQxFrontEndDescriptor& descriptor) {
  if (!Open(name, descriptor))
    throw CQxSeriousException(0, "CQxFeatureCacheFileOut", "CQxFeatureCacheFileOut", "", name.GetOSString());
}

void CQxFeatureCacheFileOut::Close() {
  if (m_stream.is_open()) m_stream.close();
  m_stream.clear();
  m_descriptor.Empty();
  m_data_start = 0;
  m_buffer.clear();
  m_buffer.shrink_to_fit();
}

unsigned long CQxFeatureCacheFileOut::Open(const CQxFileName& name, const CQxFrontEndDescriptor& descriptor) {
  Close();
  // Refused before the file is opened, since opening truncates existing content; GetFeatureCount
  // also divides by the dimension.
  if (descriptor.GetDimension() == 0) return 0;
  m_stream.open(name.GetOSString().GetText(), std::ios::binary | std::ios::trunc);
  if (!m_stream.is_open()) return 0;
  m_descriptor = descriptor;
  m_dimension = descriptor.GetDimension();
  m_buffer.assign(2 * m_dimension, 0);
  WriteHeader();
  Reset();
  return IsGood();
}

void CQxFeatureCacheFileOut::WriteHeader() {
  m_stream.seekp(0);
  QxWriteU32(m_stream, kQxFeatureCacheMagic);
  QxWriteU32(m_stream, kQxFeatureCacheVersion);
  m_stream << m_descriptor;
  // The first vector starts wherever the descriptor's text or bytes end, so the offset is taken
  // from the stream.
  m_data_start = static_cast<uint32_t>(m_stream.tellp());
}

// Moves only the write position: bytes already in the file stay until overwritten, and
// GetFeatureCount still counts them.
void CQxFeatureCacheFileOut::Reset() { m_stream.seekp(m_data_start); }

unsigned long CQxFeatureCacheFileOut::GetFeatureCount() {
  if (!m_stream.is_open() || !m_stream.good()) return 0;
  const std::streampos here = m_stream.tellp();
  m_stream.seekp(0, std::ios::end);
  const uint64_t size = static_cast<uint64_t>(m_stream.tellp());
  // Restores the write position, so the next PutFeature continues where the last one stopped.
  m_stream.seekp(here);
  return static_cast<unsigned long>((size - m_data_start) / (2ull * m_dimension));
}

unsigned long CQxFeatureCacheFileOut::PutFeature(const CQxVectorTpl<float>& feature) {
  // A vector shorter than the dimension is refused; a longer one is accepted and its extra
  // components are not stored.
  if (!m_stream.is_open() || feature.Columns() < m_dimension) return 0;
  for (uint32_t i = 0; i < m_dimension; ++i) {
    const uint16_t v = QxFeatureCacheQuantise(feature[i]);
    m_buffer[2 * i] = static_cast<unsigned char>(v & 0xFF);
    m_buffer[2 * i + 1] = static_cast<unsigned char>(v >> 8);
  }
  m_stream.write(reinterpret_cast<const char*>(m_buffer.data()), m_buffer.size());
  return IsGood();
}
