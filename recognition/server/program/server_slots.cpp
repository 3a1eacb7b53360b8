#include "recognition/server/program/server_slots.h"

const CQxServerSlot kQxServerSlots[6] = {
    {QXHOSTED_PHONETIC_TRANSCRIPTION, nullptr}, {QXHOSTED_SHORT_TERM_ADAPTATION, nullptr},
    {QXHOSTED_LONG_TERM_ADAPTATION, nullptr},   {QXHOSTED_PERFORMANCE_ANALYSER, nullptr},
    {QXHOSTED_ALTERNATIVES, nullptr},           {QXHOSTED_ACOUSTIC_ADAPTATION, nullptr},
};
