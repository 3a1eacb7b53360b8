#include "audio/server/record_server.h"

#include <iterator>

#include "audio/server/audio_manager.h"
#include "audio/server/audio_registry.h"

namespace {

using M = CQxAudioManager;
constexpr QxAudioCommand kCommands[] = {
    {1, &M::OpenRecorder, -1, false},          {2, &M::DoClose, -1, false},
    {3, &M::DoStart, -1, false},               {4, &M::DoStop, -1, false},
    {5, &M::DoPause, -1, false},               {6, nullptr, 10, false},
    {7, nullptr, 3, false},                    {8, nullptr, 8, true},
    {9, nullptr, 8, false},                    {10, nullptr, 6, true},
    {11, nullptr, 6, false},                   {12, nullptr, 5, true},
    {13, nullptr, 5, false},                   {14, &M::DoSetInputDevice, -1, false},
    {15, &M::DoGetInputDevice, -1, false},     {16, &M::DoAddOutputDevice, -1, false},
    {17, &M::DoRemoveOutputDevice, -1, false}, {18, &M::DoRemoveAllOutputDevices, -1, false},
    {19, &M::DoGetOutputDevices, -1, false},   {20, nullptr, 9, true},
    {21, &M::DoGetLastError, -1, false},       {22, nullptr, 2, true},
    {23, nullptr, 2, false},                   {24, nullptr, 0, true},
    {25, nullptr, 0, false},                   {26, nullptr, 4, true},
    {27, nullptr, 4, false},                   {29, &M::DoGetDataFormat, -1, false},
    {30, nullptr, 12, true},                   {31, nullptr, 12, false},
    {32, &M::DoDeleteFromFile, -1, false},     {33, &M::DoIsFileFormatSupported, -1, false},
};

}  // namespace

CQxRecordServerImpl::CQxRecordServerImpl(const CQxString& name, unsigned long window)
    : CQxAudioServerImpl(name, 0) {
  CQxServerHiddenWindow* hidden = GetRecorderHiddenWindow(this);
  SetTargetWindow(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hidden->GetHandle())));
  m_handle_exceptions = TheAudioRegistry().GetRecorderHandleException();
  if (window) RegisterServer();
}

CQxRecordServerImpl::~CQxRecordServerImpl() { GetRecorderHiddenWindow(this)->Destroy(); }

void CQxRecordServerImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  Dispatch(sender, message, kCommands, std::size(kCommands), QXTORECORDER_SHUTDOWN);
}

unsigned long CQxRecordServerImpl::Send(const CQxTelvanAddress& address, const CQxMessage& message) {
  OnResponse(address, message);
  return CQxAudioServerImpl::Send(address, message);
}

void CQxRecordServerImpl::OnShutdown(const CQxTelvanAddress& requester) {
  GetAudioManager()->CloseAllRecorders();
  ShutDownServer(requester, QXFROMRECORDER_SHUTDOWN);
}

void CQxRecordServerImpl::OnCommandNotSupported(const CQxTelvanAddress& address, CQxMessage& message) {
  OnError(&address, 0, kQxAudioNotSupported, message.GetFunctionID());
}

void CQxRecordServerImpl::OnError(const CQxTelvanAddress* address, unsigned long id, long code,
                                  unsigned long function_id) {
  SendError(address, id, code, function_id, kQxRecorderErrorIds);
}

void CQxRecordServerImpl::OnLevel(const CQxTelvanAddress* c, unsigned long id, unsigned long v) {
  Notice(c, QXFROMRECORDER_LEVEL, id, v);
  CQxMessage copy(4000);
  copy.SetFunctionID(QXFROMRECORDER_LEVEL);
  copy << id << v;
  if (!IsBrokerDown()) SendToObjectsOfAllMsgList(copy);
}

CQxDirectSender* CQxRecordServerImpl::GetDirectSender() { return &QxRecorderDirectSender(); }
void CQxRecordServerImpl::SetDirectSender(CQxDirectSender* sender) {
  if (sender) QxRecorderDirectSender().Move(*sender);
}
CQxDirectSender* CQxRecordServerImpl::GetExternalSender() { return QxRecorderExternalSender(); }
void CQxRecordServerImpl::SetExternalSender(CQxDirectSender* sender) { QxRecorderExternalSender() = sender; }
