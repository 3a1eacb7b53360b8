// The wire protocol of "DICTATIONRECOGNIZER" and "COMMANDRECOGNIZER": request ids, notice and reply
// ids, error codes, the mapping of a refused request to its error reply id, and names of them all
// for messages and test failures. Servers, managers, clients, tools and tests share these names.
#ifndef PROTOCOLS_RECOGNIZER_PROTOCOL_H
#define PROTOCOLS_RECOGNIZER_PROTOCOL_H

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
  QXRCG_COMMAND_RECOGNISED = 17,  // grammar name, annotations, result, the words heard spelled
  QXRCG_NO_COMMAND = 18,          // result, the words heard spelled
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

// Error replies (server to client; body: the u32 error code, for a failed grammar addition followed
// by its messages). Requests without an id of their own here are refused under their own id.
enum QXRCG_ERROR_REPLY : unsigned long {
  QXRCG_PREPARE_ERROR = 30,
  QXRCG_RELEASE_ERROR = 31,
  QXRCG_START_ERROR = 32,
  QXRCG_STOP_ERROR = 34,
  QXRCG_UNREGISTER_ERROR = 35,
  QXRCG_FLUSH_QUEUE_ERROR = 36,
  QXRCG_CONNECT_AUDIO_ERROR = 37,
  QXRCG_ADD_WORD_ERROR = 38,
  QXRCG_ABORT_ERROR = 39,
  QXRCG_UPDATE_INTERVAL_ERROR = 41,
  QXRCG_STOP_AT_ONCE_ERROR = 42,
  QXRCG_FIFO_NOTICES_ERROR = 43,
  QXRCG_THREAD_PRIORITY_ERROR = 44,
  QXRCG_ADD_GRAMMAR_ERROR = 45,
  QXRCG_REMOVE_GRAMMAR_ERROR = 46,
  QXRCG_ACTIVATE_GRAMMAR_ERROR = 47,
  QXRCG_GRAMMAR_NAMES_ERROR = 48,
  QXRCG_GRAMMAR_COMMANDS_ERROR = 49,  // both servers
  QXRCG_IS_GRAMMAR_ACTIVE_ERROR = 50,
};

// Error codes of the two servers.
enum QXRCG_ERROR : unsigned long {
  QXRCG_OK = 0,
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
  // A preparation's: what could not be loaded or built.
  QXRCG_PHONEME_INVENTORY = 4011,   // the language's phoneme inventory
  QXRCG_SYMBOL_INVENTORY = 4012,    // the recognition-symbol inventory
  QXRCG_PARAMETERS = 4013,          // no store, or no recognizer parameters
  QXRCG_REFERENCES = 4014,          // the user's acoustic references
  QXRCG_LEXICON = 4015,             // user or command lexicon
  QXRCG_SHORT_TERM_LEXICON = 4016,
  QXRCG_INITIAL_MODEL = 4017,       // initial language model
  QXRCG_USER_MODEL = 4018,          // user or short-term language model
  QXRCG_TREE = 4020,                // the phonetic tree could not be built
  QXRCG_TEXT_FORMAT_DATA = 4021,
  // The command recognizer's.
  QXRCG_ERR_COMMAND_LEXICON = 4022,         // the command lexicon is not available
  QXRCG_ERR_KNOWN_WORD_UNUSABLE = 4023,     // a known word has no usable transcription
  QXRCG_ERR_NO_TRANSCRIPTION = 4024,        // no transcription for an unknown word
  QXRCG_ERR_GRAMMAR_WORD_MISSING = 4025,    // a grammar word is missing from the command lexicon
  QXRCG_ERR_GRAMMAR_WORD_NOT_ADDED = 4026,  // the grammar-word lexicon refused a word
  QXRCG_ERR_TREE_REMOVE = 4027,             // removing words from the phonetic tree failed
  QXRCG_ERR_NO_GRAMMAR = 10002,
  QXRCG_ERR_ACTIVATION = 10003,
  QXRCG_ERR_ACTIVE_QUERY = 10004,
  QXRCG_ERR_COMMANDS_QUERY = 10005,
};

