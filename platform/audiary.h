// Audio-object library: audio data blocks and their data formats, wave formats, format names and
// rounders, audio data sources, and the sound file with its sections. This header gathers its concept headers.
#ifndef PLATFORM_AUDIARY_H
#define PLATFORM_AUDIARY_H

#include "platform/audiary/audio_data.h"
#include "platform/audiary/audio_data_source.h"
#include "platform/audiary/audio_stream_objects.h"
#include "platform/audiary/sound_file_section.h"
#include "platform/audiary/sound_file.h"
#include "platform/audiary/wave_format.h"
#include "platform/audiary/audio_format_desc.h"
#include "platform/audiary/audio_rounder.h"
#include "platform/audiary/audio_endpoint.h"

#endif  // PLATFORM_AUDIARY_H
