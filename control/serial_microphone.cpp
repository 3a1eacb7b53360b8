/*
 * Passes a serial microphone's button and connection reports to the registered handlers and sends
 * its LED commands. One shared link keeps an overlapped request at the driver; ReadReports waits
 * for it to complete, copies the report, issues the request again and lets OnReport call the
 * handlers on the reader thread. Handlers forward their queries and LED calls to that link. The
 * handler list stays locked during a delivery, while the rotating LED pattern runs from a timer on
 * the thread that started it.
 */
#include "control/serial_microphone.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "control/control_settings.h"
#include "control/control_types.h"
#include "platform/kordel.h"

namespace {

std::mutex the_link_lock;
std::unique_ptr<CQxSerialComm> the_link;

// A timer without a window runs its callback from the message loop of the thread that set it, so
// the pattern moves only while that thread dispatches messages.
void CALLBACK OnRotationTimer(HWND, UINT, UINT_PTR, DWORD) { CQxSerialComm::The().NextLED(); }

}  // namespace

long QxSerialButton(unsigned long serial_code) {
  switch (serial_code) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 10;
    case 4: return 6;
    case 5: return 1;
    case 6: return 5;
    case 7: return 4;
  }
  return kQxCoreNoButton;
}

CQxSerialHandler::CQxSerialHandler(QxSerialButtonCallback press, QxSerialButtonCallback release,
                                   QxSerialConnectionCallback connection, void* user_data)
    : m_press(press), m_release(release), m_connection(connection), m_user_data(user_data) {
  // Registration is the last step because the reader thread may call this handler as soon as it is
  // listed.
  CQxSerialComm::The().Register(this);
}

CQxSerialHandler::~CQxSerialHandler() {
  OnDisconnected();
  CQxSerialComm::The().Unregister(this);
}

void CQxSerialHandler::OnButton(long button) {
  if (m_press) m_press(button, m_user_data);
}
void CQxSerialHandler::OnButtonReleased(long button) {
  if (m_release) m_release(button, m_user_data);
}
void CQxSerialHandler::OnConnected() {
  // The reader thread and the thread deleting the handler can both change this state; the exchange
  // makes sure that only the call that flips it reports the change.
  if (m_connected.exchange(1) == 0 && m_connection) m_connection(1, m_user_data);
}
void CQxSerialHandler::OnDisconnected() {
  if (m_connected.exchange(0) == 1 && m_connection) m_connection(0, m_user_data);
}
unsigned long CQxSerialHandler::IsConnected() const { return CQxSerialComm::The().IsConnected(); }
long CQxSerialHandler::GetButton() const { return CQxSerialComm::The().GetButton(); }
unsigned long CQxSerialHandler::LEDOn(unsigned long led, unsigned long frequency) {
  return CQxSerialComm::The().LEDOn(led, frequency);
}
unsigned long CQxSerialHandler::LEDOff(unsigned long led) { return CQxSerialComm::The().LEDOff(led); }
unsigned long CQxSerialHandler::LEDFun(unsigned long interval_ms) { return CQxSerialComm::The().LEDFun(interval_ms); }

CQxSerialComm& CQxSerialComm::The() {
  std::lock_guard<std::mutex> hold(the_link_lock);
  // When the construction throws, the pointer stays null and the next call tries again.
  if (!the_link) the_link = std::make_unique<CQxSerialComm>();
  return *the_link;
}

