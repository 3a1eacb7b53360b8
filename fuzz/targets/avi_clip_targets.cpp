// The About box's clip reader. The clip lies at the end of readable memory, so reading past the
// resource traps; every frame and the colour table the reader hands out are touched to the last byte.
#include <windows.h>

#include <vector>

#include "frontend/app/art/avi_clip_writer.h"
#include "frontend/app/avi_clip.h"
#include "fuzz/fuzz_target.h"

namespace {

std::string SeedClip(int bits, int frames) {
  QxAviClipPicture picture;
  picture.width = 9;
  picture.height = 5;
  picture.bits_per_pixel = bits;
  for (int i = 0; i < (1 << bits); ++i) picture.colours.push_back(static_cast<uint32_t>(i * 0x010101));
  std::vector<std::string> pixels;
  for (int i = 0; i < frames; ++i) pixels.push_back(std::string(QxAviRowBytes(9, bits) * 5, static_cast<char>(i)));
  return QxWriteAviClip(picture, pixels);
}

std::vector<std::string> AviClipSeeds() { return {SeedClip(1, 2), SeedClip(4, 3), SeedClip(8, 2)}; }

// The bytes at the end of committed pages followed by one that cannot be read.
const unsigned char* Guarded(const std::string& bytes, void** block, SIZE_T* block_size) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const SIZE_T page = system.dwPageSize;
  const SIZE_T data_pages = (bytes.size() + page - 1) / page + 1;
  *block_size = (data_pages + 1) * page;
  auto* pages =
      static_cast<unsigned char*>(VirtualAlloc(nullptr, *block_size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!pages) return nullptr;
  DWORD old = 0;
  VirtualProtect(pages + data_pages * page, page, PAGE_NOACCESS, &old);
  unsigned char* start = pages + data_pages * page - bytes.size();
  std::copy(bytes.begin(), bytes.end(), start);
  *block = pages;
  return start;
}

QxFuzzResult ParseClip(std::istream& in) {
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  void* block = nullptr;
  SIZE_T block_size = 0;
  const unsigned char* data = Guarded(bytes, &block, &block_size);
  if (!data) return std::nullopt;
  CQxAviClip clip;
  const bool parsed = QxParseAviClip(data, bytes.size(), &clip);
  volatile unsigned char sink = 0;
  if (parsed) {
    const auto* table = reinterpret_cast<const unsigned char*>(clip.format->bmiColors);
    sink = sink + table[clip.colour_count * sizeof(RGBQUAD) - 1];
    for (const unsigned char* frame : clip.frames) sink = sink + frame[0] + frame[clip.frame_bytes - 1];
  }
  VirtualFree(block, 0, MEM_RELEASE);
  if (!parsed) return std::nullopt;
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(avi_clip, "frontend/avi-clip", AviClipSeeds, ParseClip);
