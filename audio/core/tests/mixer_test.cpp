// The mixer control with its hidden window on the mixer thread: opening the mixer, fanning volume
// changes out to registered machines once per change, and the window's process-wide callback.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "audio/core/audio_machine.h"
#include "audio/core/mixer_control.h"
#include "audio/core/tests/fake_wave_driver.h"
#include "platform/basalk/testing/kernel_fixture.h"

namespace {

class MixerTest : public KernelTest {
 protected:
  // The machines register with the process-wide control too; it is made silent (no mixer) first, so
  // that only the controls of a test listen.
  MixerTest() {
    GetMixerControl();
    m_driver.mixer_devices = 1;
  }
  // A machine whose volume notifications land in *volumes.
  std::unique_ptr<CQxAudioMachine> Machine(std::vector<uintptr_t>* volumes) {
    auto machine = std::make_unique<CQxAudioMachine>();
    machine->SetCallback(
        [](void* const&, const QXDCORE_NOTIFICATION& kind, uintptr_t value, uintptr_t, void* user) {
          if (kind == QXDCORE_VOLUME_CHANGED) static_cast<std::vector<uintptr_t>*>(user)->push_back(value);
        },
        volumes);
    return machine;
  }
  // The mixer driver reports a change; the window runs the control on the mixer thread.
  void Change(const CQxMixerControl& control, DWORD volume) {
    m_driver.volume = volume;
    SendMessageA(control.GetWindowHandle(), MM_MIXM_CONTROL_CHANGE, 0, 0);
  }
  FakeWaveDriver m_driver;
};

TEST_F(MixerTest, ChangesReachEveryMachineOncePerPercentage) {
  CQxMixerControl control;
  ASSERT_TRUE(control.IsMixerOpen());
  EXPECT_EQ(m_driver.mixer_window, control.GetWindowHandle());
  EXPECT_NE(control.GetWindowHandle(), nullptr);
  std::vector<uintptr_t> first, second;
  auto a = Machine(&first), b = Machine(&second);
  control.Register(a.get());
  control.Register(a.get());  // twice: still told once
  control.Register(b.get());
  control.Register(nullptr);
  Change(control, 0);  // the first change tells even 0 %
  Change(control, 0);
  Change(control, 0x8000);
  control.Unregister(b.get());
  Change(control, 0xFFFF);
  EXPECT_EQ(first, (std::vector<uintptr_t>{0, 50, 100}));
  EXPECT_EQ(second, (std::vector<uintptr_t>{0, 50}));
}

TEST_F(MixerTest, WithoutWaveOutputTheMixerStaysClosed) {
  m_driver.out_devices = 0;
  CQxMixerControl control;
  EXPECT_FALSE(control.IsMixerOpen());
  EXPECT_EQ(control.GetWindowHandle(), nullptr);
  EXPECT_TRUE(m_driver.Calls().empty());
}

TEST_F(MixerTest, EveryMixerWindowReportsToTheControlBuiltLast) {
  CQxMixerControl older;
  CQxMixerControl newer;
  std::vector<uintptr_t> old_volumes, new_volumes;
  auto a = Machine(&old_volumes), b = Machine(&new_volumes);
  older.Register(a.get());
  newer.Register(b.get());
  Change(older, 0xFFFF);
  EXPECT_TRUE(old_volumes.empty());
  EXPECT_EQ(new_volumes, (std::vector<uintptr_t>{100}));
}

}  // namespace
