// CQxMvTracer: a scoped trace. Opening a scope logs its name; Log writes one line in a category. Lines
// go to "<Data Root>LOG\dictalink.log" when their category bit is in the mask set by Initialization
// (0 at start: nothing is written). The format is checked like printf's; texts from elsewhere (window
// texts, spoken words) go in as arguments ("%s"), never as the format.
#ifndef CLIENTS_DICTALINK_MV_TRACER_H
#define CLIENTS_DICTALINK_MV_TRACER_H

#include "platform/basalk.h"

class CQxMvTracer {
 public:
  explicit CQxMvTracer(const char* scope);
  CQxMvTracer(const CQxMvTracer&) = delete;
  CQxMvTracer& operator=(const CQxMvTracer&) = delete;

  void Log(unsigned long category, const char* format, ...) __attribute__((format(printf, 3, 4)));

  static void Initialization(unsigned long category_mask);
  // The file the lines go to.
  static CQxString GetLogFile();

  // Categories of the library's own lines.
  static constexpr unsigned long kScopes = 0x1;
  static constexpr unsigned long kErrors = 0x2;
  // The command recognizer's answers to grammar requests (the front-end's "Grammars" switch).
  static constexpr unsigned long kGrammars = 0x20;
  // The text each result writes into the target (the "Dictation" switch).
  static constexpr unsigned long kDictation = 0x8;
  // The recorder's and the command recognizer's notices while commands are listened to (the "Commands"
  // switch).
  static constexpr unsigned long kListening = 0x10;

 private:
  const char* m_scope;
};

#endif  // CLIENTS_DICTALINK_MV_TRACER_H