CQxSerialComm::CQxSerialComm() : m_message_handling(CQxCWRegistry().MessageHandling()) {
  m_driver = KordelCreateFile(kQxKordelDriverName, 0, 0, nullptr, 0, FILE_FLAG_OVERLAPPED | FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
  if (m_driver == INVALID_HANDLE_VALUE)
    throw CQxSeriousException(kQxControlErrorSerialDriver, "Init", "CQxSerialComm", kQxKordelDriverName,
                              "error = " + std::to_string(GetLastError()));
  // A private event: a named one would be shared with every other copy of the program.
  m_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Manual reset: once set it stays set, so the reader finds it at its next wait whichever step it
  // is in.
  m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!m_event || !m_stop) {
    // No destructor runs for a constructor that throws, so what exists so far is released by hand.
    Release();
    throw CQxSeriousException(kQxControlErrorGeneral, "Init", "CQxSerialComm", "", "CreateEvent failed");
  }
  // Started only at the end of the constructor, so that the reader's first wait already has a
  // request behind it.
  m_thread = std::make_unique<CQxThread>(&ReadReports, this, 0);
  m_overlapped.hEvent = m_event;
  if (!IssueStateRequest()) {
    Release();
    throw CQxSeriousException(kQxControlErrorGeneral, "Init", "CQxSerialComm", "", "DeviceIoControl failed");
  }
  m_thread->Start();
}

CQxSerialComm::~CQxSerialComm() { Release(); }

void CQxSerialComm::Release() {
  // The reader uses the driver handle, both events and the request buffers, so it is told to stop
  // and is gone before the handles are closed. The checks let this run on a half-built link.
  if (m_stop) SetEvent(m_stop);
  m_thread.reset();
  if (m_timer) KillTimer(nullptr, m_timer);
  m_timer = 0;
  if (m_driver != INVALID_HANDLE_VALUE) KordelCloseHandle(m_driver);
  if (m_event) CloseHandle(m_event);
  if (m_stop) CloseHandle(m_stop);
  m_driver = INVALID_HANDLE_VALUE;
  m_event = m_stop = nullptr;
}

unsigned long CQxSerialComm::IssueStateRequest() {
  DWORD returned = 0;
  if (KordelDeviceIoControl(m_driver, QXKORDEL_NOTIFY_STATE, m_request_input, sizeof m_request_input,
                            m_request_output, sizeof m_request_output, &returned, &m_overlapped))
    return 1;
  return GetLastError() == ERROR_IO_PENDING ? 1 : 0;
}

// One round per report. The request is issued again for every report, and the driver keeps the reports
// that come in between, so none is lost; the stop event ends the wait.
unsigned long CQxSerialComm::ReadReports(void* link) {
  auto* self = static_cast<CQxSerialComm*>(link);
  const HANDLE waits[2] = {self->m_stop, self->m_event};
  // The stop event stands first because the wait reports the lowest signalled index, so a stop
  // wins over a waiting report. Returning 0 ends the reader, 1 asks for another round.
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return 0;
  DWORD returned = 0;
  if (!KordelGetOverlappedResult(self->m_driver, &self->m_overlapped, &returned, FALSE)) return 0;
  // Copied out now because the next request writes into the same buffer.
  const unsigned char status = self->m_request_output[1];
  const unsigned char connection = self->m_request_output[2];
  // Reset before the request goes out again; a later reset could wipe the signal of a report that
  // is already complete.
  ResetEvent(self->m_event);
  const bool again = self->IssueStateRequest() != 0;
  self->OnReport(status, connection);
  return again ? 1 : 0;
}

// Holds the list's lock during the callbacks, so an Unregister on another thread waits until the
// delivery has finished. The minimum keeps focus handling from reading an empty list.
template <typename Deliver>
void CQxSerialComm::ForEachHandler(Deliver deliver) {
  CQxBlockExcluder hold(m_lock);
  const size_t count = m_message_handling == QXCTRL_MESSAGEHANDLING_FOCUS ? std::min<size_t>(1, m_handlers.size())
                                                                           : m_handlers.size();
  for (size_t i = 0; i < count; ++i) deliver(m_handlers[i]);
}

