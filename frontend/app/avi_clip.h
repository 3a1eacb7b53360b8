// QxParseAviClip: finds, in the bytes of an uncompressed AVI clip, what the animation window needs to
// play it: the frame time and count of the main header "avih", the bitmap header with its colour table
// of the stream format "strf", and where each frame's pixel rows ("00db") start. Only 1, 4 and 8 bits
// per pixel without compression are accepted. Nothing is copied: the clip points into the bytes.
#ifndef FRONTEND_APP_AVI_CLIP_H
#define FRONTEND_APP_AVI_CLIP_H

#include <windows.h>

#include <cstddef>
#include <vector>

struct CQxAviClip {
  unsigned long frame_time_us = 0;
  // The bitmap header and its colour table, inside the parsed bytes.
  const BITMAPINFO* format = nullptr;
  unsigned long colour_count = 0;
  // The pixel rows of each frame, inside the parsed bytes; each holds at least frame_bytes.
  std::vector<const unsigned char*> frames;
  unsigned long frame_bytes = 0;
  long width = 0;
  long height = 0;  // rows, without the sign of a top-down bitmap
};

// Every read is bounded by size and by the end of the RIFF chunk, whichever comes first. A clip
// without a main header or stream format, of another depth or with compression, with fewer frame
// chunks than the main header counts, or with a frame shorter than its rows: false, *clip untouched.
bool QxParseAviClip(const unsigned char* data, std::size_t size, CQxAviClip* clip);

#endif  // FRONTEND_APP_AVI_CLIP_H
