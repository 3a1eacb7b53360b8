#include "audio/server/play_server.h"

#include <iterator>

#include "audio/server/audio_manager.h"
#include "audio/server/audio_registry.h"

namespace {

using M = CQxAudioManager;
constexpr QxAudioCommand kCommands[] = {
    {1, &M::OpenPlayer, -1, false},              {2, &M::DoClose, -1, false},
    {3, &M::DoStart, -1, false},                 {4, &M::DoStop, -1, false},
    {5, nullptr, 10, false},                     {6, nullptr, 4, true},
    {7, nullptr, 4, false},                      {8, nullptr, 7, true},
    {9, nullptr, 7, false},                      {10, &M::DoSetInputDevice, -1, false},
    {11, &M::DoGetInputDevice, -1, false},       {12, nullptr, 3, false},
    {13, &M::DoGetLastError, -1, false},         {14, nullptr, 1, true},
    {15, nullptr, 1, false},                     {16, nullptr, 0, true},
    {17, nullptr, 0, false},                     {18, &M::DoSetSoundfileSections, -1, false},
    {19, &M::DoAddSoundfileSections, -1, false}, {20, nullptr, 11, true},
    {21, nullptr, 11, false},                    {22, nullptr, 13, true},
    {23, nullptr, 13, false},                    {24, nullptr, 14, true},
    {25, nullptr, 14, false},                    {26, &M::DoFastRewind, -1, false},
    {27, &M::DoFastForward, -1, false},          {28, nullptr, 15, true},
    {29, nullptr, 15, false},                    {31, &M::DoIsFileFormatSupported, -1, false},
};

}  // namespace

CQxPlayServerImpl::CQxPlayServerImpl(const CQxString& name, unsigned long window) : CQxAudioServerImpl(name, 0) {
  CQxServerHiddenWindow* hidden = GetPlayerHiddenWindow(this);
  SetTargetWindow(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hidden->GetHandle())));
  m_handle_exceptions = TheAudioRegistry().GetPlayerHandleException();
  if (window) RegisterServer();
}

CQxPlayServerImpl::~CQxPlayServerImpl() { GetPlayerHiddenWindow(this)->Destroy(); }

void CQxPlayServerImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  Dispatch(sender, message, kCommands, std::size(kCommands), QXTOPLAYER_SHUTDOWN);
}

unsigned long CQxPlayServerImpl::Send(const CQxTelvanAddress& address, const CQxMessage& message) {
  OnResponse(address, message);
  return CQxAudioServerImpl::Send(address, message);
}

void CQxPlayServerImpl::OnShutdown(const CQxTelvanAddress& requester) {
  GetAudioManager()->CloseAllPlayers();
  ShutDownServer(requester, QXFROMPLAYER_SHUTDOWN);
}

void CQxPlayServerImpl::OnCommandNotSupported(const CQxTelvanAddress& address, CQxMessage& message) {
  OnError(&address, 0, kQxAudioNotSupported, message.GetFunctionID());
}

void CQxPlayServerImpl::OnError(const CQxTelvanAddress* address, unsigned long id, long code,
                                unsigned long function_id) {
  SendError(address, id, code, function_id, kQxPlayerErrorIds);
}

void CQxPlayServerImpl::OnLevel(const CQxTelvanAddress* c, unsigned long id, unsigned long v) {
  Notice(c, QXFROMPLAYER_LEVEL, id, v);
  CQxMessage copy(4000);
  copy.SetFunctionID(QXFROMPLAYER_LEVEL);
  copy << id << v;
  if (!IsBrokerDown()) SendToObjectsOfAllMsgList(copy);
}
