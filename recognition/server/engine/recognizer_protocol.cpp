/*
 * Maps a request id to the id of its error reply. Ids without a mapping come back unchanged, and
 * the command server checks its grammar range before using the shared mapping.
 */
#include "recognition/server/engine/recognizer_protocol.h"

unsigned long QxRecognizerErrorReplyID(unsigned long request_id) {
  switch (request_id) {
    case 0: case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9:
      return request_id + 30;
    case 14:
      return 49;
    case 17: case 18: case 19: case 20:
      return request_id + 24;
    default:
      return request_id;
  }
}

unsigned long QxCommandErrorReplyID(unsigned long request_id) {
  if (request_id >= QXRCG_ADD_GRAMMAR && request_id <= QXRCG_IS_GRAMMAR_ACTIVE) return request_id + 35;
  return QxRecognizerErrorReplyID(request_id);
}
