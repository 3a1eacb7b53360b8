// The wire protocol of "DICTATIONRECOGNIZER" and "COMMANDRECOGNIZER": request ids, notice ids, error
// codes and the mapping of a refused request to its error reply id. Server, engine, managers and
// clients share these names.
#ifndef RECOGNITION_SERVER_ENGINE_RECOGNIZER_PROTOCOL_H
#define RECOGNITION_SERVER_ENGINE_RECOGNIZER_PROTOCOL_H

inline constexpr const char* kQxDictationRecognizerName = "DICTATIONRECOGNIZER";
inline constexpr const char* kQxCommandRecognizerName = "COMMANDRECOGNIZER";

// Requests (client to server).
enum QXRCG_REQUEST : unsigned long {
  QXRCG_PREPARE = 0,
  QXRCG_RELEASE = 1,
  QXRCG_START = 2,
  QXRCG_START_AFTER_WORD = 3,
  QXRCG_STOP = 4,
  QXRCG_UNREGISTER = 5,
  QXRCG_FLUSH_QUEUE = 6,
  QXRCG_CONNECT_AUDIO = 7,
  QXRCG_ADD_WORD = 8,
  QXRCG_ABORT = 9,
  QXRCG_ADD_GRAMMAR = 10,
  QXRCG_REMOVE_GRAMMAR = 11,
  QXRCG_ACTIVATE_GRAMMAR = 12,
  QXRCG_GRAMMAR_NAMES = 13,
  QXRCG_GRAMMAR_COMMANDS = 14,
  QXRCG_IS_GRAMMAR_ACTIVE = 15,
  QXRCG_PREVIEWS = 16,
  QXRCG_UPDATE_INTERVAL = 17,
  QXRCG_STOP_AT_ONCE = 18,
  QXRCG_FIFO_NOTICES = 19,
  QXRCG_THREAD_PRIORITY = 20,
};

// Notices and replies (server to client).
enum QXRCG_NOTICE : unsigned long {
  QXRCG_PREPARED = 0,
  QXRCG_RELEASED = 1,
  QXRCG_STARTED = 2,
  QXRCG_STOPPED = 4,
  QXRCG_UNREGISTERED = 5,
  QXRCG_QUEUE_FLUSHED = 6,
  QXRCG_AUDIO_CONNECTED = 7,
  QXRCG_WORD_ADDED = 8,
  QXRCG_IDLE = 9,
  QXRCG_BUSY = 10,
  QXRCG_PROGRESS = 11,
  QXRCG_FIFO_LENGTH = 12,
  QXRCG_PREVIEW = 13,
  QXRCG_RESULT = 14,
  QXRCG_FIFO_OVERFLOW = 15,
  QXRCG_SOURCE_STOPPED = 16,
  QXRCG_COMMAND_RECOGNISED = 17,
  QXRCG_NO_COMMAND = 18,
  QXRCG_PREVIEWS_SET = 19,
  QXRCG_UPDATE_INTERVAL_SET = 20,
  QXRCG_FIFO_NOTICES_SET = 22,
  QXRCG_GRAMMAR_ADDED = 23,
  QXRCG_GRAMMAR_REMOVED = 24,
  QXRCG_GRAMMAR_ACTIVATION_SET = 25,
  QXRCG_GRAMMAR_NAMES_LIST = 26,
  QXRCG_GRAMMAR_COMMANDS_LIST = 27,
  QXRCG_GRAMMAR_ACTIVE_VALUE = 28,
  QXRCG_THREAD_PRIORITY_SET = 29,
};

// Error codes of the two servers.
enum QXRCG_ERROR : unsigned long {
  QXRCG_ERR_AUDIO_CONNECTION = 16,
  QXRCG_ERR_NO_SOUND_FILE = 48,
  QXRCG_ERR_COMMAND_FAILURE = 4000,
  QXRCG_ERR_NO_MANAGER = 4001,
  QXRCG_ERR_START_FAILED = 4002,
  QXRCG_ERR_NOT_ALLOWED = 4004,
  QXRCG_ERR_NOTHING_TO_STOP = 4005,
  QXRCG_ERR_OTHER_RUNNING = 4006,
  QXRCG_ERR_ADD_WORD = 4008,
  QXRCG_ERR_UNREGISTER = 4009,
};

// Reply id of an error to the request: 0-9, 14 and 17-20 have their own ids, every other id
// (3 included) comes back unchanged.
unsigned long QxRecognizerErrorReplyID(unsigned long request_id);
// The command server's mapping: 10-15 to 45-50, the rest as QxRecognizerErrorReplyID.
unsigned long QxCommandErrorReplyID(unsigned long request_id);

#endif  // RECOGNITION_SERVER_ENGINE_RECOGNIZER_PROTOCOL_H