void CQxSerialComm::OnReport(unsigned char status, unsigned char connection) {
  if (connection == 0) {
    m_connected = 0;
    ForEachHandler([](CQxSerialHandler* h) { h->OnDisconnected(); });
    return;
  }
  m_connected = 1;
  ForEachHandler([](CQxSerialHandler* h) { h->OnConnected(); });
  // Bit 0 is the press flag and the bits above it the button code: status 9 gives code 4, button 6
  // pressed, and status 8 the release of the same button. Status 0 maps to no button, so no
  // release is delivered.
  const long button = QxSerialButton(status >> 1);
  if (status & 1) {
    ForEachHandler([button](CQxSerialHandler* h) { h->OnButton(button); });
    m_last_button = button;
  } else if (button != kQxCoreNoButton) {
    ForEachHandler([button](CQxSerialHandler* h) { h->OnButtonReleased(button); });
  }
}

void CQxSerialComm::Register(CQxSerialHandler* handler) {
  if (!handler) return;
  CQxBlockExcluder hold(m_lock);
  if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end()) m_handlers.push_back(handler);
}

void CQxSerialComm::Unregister(CQxSerialHandler* handler) {
  CQxBlockExcluder hold(m_lock);
  auto found = std::find(m_handlers.rbegin(), m_handlers.rend(), handler);
  if (found != m_handlers.rend()) m_handlers.erase(std::next(found).base());
}

unsigned long CQxSerialComm::DriverRequest(unsigned long code, unsigned long input) {
  // Lowest byte first: 0x0102 is sent as 02 01 00 00.
  unsigned char in[4] = {static_cast<unsigned char>(input), static_cast<unsigned char>(input >> 8),
                         static_cast<unsigned char>(input >> 16), static_cast<unsigned char>(input >> 24)};
  unsigned char out[4] = {};
  DWORD returned = 0;
  return KordelDeviceIoControl(m_driver, code, in, sizeof in, out, sizeof out, &returned, nullptr) ? 1 : 0;
}

void CQxSerialComm::StopRotation() {
  if (m_timer) KillTimer(nullptr, m_timer);
  m_timer = 0;
}

unsigned long CQxSerialComm::LEDOn(unsigned long led, unsigned long frequency) {
  StopRotation();
  unsigned long code = 0;
  switch (led) {
    case 0: return LEDOff(1);
    // The frequency becomes the step time of the rotating pattern: 0 gives 50 ms, 3 gives 200 ms.
    case 1: return LEDFun((frequency + 1) * 50);
    case 2: code = QXKORDEL_LED_SECOND; break;
    case 3: code = QXKORDEL_LED_FIRST; break;
    case 4: code = QXKORDEL_LED_BOTH; break;
    default: return 0;
  }
  // The frequency is packed in steps of 8 on top of the LED code: frequency 2 sends 16 plus the
  // code.
  return DriverRequest(QXKORDEL_LED_ON, frequency * 8 + code);
}

unsigned long CQxSerialComm::LEDOff(unsigned long led) {
  StopRotation();
  unsigned long code = 0;
  switch (led) {
    case 1: case 4: code = QXKORDEL_LED_BOTH; break;
    case 2: code = QXKORDEL_LED_SECOND; break;
    case 3: code = QXKORDEL_LED_FIRST; break;
    default: return 0;
  }
  return DriverRequest(QXKORDEL_LED_OFF, code);
}

unsigned long CQxSerialComm::LEDFun(unsigned long interval_ms) {
  m_rotation_interval_ms = interval_ms;
  // With a timer already running only the stored interval changes, and NextLED applies it when it
  // sets the following timer.
  if (!m_timer) m_timer = SetTimer(nullptr, 0, m_rotation_interval_ms, &OnRotationTimer);
  return 1;
}

unsigned long CQxSerialComm::NextLED() {
  switch (m_rotating_led) {
    case 4: m_rotating_led = 3; break;
    case 3: m_rotating_led = 2; break;
    default: m_rotating_led = 4; break;
  }
  // LEDOn stops the running timer, so each step has to set a new one afterwards or the pattern
  // would end here.
  LEDOn(m_rotating_led, 0);
  m_timer = SetTimer(nullptr, 0, m_rotation_interval_ms, &OnRotationTimer);
  return 1;
}
