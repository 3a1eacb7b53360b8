/*
 * Turns the control server's button codes into handler calls. The overridden event methods each
 * pass their code to one shared lookup with the table for that event, and the matching row names
 * the handler to call. Pressed and released codes have separate tables, as do microphone and foot
 * switch, so one code can lead to different handlers depending on the event.
 */
#include "clients/clientel/button_control.h"

#include "protocols/control_protocol.h"

namespace {

using Handler = void (CQxButtonControl::*)();
struct Meaning {
  unsigned long code;
  Handler handler;
};
using B = CQxButtonControl;

constexpr Meaning kPressed[] = {
    {QXCTRL_BUTTON_RECORD, &B::OnStateRecord},   {QXCTRL_BUTTON_PLAY, &B::OnStatePlay},
    {QXCTRL_BUTTON_STOP, &B::OnStateStop},       {QXCTRL_BUTTON_FORWARD, &B::OnStateForward},
    {QXCTRL_BUTTON_REWIND, &B::OnStateRewind},   {QXCTRL_BUTTON_RECORD_STANDBY, &B::OnStateRecordStandby},
    {QXCTRL_BUTTON_COMMAND, &B::OnStateCommand}, {QXCTRL_BUTTON_PLAY2, &B::OnStatePlay2},
};
// Shorter than the pressed table: releasing record, play or stop finds no row here and calls
// nothing.
constexpr Meaning kReleased[] = {
    {QXCTRL_BUTTON_FORWARD, &B::OnStateForwardReleased},
    {QXCTRL_BUTTON_REWIND, &B::OnStateRewindReleased},
    {QXCTRL_BUTTON_COMMAND, &B::OnStateCommandOff},
};
constexpr Meaning kFSWPressed[] = {
    {QXCTRL_FSWBUTTON_PLAY, &B::OnFSWPlay},
    {QXCTRL_FSWBUTTON_STOP, &B::OnFSWStop},
    {QXCTRL_FSWBUTTON_FORWARD, &B::OnFSWForward},
    {QXCTRL_FSWBUTTON_REWIND, &B::OnFSWRewind},
};
constexpr Meaning kFSWReleased[] = {
    {QXCTRL_FSWBUTTON_PLAY, &B::OnFSWPlayReleased},
    {QXCTRL_FSWBUTTON_STOP, &B::OnFSWStopReleased},
    {QXCTRL_FSWBUTTON_FORWARD, &B::OnFSWForwardReleased},
    {QXCTRL_FSWBUTTON_REWIND, &B::OnFSWRewindReleased},
};

// Calls the handler of the first row with this code and returns; without a match the loop runs out
// and nothing happens. The rows point to virtual methods, so the call reaches a derived client's
// override.
template <std::size_t N>
void Dispatch(CQxButtonControl* control, const Meaning (&table)[N], unsigned long code) {
  for (const Meaning& m : table)
    if (m.code == code) return (control->*m.handler)();
}

}  // namespace

void CQxButtonControl::OnNewState(unsigned long button) { Dispatch(this, kPressed, button); }
void CQxButtonControl::OnStateReleased(unsigned long button) { Dispatch(this, kReleased, button); }
void CQxButtonControl::OnFSWButtonPressed(unsigned long button) { Dispatch(this, kFSWPressed, button); }
void CQxButtonControl::OnFSWButtonReleased(unsigned long button) { Dispatch(this, kFSWReleased, button); }
