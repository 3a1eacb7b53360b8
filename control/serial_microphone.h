// The serial dictation microphone (device types 3 and 4) through the driver "KORDEL": one process-wide
// link, CQxSerialComm, keeps a state-notification request pending, reads each report on a thread of its
// own and hands presses, releases and connection changes to every registered CQxSerialHandler (only
// the first with message handling 0). It also drives the microphone's LEDs, with a rotating pattern
// timed by a thread timer on the thread that starts it. The link is made with the first handler and
// lives until the process ends; its reader stops cooperatively before the link goes.
#ifndef CONTROL_SERIAL_MICROPHONE_H
#define CONTROL_SERIAL_MICROPHONE_H

#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "platform/basalk.h"

using QxSerialButtonCallback = void (*)(long button, void* user_data);
using QxSerialConnectionCallback = void (*)(unsigned long connected, void* user_data);

// Serial button codes (status bits 1 to 7) to core buttons: 1 → 3, 2 → 2, 3 → 10, 4 → 6, 5 → 1,
// 6 → 5, 7 → 4, any other → -2.
long QxSerialButton(unsigned long serial_code);

class CQxSerialHandler : public CQxObject {
 public:
  // Registers with the link, making it on first use: raises serious 3999 when the driver cannot be
  // opened and 1 when its event or request fails.
  CQxSerialHandler(QxSerialButtonCallback press, QxSerialButtonCallback release,
                   QxSerialConnectionCallback connection, void* user_data);
  // Reports a disconnection when connected, then leaves the link's list.
  ~CQxSerialHandler() override;
  CQxSerialHandler(const CQxSerialHandler&) = delete;
  CQxSerialHandler& operator=(const CQxSerialHandler&) = delete;
  CQxString GetObjectType() const override { return "CQxSerialHandler"; }

  void OnButton(long button);
  void OnButtonReleased(long button);
  // Report only a change of the connected state.
  void OnConnected();
  void OnDisconnected();

  // Forwarded to the link.
  unsigned long IsConnected() const;
  long GetButton() const;
  unsigned long LEDOn(unsigned long led, unsigned long frequency);
  unsigned long LEDOff(unsigned long led);
  unsigned long LEDFun(unsigned long interval_ms);

 private:
  QxSerialButtonCallback m_press, m_release;
  QxSerialConnectionCallback m_connection;
  void* m_user_data;
  std::atomic<unsigned long> m_connected{0};
};

class CQxSerialComm : public CQxObject {
 public:
  // Opens the driver, issues the state request and starts the reader ("Init").
  CQxSerialComm();
  // Stops the reader (it may be waiting for a report), then closes the driver.
  ~CQxSerialComm() override;
  CQxSerialComm(const CQxSerialComm&) = delete;
  CQxSerialComm& operator=(const CQxSerialComm&) = delete;
  CQxString GetObjectType() const override { return "CQxSerialComm"; }

  // The process's link, made on first use (raises as the handler's constructor says).
  static CQxSerialComm& The();

  void Register(CQxSerialHandler* handler);
  void Unregister(CQxSerialHandler* handler);

  unsigned long IsConnected() const { return m_connected; }
  long GetButton() const { return m_last_button; }
  // 1 when the driver took the request; unknown LEDs give 0 without a driver call. Both stop the
  // rotating pattern.
  unsigned long LEDOn(unsigned long led, unsigned long frequency);
  unsigned long LEDOff(unsigned long led);
  // Starts the rotating pattern (LEDs 3, 2, 4, ...) every interval_ms on the calling thread's timer.
  unsigned long LEDFun(unsigned long interval_ms);
  unsigned long NextLED();

  // One report of the driver: what the reader does with it.
  void OnReport(unsigned char status, unsigned char connection);

 private:
  static unsigned long ReadReports(void* link);
  // What the destructor and a failed construction release; the reader first.
  void Release();
  unsigned long DriverRequest(unsigned long code, unsigned long input);
  unsigned long IssueStateRequest();
  void StopRotation();
  // The handlers a delivery round serves, taken under the lock.
  template <typename Deliver>
  void ForEachHandler(Deliver deliver);

  std::atomic<long> m_last_button{-1};
  OVERLAPPED m_overlapped{};
  HANDLE m_driver = INVALID_HANDLE_VALUE;
  HANDLE m_event = nullptr;
  HANDLE m_stop = nullptr;
  unsigned char m_request_input[4] = {};
  unsigned char m_request_output[4] = {};
  std::unique_ptr<CQxThread> m_thread;
  unsigned long m_rotating_led = 4;
  UINT_PTR m_timer = 0;
  unsigned long m_rotation_interval_ms = 100;
  std::atomic<unsigned long> m_connected{0};
  long m_message_handling;
  CQxCriticalSection m_lock;
  std::vector<CQxSerialHandler*> m_handlers;
};

#endif  // CONTROL_SERIAL_MICROPHONE_H
