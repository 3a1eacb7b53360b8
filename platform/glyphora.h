// Text-formatting library: turns recognised words into text. This header gathers its concept
// headers.
#ifndef PLATFORM_GLYPHORA_H
#define PLATFORM_GLYPHORA_H

#include "platform/glyphora/text_format_data.h"
#include "platform/glyphora/result_formattor.h"
#include "platform/glyphora/word_list_text.h"

#endif  // PLATFORM_GLYPHORA_H
