// The gameport foot switch. A foot-switch handler switches the joystick windows to the foot-switch
// reading for good, so this runs in a program of its own.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "control/control_core.h"
#include "control/testing/fake_joystick.h"
#include "testing/registry_root.h"

namespace {

using Event = std::pair<unsigned long, long>;  // notification, value

void Collect(void*, unsigned long notification, long value, void* events) {
  static_cast<std::vector<Event>*>(events)->push_back({notification, value});
}

class ControlFootSwitchTest : public QxRegistryRootTest {
 protected:
  QxFakeJoystick m_joystick;
  std::vector<Event> m_events;
};

TEST_F(ControlFootSwitchTest, PedalsAreFootSwitchEventsAndTheLastOneIsKept) {
  void* handle = nullptr;
  ASSERT_EQ(QXCCoreOpen(&handle, QXCTRL_DEVICE_GAMEPORT_FSW, &Collect, &m_events), 1u);
  m_events.clear();
  const struct {
    const char* what;
    UINT mask;
    std::vector<Event> want;
    long last_fsw;
  } kSteps[] = {
      {"left pedal", 1, {{4, 8}, {3, 2}}, 2},
      {"both pedals", 3, {{4, 2}, {3, 3}}, 3},
      {"right pedal", 2, {{4, 3}, {3, 7}}, 7},
      {"released", 0, {{4, 7}, {3, 8}}, 8},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    m_joystick.mask = step.mask;
    CQxJoystickWindow::Poll();
    EXPECT_EQ(m_events, step.want);
    m_events.clear();
    long fsw = 0;
    EXPECT_EQ(QXCCoreGetFSWButton(handle, &fsw), 1u);
    EXPECT_EQ(fsw, step.last_fsw);
  }
  long button = 0;
  EXPECT_EQ(QXCCoreGetButton(handle, &button), 1u);
  EXPECT_EQ(button, kQxCoreNoButton) << "the foot switch has no main buttons";
  CQxJoystickWindow::CheckConnection();
  EXPECT_EQ(m_events, (std::vector<Event>{{7, 0}}));
  m_events.clear();

  // A microphone opened beside it reads the foot-switch table from now on.
  std::vector<Event> mic;
  void* mic_handle = nullptr;
  ASSERT_EQ(QXCCoreOpen(&mic_handle, QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC, &Collect, &mic), 1u);
  EXPECT_EQ(mic, (std::vector<Event>{{1, 8}})) << "the microphone window's first poll";
  mic.clear();
  m_joystick.mask = 3;
  CQxJoystickWindow::Poll();
  EXPECT_EQ(mic, (std::vector<Event>{{2, 8}, {1, 3}}));
  EXPECT_EQ(QXCCoreClose(&mic_handle), 1u);
  EXPECT_EQ(QXCCoreClose(&handle), 1u);
}

}  // namespace