// Reply id of an error to the request at the dictation server: requests 0-9 (3 aside), 14 and 17-20
// have their own ids, every other id (3 included) comes back unchanged.
inline constexpr unsigned long QxRecognizerErrorReplyID(unsigned long request_id) {
  switch (request_id) {
    case QXRCG_PREPARE: return QXRCG_PREPARE_ERROR;
    case QXRCG_RELEASE: return QXRCG_RELEASE_ERROR;
    case QXRCG_START: return QXRCG_START_ERROR;
    case QXRCG_STOP: return QXRCG_STOP_ERROR;
    case QXRCG_UNREGISTER: return QXRCG_UNREGISTER_ERROR;
    case QXRCG_FLUSH_QUEUE: return QXRCG_FLUSH_QUEUE_ERROR;
    case QXRCG_CONNECT_AUDIO: return QXRCG_CONNECT_AUDIO_ERROR;
    case QXRCG_ADD_WORD: return QXRCG_ADD_WORD_ERROR;
    case QXRCG_ABORT: return QXRCG_ABORT_ERROR;
    case QXRCG_GRAMMAR_COMMANDS: return QXRCG_GRAMMAR_COMMANDS_ERROR;
    case QXRCG_UPDATE_INTERVAL: return QXRCG_UPDATE_INTERVAL_ERROR;
    case QXRCG_STOP_AT_ONCE: return QXRCG_STOP_AT_ONCE_ERROR;
    case QXRCG_FIFO_NOTICES: return QXRCG_FIFO_NOTICES_ERROR;
    case QXRCG_THREAD_PRIORITY: return QXRCG_THREAD_PRIORITY_ERROR;
    default: return request_id;
  }
}

// The command server's mapping: the grammar requests 10-15 to their own ids, the rest as
// QxRecognizerErrorReplyID.
inline constexpr unsigned long QxCommandErrorReplyID(unsigned long request_id) {
  switch (request_id) {
    case QXRCG_ADD_GRAMMAR: return QXRCG_ADD_GRAMMAR_ERROR;
    case QXRCG_REMOVE_GRAMMAR: return QXRCG_REMOVE_GRAMMAR_ERROR;
    case QXRCG_ACTIVATE_GRAMMAR: return QXRCG_ACTIVATE_GRAMMAR_ERROR;
    case QXRCG_GRAMMAR_NAMES: return QXRCG_GRAMMAR_NAMES_ERROR;
    case QXRCG_GRAMMAR_COMMANDS: return QXRCG_GRAMMAR_COMMANDS_ERROR;
    case QXRCG_IS_GRAMMAR_ACTIVE: return QXRCG_IS_GRAMMAR_ACTIVE_ERROR;
    default: return QxRecognizerErrorReplyID(request_id);
  }
}

// The name of a request id; "?" for an id outside the protocol.
inline constexpr const char* QxRecognizerRequestName(unsigned long id) {
  switch (id) {
    case QXRCG_PREPARE: return "PREPARE";
    case QXRCG_RELEASE: return "RELEASE";
    case QXRCG_START: return "START";
    case QXRCG_START_AFTER_WORD: return "START_AFTER_WORD";
    case QXRCG_STOP: return "STOP";
    case QXRCG_UNREGISTER: return "UNREGISTER";
    case QXRCG_FLUSH_QUEUE: return "FLUSH_QUEUE";
    case QXRCG_CONNECT_AUDIO: return "CONNECT_AUDIO";
    case QXRCG_ADD_WORD: return "ADD_WORD";
    case QXRCG_ABORT: return "ABORT";
    case QXRCG_ADD_GRAMMAR: return "ADD_GRAMMAR";
    case QXRCG_REMOVE_GRAMMAR: return "REMOVE_GRAMMAR";
    case QXRCG_ACTIVATE_GRAMMAR: return "ACTIVATE_GRAMMAR";
    case QXRCG_GRAMMAR_NAMES: return "GRAMMAR_NAMES";
    case QXRCG_GRAMMAR_COMMANDS: return "GRAMMAR_COMMANDS";
    case QXRCG_IS_GRAMMAR_ACTIVE: return "IS_GRAMMAR_ACTIVE";
    case QXRCG_PREVIEWS: return "PREVIEWS";
    case QXRCG_UPDATE_INTERVAL: return "UPDATE_INTERVAL";
    case QXRCG_STOP_AT_ONCE: return "STOP_AT_ONCE";
    case QXRCG_FIFO_NOTICES: return "FIFO_NOTICES";
    case QXRCG_THREAD_PRIORITY: return "THREAD_PRIORITY";
    default: return "?";
  }
}

