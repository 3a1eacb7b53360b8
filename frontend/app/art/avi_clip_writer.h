// Writes an uncompressed AVI clip in memory: the RIFF layout the animation window plays (main header
// "avih", stream header and format "strf" with a colour table, one "00db" chunk per frame). Plain C++
// without Windows headers, so that the build's art generator on the host and the tests share it.
#ifndef FRONTEND_APP_ART_AVI_CLIP_WRITER_H
#define FRONTEND_APP_ART_AVI_CLIP_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

struct QxAviClipPicture {
  int width = 0;
  int height = 0;           // rows bottom-up, as a DIB holds them
  int bits_per_pixel = 8;   // 1, 4, 8 or 24
  std::vector<uint32_t> colours;  // 0x00RRGGBB, 2^bits entries below 24 bits
  uint32_t frame_time_us = 100000;
};

// Bytes of one DIB row: whole 32-bit words.
inline uint32_t QxAviRowBytes(int width, int bits_per_pixel) {
  return static_cast<uint32_t>((static_cast<uint64_t>(width) * bits_per_pixel + 31) / 32 * 4);
}

namespace qx_avi_writer_detail {
inline void PutU32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
inline void PutU16(std::string* out, uint16_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}
inline void PutTag(std::string* out, const char* tag) { out->append(tag, 4); }
inline std::string Chunk(const char* tag, const std::string& data) {
  std::string chunk;
  PutTag(&chunk, tag);
  PutU32(&chunk, static_cast<uint32_t>(data.size()));
  chunk += data;
  if (data.size() % 2) chunk.push_back('\0');
  return chunk;
}
inline std::string List(const char* type, const std::string& body) {
  std::string data;
  PutTag(&data, type);
  data += body;
  return Chunk("LIST", data);
}
}  // namespace qx_avi_writer_detail

// The clip of frames (each QxAviRowBytes(width, bits) * height bytes of pixel rows).
inline std::string QxWriteAviClip(const QxAviClipPicture& picture, const std::vector<std::string>& frames) {
  using namespace qx_avi_writer_detail;
  const uint32_t frame_bytes = QxAviRowBytes(picture.width, picture.bits_per_pixel) * picture.height;
  std::string avih;
  PutU32(&avih, picture.frame_time_us);
  PutU32(&avih, frame_bytes * 10);  // maximum bytes per second, informative
  PutU32(&avih, 0);                 // padding granularity
  PutU32(&avih, 0);                 // flags
  PutU32(&avih, static_cast<uint32_t>(frames.size()));
  PutU32(&avih, 0);  // initial frames
  PutU32(&avih, 1);  // streams
  PutU32(&avih, frame_bytes);
  PutU32(&avih, picture.width);
  PutU32(&avih, picture.height);
  for (int i = 0; i < 4; ++i) PutU32(&avih, 0);

  std::string strh;
  PutTag(&strh, "vids");
  PutTag(&strh, "DIB ");
  for (int i = 0; i < 3; ++i) PutU32(&strh, 0);  // flags, priority and language, initial frames
  PutU32(&strh, picture.frame_time_us);          // scale
  PutU32(&strh, 1000000);                        // rate
  PutU32(&strh, 0);                              // start
  PutU32(&strh, static_cast<uint32_t>(frames.size()));
  PutU32(&strh, frame_bytes);
  PutU32(&strh, 0xFFFFFFFFu);  // quality
  PutU32(&strh, 0);            // sample size
  for (int i = 0; i < 4; ++i) PutU16(&strh, 0);

  std::string strf;
  PutU32(&strf, 40);
  PutU32(&strf, static_cast<uint32_t>(picture.width));
  PutU32(&strf, static_cast<uint32_t>(picture.height));
  PutU16(&strf, 1);
  PutU16(&strf, static_cast<uint16_t>(picture.bits_per_pixel));
  PutU32(&strf, 0);  // BI_RGB
  PutU32(&strf, frame_bytes);
  PutU32(&strf, 0);
  PutU32(&strf, 0);
  PutU32(&strf, static_cast<uint32_t>(picture.colours.size()));
  PutU32(&strf, 0);
  for (uint32_t colour : picture.colours) PutU32(&strf, colour);  // blue, green, red, 0 in memory

  std::string movi;
  for (const std::string& frame : frames) movi += Chunk("00db", frame);

  std::string body;
  PutTag(&body, "AVI ");
  body += List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));
  body += List("movi", movi);
  return Chunk("RIFF", body);
}

#endif  // FRONTEND_APP_ART_AVI_CLIP_WRITER_H
