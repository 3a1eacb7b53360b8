/*
 * Serves the recorder's clients by handing their requests, with the recorder's command table, to
 * the base's Dispatch, and traces each addressed reply before it is sent. Construction sets the
 * target window, then reads the exception setting and registers last; shutdown closes the
 * recorders before the server unregisters. The static functions at the end reach the direct and
 * external senders, which belong to no single server object.
 */
#include "audio/server/record_server.h"

#include <iterator>

#include "audio/server/audio_manager.h"
#include "audio/server/audio_registry.h"

namespace {

using M = CQxAudioManager;
using P = QXAUDIO_PARAMETER;
constexpr P kNone = QXAUDIO_PARAM_NONE;
// Start, stop, close and the input commands use the same manager operations as the player's table,
// while pause and the output commands appear only here. Truncating is written as setting a
// parameter and has no reading row; state and length can only be read. A new command needs just a
// row, since OnReceived takes the count from the array.
constexpr QxAudioCommand kCommands[] = {
    {QXTORECORDER_OPEN, &M::OpenRecorder, kNone, false},
    {QXTORECORDER_CLOSE, &M::DoClose, kNone, false},
    {QXTORECORDER_START, &M::DoStart, kNone, false},
    {QXTORECORDER_STOP, &M::DoStop, kNone, false},
    {QXTORECORDER_PAUSE, &M::DoPause, kNone, false},
    {QXTORECORDER_GET_STATE, nullptr, QXAUDIO_PARAM_STATE, false},
    {QXTORECORDER_GET_LENGTH, nullptr, QXAUDIO_PARAM_LENGTH, false},
    {QXTORECORDER_SET_VOR_LEVEL, nullptr, QXAUDIO_PARAM_VOR_LEVEL, true},
    {QXTORECORDER_GET_VOR_LEVEL, nullptr, QXAUDIO_PARAM_VOR_LEVEL, false},
    {QXTORECORDER_SET_VOR_TIMEOUT, nullptr, QXAUDIO_PARAM_VOR_TIMEOUT, true},
    {QXTORECORDER_GET_VOR_TIMEOUT, nullptr, QXAUDIO_PARAM_VOR_TIMEOUT, false},
    {QXTORECORDER_SET_EOS_TIMEOUT, nullptr, QXAUDIO_PARAM_EOS_TIMEOUT, true},
    {QXTORECORDER_GET_EOS_TIMEOUT, nullptr, QXAUDIO_PARAM_EOS_TIMEOUT, false},
    {QXTORECORDER_SET_INPUT, &M::DoSetInputDevice, kNone, false},
    {QXTORECORDER_GET_INPUT, &M::DoGetInputDevice, kNone, false},
    {QXTORECORDER_ADD_OUTPUT, &M::DoAddOutputDevice, kNone, false},
    {QXTORECORDER_REMOVE_OUTPUT, &M::DoRemoveOutputDevice, kNone, false},
    {QXTORECORDER_REMOVE_ALL_OUTPUTS, &M::DoRemoveAllOutputDevices, kNone, false},
    {QXTORECORDER_GET_OUTPUTS, &M::DoGetOutputDevices, kNone, false},
    {QXTORECORDER_TRUNCATE, nullptr, QXAUDIO_PARAM_TRUNCATE, true},
    {QXTORECORDER_GET_LAST_ERROR, &M::DoGetLastError, kNone, false},
    {QXTORECORDER_SET_LENGTH_INTERVAL, nullptr, QXAUDIO_PARAM_LENGTH_INTERVAL, true},
    {QXTORECORDER_GET_LENGTH_INTERVAL, nullptr, QXAUDIO_PARAM_LENGTH_INTERVAL, false},
    {QXTORECORDER_SET_LEVEL_INTERVAL, nullptr, QXAUDIO_PARAM_LEVEL_INTERVAL, true},
    {QXTORECORDER_GET_LEVEL_INTERVAL, nullptr, QXAUDIO_PARAM_LEVEL_INTERVAL, false},
    {QXTORECORDER_SET_POSITION, nullptr, QXAUDIO_PARAM_POSITION, true},
    {QXTORECORDER_GET_POSITION, nullptr, QXAUDIO_PARAM_POSITION, false},
    {QXTORECORDER_GET_DATA_FORMAT, &M::DoGetDataFormat, kNone, false},
    {QXTORECORDER_SET_WRITE_MODE, nullptr, QXAUDIO_PARAM_WRITE_MODE, true},
    {QXTORECORDER_GET_WRITE_MODE, nullptr, QXAUDIO_PARAM_WRITE_MODE, false},
    {QXTORECORDER_DELETE_FROM_FILE, &M::DoDeleteFromFile, kNone, false},
    {QXTORECORDER_IS_FILE_FORMAT_SUPPORTED, &M::DoIsFileFormatSupported, kNone, false},
};

}  // namespace

CQxRecordServerImpl::CQxRecordServerImpl(const CQxString& name, unsigned long window)
    : CQxAudioServerImpl(name, 0, kQxRecorderNoticeIds, kQxRecorderErrorIds) {
  CQxServerHiddenWindow* hidden = GetRecorderHiddenWindow(this);
  // Window handles have only 32 significant bits even in 64-bit Windows, so the narrowing cast
  // loses nothing. This must precede RegisterServer, which would otherwise run without a target
  // window.
  SetTargetWindow(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hidden->GetHandle())));
  m_handle_exceptions = TheAudioRegistry().GetRecorderHandleException();
  if (window) RegisterServer();
}

// Runs before the base destructor, so the window is gone by the time the base closes the remaining
// devices.
CQxRecordServerImpl::~CQxRecordServerImpl() { GetRecorderHiddenWindow(this)->Destroy(); }

void CQxRecordServerImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  Dispatch(sender, message, kCommands, std::size(kCommands), QXTORECORDER_OPEN, QXTORECORDER_SHUTDOWN);
}

unsigned long CQxRecordServerImpl::Send(const CQxTelvanAddress& address, const CQxMessage& message) {
  OnResponse(address, message);
  return CQxAudioServerImpl::Send(address, message);
}

// The recorders are closed through the manager that the process's servers share, and this comes
// first because ShutDownServer ends with unregistering.
void CQxRecordServerImpl::OnShutdown(const CQxTelvanAddress& requester) {
  GetAudioManager()->CloseAllRecorders();
  ShutDownServer(requester, QXFROMRECORDER_SHUTDOWN);
}

void CQxRecordServerImpl::OnCommandNotSupported(const CQxTelvanAddress& address, CQxMessage& message) {
  Replies().OnError(&address, 0, kQxAudioNotSupported, message.GetFunctionID());
}

CQxDirectSender* CQxRecordServerImpl::GetDirectSender() { return &QxRecorderDirectSender(); }
// A null sender is ignored and leaves the present connection in place. Otherwise the connection
// moves into the recorder's own sender object, so the address that GetDirectSender returns stays
// the same.
void CQxRecordServerImpl::SetDirectSender(CQxDirectSender* sender) {
  if (sender) QxRecorderDirectSender().Move(*sender);
}
CQxDirectSender* CQxRecordServerImpl::GetExternalSender() { return QxRecorderExternalSender(); }
// Keeps the pointer itself, so the sender must outlive its use here. Unlike in SetDirectSender,
// null is stored and removes the earlier sender.
void CQxRecordServerImpl::SetExternalSender(CQxDirectSender* sender) { QxRecorderExternalSender() = sender; }
