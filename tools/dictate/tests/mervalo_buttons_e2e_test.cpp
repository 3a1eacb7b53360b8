// The dictation microphone's record button with the front-end program Mervalo.exe through the real
// programs: the broker starts Tactoria.exe for "SRV_CONTROL", which opens the microphone's control
// device through the MCI driver Clavorin on COM59; the test plays the device at the far end of a
// null-modem cable (COM60). The record button starts a dictation into notepad and stops it. Runs beside
// a sound server (tools/sound-server.sh) that speaks the sentence as a cue, on a desktop of its own; lock
// "mci-clavorin" (the prefix's MCI driver entry).
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>

#include "control/control_settings.h"
#include "platform/clavorin.h"
#include "platform/kordel/testing/serial_cable.h"
#include "protocols/control_protocol.h"
#include "testing/mci_driver_registration.h"
#include "tools/dictate/tests/mervalo_fixture.h"

namespace {

constexpr QxSpokenSentence kSentence{"setup_english_speech.wav",
                                     "the president said that the new plan would help the city"};

// The control device's event codes of its record button (core button 7) on the wire, each followed
// by the source byte of the microphone.
constexpr unsigned char kRecordPressed = 4, kRecordReleased = 5, kMicrophone = 0;

class MervaloButtonsTest : public QxMervaloTest {
 protected:
  MervaloButtonsTest() : QxMervaloTest("mervalo-buttons", {"Tactoria.exe"}) {}
  // Tactoria serves the control device through its MCI shell; recorded before Mervalo starts.
  void SetUp() override {
    QxMervaloTest::SetUp();
    if (HasFatalFailure()) return;
    m_registration.emplace(kQxClavorinDeviceType, "clavorin.dll");
    ASSERT_TRUE(m_registration->IsRegistered());
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), clavorin, control;
    ASSERT_TRUE(root.OpenSubKey(kQxClavorinKey, clavorin, 1));
    ASSERT_TRUE(clavorin.SetValue(kQxClavorinPortValue, "COM59"));
    ASSERT_TRUE(root.OpenSubKey(kQxControlServerKey, control, 1));
    ASSERT_TRUE(control.SetValue(kQxControlUseMCI, "ON"));
    m_device.emplace("COM60");
    ASSERT_TRUE(m_device->IsOpen());
    ASSERT_TRUE(m_install->RecordServer(kQxControlServerName, "Tactoria.exe"));
  }
  void TearDown() override {
    QxMervaloTest::TearDown();
    m_device.reset();
    m_registration.reset();
  }

  std::optional<QxMciDriverRegistration> m_registration;
  std::optional<QxSerialCable> m_device;
};

TEST_F(MervaloButtonsTest, TheRecordButtonStartsAndStopsADictation) {
  ASSERT_TRUE(StartMervalo({{kQxControlServerName, kControlServerTitle}}));
  // The front-end takes the microphone's buttons when its window is activated.
  ASSERT_TRUE(ActivateMervalo());
  ASSERT_TRUE(Focus(m_notepad->Window()));
  const auto record = [&] {
    EXPECT_TRUE(m_device->Send({kRecordPressed, kMicrophone, kRecordReleased, kMicrophone})) << "the cable took no press";
  };
  EXPECT_TRUE(Dictate(m_notepad->Edit(), kSentence, record));
}

}  // namespace
