// The audio socket (TCP port 1026, moved into the port block of the test's own system instance): it
// takes audio only from the host the connect request names, on loopback unless configured.
#include <gtest/gtest.h>
#include <windows.h>

#include "recognition/engine/tests/engine_fixture.h"
#include "platform/basalk/instance.h"

namespace {

using AudioSocket = EngineTest;

TEST_F(AudioSocket, AudioFromTheNamedPeerReachesTheManager) {
  dictation_manager->m_running = true;
  StartThread();
  ASSERT_EQ(Engine().ConnectAudioSource(kQxLoopbackInterface, 1), 1u);
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_SOCKET_WAITING));
  CQxRemoteSender sender(kQxLoopbackInterface, QxInstancePort(kQxAudioPort));
  ASSERT_EQ(sender.OpenConnection(5000), QXCOMM_OK);
  for (unsigned long i = 0; i < 20; ++i) {
    CQxMessage data(16);
    data.SetFunctionID(i < 19 ? QXAUDIO_STREAM_DATA : QXAUDIO_STREAM_STOP);
    ASSERT_EQ(sender.Send(data, 5000), QXCOMM_OK);
  }
  ASSERT_TRUE(dictation_manager->WaitForEntries(20));
  EXPECT_EQ(dictation_manager->Entries().back().id, static_cast<unsigned long>(QXAUDIO_STREAM_STOP));
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_SOCKET_CONNECTED));

  // Connecting again restarts the socket's receiving: the old connection goes.
  ASSERT_EQ(Engine().ConnectAudioSource(kQxLoopbackInterface, 1), 1u);
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_SOCKET_WAITING));
}

TEST_F(AudioSocket, AudioFromAnotherHostIsRefused) {
  dictation_manager->m_running = true;
  StartThread();
  ASSERT_EQ(Engine().ConnectAudioSource("127.0.0.2", 1), 1u);
  CQxRemoteSender sender(kQxLoopbackInterface, QxInstancePort(kQxAudioPort));
  ASSERT_EQ(sender.OpenConnection(5000), QXCOMM_OK);
  CQxMessage data(16);
  data.SetFunctionID(QXAUDIO_STREAM_DATA);
  sender.Send(data, 5000);
  Sleep(700);
  EXPECT_TRUE(dictation_manager->Entries().empty());
  EXPECT_EQ(Engine().GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_SOCKET_WAITING));
}

}  // namespace
