/*
 * Launches the configured executable, opens a blocking sender to it and sends the visibility
 * first, then the check interval; destruction sends the stop message before closing the channel.
 * m_sender stays null until the connection is open, and Send does nothing while it is null.
 */
#include "audio/program/codec_warder.h"

#include <string>

#include "audio/server/audio_registry.h"
#include "audio/server/audio_sender.h"
#include "audio/server/audio_server_impl.h"

CQxString CQxCodecWarder::ProgramPath(const CQxString& executable) {
  return QxGetProgramFolder() + CQxFileName(executable).GetFullName();
}

CQxCodecWarder::CQxCodecWarder() {
  CQxAudioRegistry& settings = TheAudioRegistry();
  const CQxString executable = settings.GetCodecWarderExecutable();
  // The started program receives this process's id in decimal as its argument.
  const CQxString id(std::to_string(QxGetCurrentProcessId()).c_str());
  const unsigned long process = QxStartApplicationSync(ProgramPath(executable), 10000, id);
  if (!process) throw CQxSeriousException(kQxAudioUnknownFailure, "CQxCodecWarder", "CQxCodecWarder", executable, "");
  auto sender = std::make_unique<CQxBlockingSender>(kQxCodecWarderChannel, 20000);
  const QXCOMMRETVAL opened = sender->OpenConnection(10000);
  // The destructor does not run when a constructor throws, so the process just started must be
  // ended here.
  if (opened == QXCOMM_FAILED || opened == QXCOMM_CLOSED) {
    QxTerminateProcess(process);
    throw CQxSeriousException(kQxSenderRefused, "CQxCodecWarder", "CQxCodecWarder", kQxCodecWarderChannel, "");
  }
  m_sender = std::move(sender);
  CQxMessage message(4000);
  message.SetFunctionID(settings.GetCodecWarderVisible() ? QXCODECWARDER_VISIBLE : QXCODECWARDER_HIDDEN);
  Send(message);
  // The message object is reused: the visibility message carries no data, the interval follows its
  // id.
  message.SetFunctionID(QXCODECWARDER_INTERVAL);
  message << static_cast<unsigned long>(settings.GetCodecWarderCheckInterval());
  Send(message);
}

CQxCodecWarder::~CQxCodecWarder() {
  if (!m_sender) return;
  CQxMessage message(4000);
  message.SetFunctionID(QXCODECWARDER_STOP);
  Send(message);
  m_sender->CloseConnection();
  m_sender.reset();
}

void CQxCodecWarder::Send(const CQxMessage& message) {
  if (m_sender) m_sender->Send(message, 10000);
}
