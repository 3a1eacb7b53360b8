// GoogleTest prints the protocols' ids by name: a failed assertion on an id shows
// "QXFROMRECORDER_STOPPED (5)" rather than 5. An id read from a message is a number and prints as one;
// compare it as its enum (QXRECORDER_NOTICE(reply.GetFunctionID())) to see its name too.
#ifndef PROTOCOLS_TESTING_PROTOCOL_PRINTERS_H
#define PROTOCOLS_TESTING_PROTOCOL_PRINTERS_H

#include <ostream>

#include "protocols/acoustic_adaptation_protocol.h"
#include "protocols/alternatives_protocol.h"
#include "protocols/audio_stream_protocol.h"
#include "protocols/broker_protocol.h"
#include "protocols/control_protocol.h"
#include "protocols/long_term_adaptation_protocol.h"
#include "protocols/performance_analyser_protocol.h"
#include "protocols/persistent_data_protocol.h"
#include "protocols/phonetic_transcription_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "protocols/short_term_adaptation_protocol.h"

// "<name> (<id>)", or the bare id when the name function knows none.
inline void QxPrintIdNamed(const char* name, unsigned long id, std::ostream* out) {
  if (name) *out << name << " (";
  *out << id;
  if (name) *out << ")";
}

// The adaptation servers share one family of ids: no two of their requests, and no two of their
// replies, share an id, so each prints by the family's name.
inline const char* QxAdaptationFamilyRequestName(unsigned long id) {
  const char* name = QxLongTermAdaptationRequestName(id);
  return name ? name : QxShortTermAdaptationRequestName(id);
}
inline const char* QxAdaptationFamilyReplyName(unsigned long id) {
  const char* name = QxLongTermAdaptationReplyName(id);
  return name ? name : QxShortTermAdaptationReplyName(id);
}

#define QX_PRINT_BY_NAME(Enum, name_function) \
  inline void PrintTo(Enum id, std::ostream* out) { QxPrintIdNamed(name_function(id), id, out); }
QX_PRINT_BY_NAME(QXACAD_REQUEST, QxAcAdRequestName)
QX_PRINT_BY_NAME(QXACAD_REPLY, QxAcAdReplyName)
QX_PRINT_BY_NAME(QxAdaptationRequest, QxAdaptationFamilyRequestName)
QX_PRINT_BY_NAME(QxAdaptationReply, QxAdaptationFamilyReplyName)
QX_PRINT_BY_NAME(QxAlternativesRequest, QxAlternativesRequestName)
QX_PRINT_BY_NAME(QxAlternativesReply, QxAlternativesReplyName)
QX_PRINT_BY_NAME(QXAUDIO_STREAM_MESSAGE, QxAudioStreamMessageName)
QX_PRINT_BY_NAME(QXBROKERLINK_MESSAGE, QxBrokerLinkMessageName)
QX_PRINT_BY_NAME(QXTOCTRL_COMMAND, QxControlRequestName)
QX_PRINT_BY_NAME(QXFROMCTRL_COMMAND, QxControlMessageName)
QX_PRINT_BY_NAME(QxLongTermAdaptationRequest, QxAdaptationFamilyRequestName)
QX_PRINT_BY_NAME(QxLongTermAdaptationReply, QxAdaptationFamilyReplyName)
QX_PRINT_BY_NAME(QxAnalyserRequest, QxAnalyserRequestName)
QX_PRINT_BY_NAME(QxAnalyserReply, QxAnalyserReplyName)
QX_PRINT_BY_NAME(QxPersistentDataRequest, QxPersistentDataRequestName)
QX_PRINT_BY_NAME(QxPersistentDataReply, QxPersistentDataReplyName)
QX_PRINT_BY_NAME(QxTranscriptionRequest, QxTranscriptionMessageName)
QX_PRINT_BY_NAME(QXTOPLAYER_COMMAND, QxPlayerRequestName)
QX_PRINT_BY_NAME(QXPLAYER_NOTICE, QxPlayerMessageName)
QX_PRINT_BY_NAME(QXRCG_REQUEST, QxRecognizerRequestName)
QX_PRINT_BY_NAME(QXRCG_NOTICE, QxRecognizerNoticeName)
QX_PRINT_BY_NAME(QXRCG_ERROR_REPLY, QxRecognizerNoticeName)
QX_PRINT_BY_NAME(QXRCG_ERROR, QxRecognizerErrorName)
QX_PRINT_BY_NAME(QXTORECORDER_COMMAND, QxRecorderRequestName)
QX_PRINT_BY_NAME(QXRECORDER_NOTICE, QxRecorderMessageName)
QX_PRINT_BY_NAME(QxShortTermAdaptationRequest, QxAdaptationFamilyRequestName)
QX_PRINT_BY_NAME(QxShortTermAdaptationReply, QxAdaptationFamilyReplyName)
#undef QX_PRINT_BY_NAME

#endif  // PROTOCOLS_TESTING_PROTOCOL_PRINTERS_H
