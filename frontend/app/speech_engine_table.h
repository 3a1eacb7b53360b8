// Finds an engine in the table the text-to-speech library fills (layout in clients/loquim32.h). The
// table comes from an outside library: only the entries that fit in the block are read, and a name
// ends at its entry's end even without a terminator.
#ifndef FRONTEND_APP_SPEECH_ENGINE_TABLE_H
#define FRONTEND_APP_SPEECH_ENGINE_TABLE_H

#include "platform/basalk.h"
#include "clients/loquim32.h"

// The identifier of the first engine, in table order, whose name equals name ignoring case (code
// page 1252); false and *engine_id unchanged when none does. table holds kQxTtsTableSize bytes.
bool QxFindSpeechEngine(const unsigned char* table, const CQxString& name, unsigned long* engine_id);

#endif  // FRONTEND_APP_SPEECH_ENGINE_TABLE_H
