/*
 * Serves the player's clients: OnReceived gives each request to the base's Dispatch with a table
 * that leads from its function id to a manager operation or a parameter. Replies pass through
 * Send, which shows them to the trace hook before the base sends them. The server needs its hidden
 * window before it registers, and it closes the players before it unregisters.
 */
#include "audio/server/play_server.h"

#include <iterator>

#include "audio/server/audio_manager.h"
#include "audio/server/audio_registry.h"

namespace {

using M = CQxAudioManager;
using P = QXAUDIO_PARAMETER;
constexpr P kPlayNone = QXAUDIO_PARAM_NONE;
// A row without an operation reads its parameter, or sets it when the last field is true:
// QXTOPLAYER_SET_VOLUME and QXTOPLAYER_GET_VOLUME both name QXAUDIO_PARAM_VOLUME and differ only
// in that flag. QXTOPLAYER_SHUTDOWN has no row, because OnReceived passes its id to Dispatch
// separately.
constexpr QxAudioCommand kPlayCommands[] = {
    {QXTOPLAYER_OPEN, &M::OpenPlayer, kPlayNone, false},
    {QXTOPLAYER_CLOSE, &M::DoClose, kPlayNone, false},
    {QXTOPLAYER_START, &M::DoStart, kPlayNone, false},
    {QXTOPLAYER_STOP, &M::DoStop, kPlayNone, false},
    {QXTOPLAYER_GET_STATE, nullptr, QXAUDIO_PARAM_STATE, false},
    {QXTOPLAYER_SET_POSITION, nullptr, QXAUDIO_PARAM_POSITION, true},
    {QXTOPLAYER_GET_POSITION, nullptr, QXAUDIO_PARAM_POSITION, false},
    {QXTOPLAYER_SET_VOLUME, nullptr, QXAUDIO_PARAM_VOLUME, true},
    {QXTOPLAYER_GET_VOLUME, nullptr, QXAUDIO_PARAM_VOLUME, false},
    {QXTOPLAYER_SET_INPUT, &M::DoSetInputDevice, kPlayNone, false},
    {QXTOPLAYER_GET_INPUT, &M::DoGetInputDevice, kPlayNone, false},
    {QXTOPLAYER_GET_LENGTH, nullptr, QXAUDIO_PARAM_LENGTH, false},
    {QXTOPLAYER_GET_LAST_ERROR, &M::DoGetLastError, kPlayNone, false},
    {QXTOPLAYER_SET_POSITION_INTERVAL, nullptr, QXAUDIO_PARAM_POSITION_INTERVAL, true},
    {QXTOPLAYER_GET_POSITION_INTERVAL, nullptr, QXAUDIO_PARAM_POSITION_INTERVAL, false},
    {QXTOPLAYER_SET_LEVEL_INTERVAL, nullptr, QXAUDIO_PARAM_LEVEL_INTERVAL, true},
    {QXTOPLAYER_GET_LEVEL_INTERVAL, nullptr, QXAUDIO_PARAM_LEVEL_INTERVAL, false},
    {QXTOPLAYER_SET_SECTIONS, &M::DoSetSoundfileSections, kPlayNone, false},
    {QXTOPLAYER_ADD_SECTIONS, &M::DoAddSoundfileSections, kPlayNone, false},
    {QXTOPLAYER_SET_SPEED, nullptr, QXAUDIO_PARAM_PLAYBACK_SPEED, true},
    {QXTOPLAYER_GET_SPEED, nullptr, QXAUDIO_PARAM_PLAYBACK_SPEED, false},
    {QXTOPLAYER_SET_WIND_FACTOR, nullptr, QXAUDIO_PARAM_WIND_FACTOR, true},
    {QXTOPLAYER_GET_WIND_FACTOR, nullptr, QXAUDIO_PARAM_WIND_FACTOR, false},
    {QXTOPLAYER_SET_MONKEY_CHATTER, nullptr, QXAUDIO_PARAM_MONKEY_CHATTER, true},
    {QXTOPLAYER_GET_MONKEY_CHATTER, nullptr, QXAUDIO_PARAM_MONKEY_CHATTER, false},
    {QXTOPLAYER_FAST_REWIND, &M::DoFastRewind, kPlayNone, false},
    {QXTOPLAYER_FAST_FORWARD, &M::DoFastForward, kPlayNone, false},
    {QXTOPLAYER_SET_TONE, nullptr, QXAUDIO_PARAM_PLAYBACK_TONE, true},
    {QXTOPLAYER_GET_TONE, nullptr, QXAUDIO_PARAM_PLAYBACK_TONE, false},
    {QXTOPLAYER_IS_FILE_FORMAT_SUPPORTED, &M::DoIsFileFormatSupported, kPlayNone, false},
};

}  // namespace

// The base gets window 0 so that it does not register yet: the target window is still unset. The
// window argument is only a yes or no to registering at the end, and its value is not used as a
// handle.
CQxPlayServerImpl::CQxPlayServerImpl(const CQxString& name, unsigned long window)
    : CQxAudioServerImpl(name, 0, kQxPlayerNoticeIds, kQxPlayerErrorIds) {
  CQxServerHiddenWindow* hidden = GetPlayerHiddenWindow(this);
  SetTargetWindow(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hidden->GetHandle())));
  m_handle_exceptions = TheAudioRegistry().GetPlayerHandleException();
  if (window) RegisterServer();
}

CQxPlayServerImpl::~CQxPlayServerImpl() { GetPlayerHiddenWindow(this)->Destroy(); }

void CQxPlayServerImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  Dispatch(sender, message, kPlayCommands, std::size(kPlayCommands), QXTOPLAYER_OPEN, QXTOPLAYER_SHUTDOWN);
}

// The hook comes first, so it sees a reply even when the broker is down and the base sends
// nothing.
unsigned long CQxPlayServerImpl::Send(const CQxTelvanAddress& address, const CQxMessage& message) {
  OnResponse(address, message);
  return CQxAudioServerImpl::Send(address, message);
}

void CQxPlayServerImpl::OnShutdown(const CQxTelvanAddress& requester) {
  GetAudioManager()->CloseAllPlayers();
  ShutDownServer(requester, QXFROMPLAYER_SHUTDOWN);
}

// Answers the sender with an error and hands on the function id of the refused request.
void CQxPlayServerImpl::OnCommandNotSupported(const CQxTelvanAddress& address, CQxMessage& message) {
  Replies().OnError(&address, 0, kQxAudioNotSupported, message.GetFunctionID());
}