// The name of a message from a server: a notice or an error reply. Ids 10-13, 15 and 16, which the
// dictation server also sends as error replies to those requests, are named as notices.
inline constexpr const char* QxRecognizerNoticeName(unsigned long id) {
  switch (id) {
    case QXRCG_PREPARED: return "PREPARED";
    case QXRCG_RELEASED: return "RELEASED";
    case QXRCG_STARTED: return "STARTED";
    case QXRCG_START_AFTER_WORD: return "START_AFTER_WORD_ERROR";
    case QXRCG_STOPPED: return "STOPPED";
    case QXRCG_UNREGISTERED: return "UNREGISTERED";
    case QXRCG_QUEUE_FLUSHED: return "QUEUE_FLUSHED";
    case QXRCG_AUDIO_CONNECTED: return "AUDIO_CONNECTED";
    case QXRCG_WORD_ADDED: return "WORD_ADDED";
    case QXRCG_IDLE: return "IDLE";
    case QXRCG_BUSY: return "BUSY";
    case QXRCG_PROGRESS: return "PROGRESS";
    case QXRCG_FIFO_LENGTH: return "FIFO_LENGTH";
    case QXRCG_PREVIEW: return "PREVIEW";
    case QXRCG_RESULT: return "RESULT";
    case QXRCG_FIFO_OVERFLOW: return "FIFO_OVERFLOW";
    case QXRCG_SOURCE_STOPPED: return "SOURCE_STOPPED";
    case QXRCG_COMMAND_RECOGNISED: return "COMMAND_RECOGNISED";
    case QXRCG_NO_COMMAND: return "NO_COMMAND";
    case QXRCG_PREVIEWS_SET: return "PREVIEWS_SET";
    case QXRCG_UPDATE_INTERVAL_SET: return "UPDATE_INTERVAL_SET";
    case QXRCG_FIFO_NOTICES_SET: return "FIFO_NOTICES_SET";
    case QXRCG_GRAMMAR_ADDED: return "GRAMMAR_ADDED";
    case QXRCG_GRAMMAR_REMOVED: return "GRAMMAR_REMOVED";
    case QXRCG_GRAMMAR_ACTIVATION_SET: return "GRAMMAR_ACTIVATION_SET";
    case QXRCG_GRAMMAR_NAMES_LIST: return "GRAMMAR_NAMES_LIST";
    case QXRCG_GRAMMAR_COMMANDS_LIST: return "GRAMMAR_COMMANDS_LIST";
    case QXRCG_GRAMMAR_ACTIVE_VALUE: return "GRAMMAR_ACTIVE_VALUE";
    case QXRCG_THREAD_PRIORITY_SET: return "THREAD_PRIORITY_SET";
    case QXRCG_PREPARE_ERROR: return "PREPARE_ERROR";
    case QXRCG_RELEASE_ERROR: return "RELEASE_ERROR";
    case QXRCG_START_ERROR: return "START_ERROR";
    case QXRCG_STOP_ERROR: return "STOP_ERROR";
    case QXRCG_UNREGISTER_ERROR: return "UNREGISTER_ERROR";
    case QXRCG_FLUSH_QUEUE_ERROR: return "FLUSH_QUEUE_ERROR";
    case QXRCG_CONNECT_AUDIO_ERROR: return "CONNECT_AUDIO_ERROR";
    case QXRCG_ADD_WORD_ERROR: return "ADD_WORD_ERROR";
    case QXRCG_ABORT_ERROR: return "ABORT_ERROR";
    case QXRCG_UPDATE_INTERVAL_ERROR: return "UPDATE_INTERVAL_ERROR";
    case QXRCG_STOP_AT_ONCE_ERROR: return "STOP_AT_ONCE_ERROR";
    case QXRCG_FIFO_NOTICES_ERROR: return "FIFO_NOTICES_ERROR";
    case QXRCG_THREAD_PRIORITY_ERROR: return "THREAD_PRIORITY_ERROR";
    case QXRCG_ADD_GRAMMAR_ERROR: return "ADD_GRAMMAR_ERROR";
    case QXRCG_REMOVE_GRAMMAR_ERROR: return "REMOVE_GRAMMAR_ERROR";
    case QXRCG_ACTIVATE_GRAMMAR_ERROR: return "ACTIVATE_GRAMMAR_ERROR";
    case QXRCG_GRAMMAR_NAMES_ERROR: return "GRAMMAR_NAMES_ERROR";
    case QXRCG_GRAMMAR_COMMANDS_ERROR: return "GRAMMAR_COMMANDS_ERROR";
    case QXRCG_IS_GRAMMAR_ACTIVE_ERROR: return "IS_GRAMMAR_ACTIVE_ERROR";
    default: return "?";
  }
}

