#include "frontend/app/avi_clip.h"

#include <cstdint>
#include <cstring>

namespace {

uint32_t U32At(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// The offset of the first tag at from, from + 4, ... whose chunk header (tag and size) lies before end.
bool FindTag(const unsigned char* data, std::size_t from, std::size_t end, const char* tag, std::size_t* found) {
  for (std::size_t at = from; at + 8 <= end; at += 4) {
    if (std::memcmp(data + at, tag, 4) == 0) {
      *found = at;
      return true;
    }
  }
  return false;
}

// The chunk at offset at ends (data included) at or before end; *data_end set.
bool ChunkFits(const unsigned char* data, std::size_t at, std::size_t end, std::size_t* data_end) {
  const uint64_t stop = static_cast<uint64_t>(at) + 8 + U32At(data + at + 4);
  if (stop > end) return false;
  *data_end = static_cast<std::size_t>(stop);
  return true;
}

}  // namespace

bool QxParseAviClip(const unsigned char* data, std::size_t size, CQxAviClip* clip) {
  if (!data || size < 8 || std::memcmp(data, "RIFF", 4) != 0) return false;
  // The RIFF size counts the bytes behind its own header; the clip ends there or at the real end.
  const uint64_t riff_end = 8 + static_cast<uint64_t>(U32At(data + 4));
  const std::size_t end = riff_end < size ? static_cast<std::size_t>(riff_end) : size;

  CQxAviClip parsed;
  std::size_t avih = 0, avih_end = 0;
  if (!FindTag(data, 0, end, "avih", &avih) || !ChunkFits(data, avih, end, &avih_end) || avih_end - avih < 8 + 20)
    return false;
  parsed.frame_time_us = U32At(data + avih + 8);
  const uint32_t frame_count = U32At(data + avih + 24);

  std::size_t strf = 0, strf_end = 0;
  if (!FindTag(data, avih_end, end, "strf", &strf) || !ChunkFits(data, strf, end, &strf_end)) return false;
  const std::size_t format_size = strf_end - strf - 8;
  if (format_size < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER header;
  std::memcpy(&header, data + strf + 8, sizeof(header));
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biCompression != BI_RGB || header.biWidth <= 0 ||
      header.biHeight == 0 || header.biHeight == INT32_MIN)
    return false;
  switch (header.biBitCount) {
    case 1: parsed.colour_count = 2; break;
    case 4: parsed.colour_count = 16; break;
    case 8: parsed.colour_count = 256; break;
    default: return false;
  }
  if (static_cast<uint64_t>(header.biSize) + 4ull * parsed.colour_count > format_size) return false;
  // The table of colours is read from behind the header; BITMAPINFO places it right behind 40 bytes.
  if (header.biSize != sizeof(BITMAPINFOHEADER)) return false;
  parsed.format = reinterpret_cast<const BITMAPINFO*>(data + strf + 8);
  parsed.width = header.biWidth;
  parsed.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  const uint64_t row_bytes = (static_cast<uint64_t>(parsed.width) * header.biBitCount + 31) / 32 * 4;
  const uint64_t frame_bytes = row_bytes * static_cast<uint64_t>(parsed.height);
  if (frame_bytes == 0 || frame_bytes > end) return false;
  parsed.frame_bytes = static_cast<unsigned long>(frame_bytes);

  // Each frame takes a chunk header at least: a count beyond that cannot be in the clip.
  if (frame_count == 0 || frame_count > (end - strf_end) / 8) return false;
  parsed.frames.reserve(frame_count);
  std::size_t from = strf_end;
  for (uint32_t i = 0; i < frame_count; ++i) {
    std::size_t tag = 0, data_end = 0;
    if (!FindTag(data, from, end, "00db", &tag) || !ChunkFits(data, tag, end, &data_end)) return false;
    if (data_end - tag - 8 < frame_bytes) return false;
    parsed.frames.push_back(data + tag + 8);
    from = data_end;
  }
  *clip = std::move(parsed);
  return true;
}
