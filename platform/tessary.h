// Recognition-object library: the descriptors of users, languages, topics, contexts and their
// lexica and language models, context selections, the named sets of them, and the small records the
// store keeps (transcription settings, initial training parameters, bitmaps, mail settings,
// background-lexicon information), and the words of recognition results. Each descriptor writes and
// reads its own binary stream form.
#ifndef PLATFORM_TESSARY_H
#define PLATFORM_TESSARY_H

#include "platform/tessary/named_object.h"
#include "platform/tessary/named_set.h"
#include "platform/tessary/context_selection.h"
#include "platform/tessary/context_selection_generator.h"
#include "platform/tessary/language_model_data.h"
#include "platform/tessary/lexicon_data.h"
#include "platform/tessary/context.h"
#include "platform/tessary/user.h"
#include "platform/tessary/language_list.h"
#include "platform/tessary/phonetic_transcription_data.h"
#include "platform/tessary/initial_training_parameters.h"
#include "platform/tessary/bitmap.h"
#include "platform/tessary/mail_settings.h"
#include "platform/tessary/lemmora_info.h"
#include "platform/tessary/background_lexicon_info.h"
#include "platform/tessary/ac_ad_info.h"
#include "platform/tessary/result_word.h"
#include "platform/tessary/result_word_path.h"
#include "platform/tessary/recognition_result.h"
#include "platform/tessary/recognition_result_base.h"
#include "platform/tessary/recognition_dictation.h"
#include "platform/tessary/word_list.h"
#include "platform/tessary/token_list.h"
#include "platform/tessary/annotation_list.h"
#include "platform/tessary/format_strings.h"
#include "platform/tessary/recognizer_statistics.h"
#include "platform/tessary/recognition_dictation.h"

#endif  // PLATFORM_TESSARY_H