// The name of an error code; "?" for a code the servers do not send.
inline constexpr const char* QxRecognizerErrorName(unsigned long code) {
  switch (code) {
    case QXRCG_OK: return "OK";
    case QXRCG_ERR_AUDIO_CONNECTION: return "ERR_AUDIO_CONNECTION";
    case QXRCG_ERR_NO_SOUND_FILE: return "ERR_NO_SOUND_FILE";
    case QXRCG_ERR_COMMAND_FAILURE: return "ERR_COMMAND_FAILURE";
    case QXRCG_ERR_NO_MANAGER: return "ERR_NO_MANAGER";
    case QXRCG_ERR_START_FAILED: return "ERR_START_FAILED";
    case QXRCG_ERR_NOT_ALLOWED: return "ERR_NOT_ALLOWED";
    case QXRCG_ERR_NOTHING_TO_STOP: return "ERR_NOTHING_TO_STOP";
    case QXRCG_ERR_OTHER_RUNNING: return "ERR_OTHER_RUNNING";
    case QXRCG_ERR_ADD_WORD: return "ERR_ADD_WORD";
    case QXRCG_ERR_UNREGISTER: return "ERR_UNREGISTER";
    case QXRCG_PHONEME_INVENTORY: return "PHONEME_INVENTORY";
    case QXRCG_SYMBOL_INVENTORY: return "SYMBOL_INVENTORY";
    case QXRCG_PARAMETERS: return "PARAMETERS";
    case QXRCG_REFERENCES: return "REFERENCES";
    case QXRCG_LEXICON: return "LEXICON";
    case QXRCG_SHORT_TERM_LEXICON: return "SHORT_TERM_LEXICON";
    case QXRCG_INITIAL_MODEL: return "INITIAL_MODEL";
    case QXRCG_USER_MODEL: return "USER_MODEL";
    case QXRCG_TREE: return "TREE";
    case QXRCG_TEXT_FORMAT_DATA: return "TEXT_FORMAT_DATA";
    case QXRCG_ERR_COMMAND_LEXICON: return "ERR_COMMAND_LEXICON";
    case QXRCG_ERR_KNOWN_WORD_UNUSABLE: return "ERR_KNOWN_WORD_UNUSABLE";
    case QXRCG_ERR_NO_TRANSCRIPTION: return "ERR_NO_TRANSCRIPTION";
    case QXRCG_ERR_GRAMMAR_WORD_MISSING: return "ERR_GRAMMAR_WORD_MISSING";
    case QXRCG_ERR_GRAMMAR_WORD_NOT_ADDED: return "ERR_GRAMMAR_WORD_NOT_ADDED";
    case QXRCG_ERR_TREE_REMOVE: return "ERR_TREE_REMOVE";
    case QXRCG_ERR_NO_GRAMMAR: return "ERR_NO_GRAMMAR";
    case QXRCG_ERR_ACTIVATION: return "ERR_ACTIVATION";
    case QXRCG_ERR_ACTIVE_QUERY: return "ERR_ACTIVE_QUERY";
    case QXRCG_ERR_COMMANDS_QUERY: return "ERR_COMMANDS_QUERY";
    default: return "?";
  }
}

#endif  // PROTOCOLS_RECOGNIZER_PROTOCOL_H
