// The MCI command layer: the driver's parameter blocks as WINMM and the driver read them, the errors of
// failed commands, opening, closing and saving a device; the device-wide volume, speed and tone.
#include <gtest/gtest.h>

#include <cstddef>

#include "audio/core/global_audio.h"
#include "audio/core/mci_command.h"
#include "audio/core/tests/fake_mci_driver.h"
#include "platform/basalk/exceptions.h"

namespace {

// Checks the command layer with FakeMciDriver in place of the real driver. The parameter block
// test compares sizes and offsets only and sends nothing. The other tests create a fake, list the
// errors it should return by message in failures, run the code, and read back what reached the
// driver from calls. Both lists persist in the fake from step to step, so entries left by one step
// decide what a later step sees unless they are cleared or replaced. The global audio tests follow
// a device from opening to closing, once opened for a single call and once held for an object's
// lifetime.
TEST(MciCommandTest, ParameterBlocks) {
  // Byte-packed as WINMM's blocks: the callback and texts are pointer-sized, nothing is padded.
  constexpr std::size_t P = sizeof(void*);
  const struct { const char* block; std::size_t size, last_offset; } kCases[] = {
      {"open", sizeof(QXMCI_OPEN_PARMS), offsetof(QXMCI_OPEN_PARMS, dwBufferSeconds)},
      {"play", sizeof(QXMCI_PLAY_PARMS), offsetof(QXMCI_PLAY_PARMS, lpstrSections)},
      {"wind", sizeof(QXMCI_WIND_PARMS), offsetof(QXMCI_WIND_PARMS, dwReserved2)},
      {"setex", sizeof(QXMCI_SETEX_PARMS), offsetof(QXMCI_SETEX_PARMS, dwPositionInterval)},
      {"fileext", sizeof(QXMCI_FILEEXT_PARMS), offsetof(QXMCI_FILEEXT_PARMS, dwBufferSize)},
      {"file delete", sizeof(QXMCI_FILE_DELETE_PARMS), offsetof(QXMCI_FILE_DELETE_PARMS, lpstrPath)},
      {"file copy", sizeof(QXMCI_FILE_COPY_PARMS), offsetof(QXMCI_FILE_COPY_PARMS, lpstrTarget)},
      {"global set", sizeof(QXMCI_GLOBAL_SET_PARMS), offsetof(QXMCI_GLOBAL_SET_PARMS, dwVolume)},
      {"global status", sizeof(QXMCI_GLOBAL_STATUS_PARMS), offsetof(QXMCI_GLOBAL_STATUS_PARMS, dwItem)},
  };
  // Worked out from the fields in order. The open block has a callback (P), a device id (4), three
  // texts (3 * P) and the buffer value (4), so its size is 4 * P + 8 and the last field starts at
  // 4 * P + 4. With 8-byte pointers that is 40 and 36; natural alignment would pad the block to
  // 48, which these rows would catch.
  const struct { std::size_t size, last_offset; } kExpected[] = {
      {4 * P + 8, 4 * P + 4}, {P + 8 + P, P + 8}, {P + 8, P + 4}, {P + 36, P + 32}, {2 * P + 4, 2 * P},
      {2 * P, P}, {3 * P, 2 * P}, {P + 12, P + 8}, {2 * P + 4, 2 * P},
  };
  // Rows pair up by index alone and the bound comes from kCases, so a block added there needs its
  // expected row at the same place in kExpected.
  for (std::size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
    SCOPED_TRACE(kCases[i].block);
    EXPECT_EQ(kCases[i].size, kExpected[i].size);
    EXPECT_EQ(kCases[i].last_offset, kExpected[i].last_offset);
  }
  // The open block is WINMM's with the buffer value behind it.
  EXPECT_EQ(offsetof(QXMCI_OPEN_PARMS, lpstrAlias), offsetof(MCI_OPEN_PARMSA, lpstrAlias));
  // With dwTo in the standard place, the fields up to it can be read as a plain MCI_PLAY_PARMS.
  EXPECT_EQ(offsetof(QXMCI_PLAY_PARMS, dwTo), offsetof(MCI_PLAY_PARMS, dwTo));
}

TEST(MciCommandTest, FailuresNameTheOperationAndCommand) {
  FakeMciDriver driver;
  // Each round starts with pending at 0x80F. A failed play, record or wind must reset it to 0,
  // while a failed status query or global set must leave it alone. The row with empty names also
  // expects the info text to shrink to the bare number.
  const struct {
    UINT message;
    MCIERROR error;
    const char *operation, *command;
    unsigned long pending_after;
    const char* info;
  } kCases[] = {
      {MCI_PLAY, 320, "StartOutput", "MCI_PLAY", 0, "MCI error code (MCI_PLAY): 320"},
      {MCI_RECORD, 322, "StartInput", "MCI_RECORD", 0, "MCI error code (MCI_RECORD): 322"},
      {QXMCI_WIND, 257, "FastRewind", "MCI_WIND", 0, "MCI error code (MCI_WIND): 257"},
      {MCI_STATUS, 0x10105, "GetStatus", "MCI_STATUS", 0x80F, "MCI error code (MCI_STATUS): 261"},  // low 16 bits
      {QXMCI_GLOBAL_SET, 263, "", "", 0x80F, "263"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    // The assignment replaces the whole list, so only this row's message fails.
    driver.failures = {{c.message, c.error}};
    unsigned long pending = 0x80F;
    alignas(8) unsigned char block[64] = {};  // large enough for any block the driver reads
    try {
      QxMciSendCommand(3, c.message, 1, block, c.operation, c.command, &pending);
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      // The high word is dropped before the base is added: 0x10105 & 0xFFFF is 0x105, which is
      // 261, the same number the info text shows.
      EXPECT_EQ(e.GetErrorCode(), kQxMciErrorBase + (c.error & 0xFFFF));
      EXPECT_EQ(e.GetFunctionName(), c.operation);
      EXPECT_EQ(e.GetClassName(), "CQxAudioMCIMachine");
      EXPECT_EQ(e.GetAdditionalInfo(), c.info);
    }
    EXPECT_EQ(pending, c.pending_after);
  }
  driver.failures.clear();
  // A successful command answers 1 and leaves the pending flags as they were, even for play, whose
  // failure resets them.
  unsigned long pending = 0x806;
  QXMCI_PLAY_PARMS play = {};
  EXPECT_EQ(QxMciSendCommand(3, MCI_PLAY, 1, &play, "StartOutput", "MCI_PLAY", &pending), 1u);
  EXPECT_EQ(pending, 0x806u);
}

TEST(MciCommandTest, OpenCloseAndSave) {
  FakeMciDriver driver;
  // The flags sent are the caller's plus 0x2002000, so 0x800000 goes out as 0x2802000. The second
  // row, with an alias and a buffer value, also gains MCI_OPEN_ALIAS and 0x10000. Its caller flags
  // already contain MCI_OPEN_ELEMENT.
  const struct { DWORD flags, buffer; const char *alias, *element; DWORD_PTR sent; } kCases[] = {
      {0x800000, 0, "", "", 0x2802000},
      {0x202200, 1, "QX-1", "c:\\a.wav", 0x2202000 | MCI_OPEN_ALIAS | MCI_OPEN_ELEMENT | 0x10000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.flags);
    driver.calls.clear();
    MCIDEVICEID id = 0;
    ASSERT_EQ(QxMciOpenDevice(id, c.flags, c.buffer, c.alias, c.element), 1u);
    EXPECT_EQ(id, driver.last_id);
    ASSERT_EQ(driver.calls.size(), 1u);
    // An open command addresses no device yet, so it goes out with id 0; the new id comes back
    // through the parameter block.
    EXPECT_EQ(driver.calls[0].id, 0u);
    EXPECT_EQ(driver.calls[0].flags, c.sent);
    EXPECT_EQ(driver.calls[0].type, "Vocarell");
    EXPECT_EQ(driver.calls[0].alias, c.alias);
    EXPECT_EQ(driver.calls[0].element, c.element);
    EXPECT_EQ(driver.calls[0].buffer, c.buffer);
  }
  driver.failures = {{MCI_OPEN, 275}};
  // The id starts at a value other than 0 to show that a failed open leaves the caller's variable
  // untouched.
  MCIDEVICEID id = 7;
  EXPECT_THROW(QxMciOpenDevice(id, 0, 0, "", ""), CQxSeriousException);
  EXPECT_EQ(id, 7u);
  driver.failures.clear();
  driver.calls.clear();
  // An empty path saves without MCI_SAVE_FILE; a given path sets the flag.
  QxMciSaveDevice(id, "");
  QxMciSaveDevice(id, "c:\\b.wav");
  QxMciCloseDevice(id);
  ASSERT_EQ(driver.calls.size(), 3u);
  EXPECT_EQ(driver.calls[0].flags, 0u);
  EXPECT_EQ(driver.calls[1].flags, static_cast<DWORD_PTR>(MCI_SAVE_FILE));
  EXPECT_EQ(driver.calls[2].message, static_cast<UINT>(MCI_CLOSE));
}

TEST(GlobalAudioTest, SetsAndReadsThroughADeviceOfItsOwn) {
  FakeMciDriver driver;
  // Each row ties a flag to its setter, its getter and the field of the recorded call that must
  // carry the value, so one loop covers all three settings.
  const struct {
    const char* name;
    DWORD flag;
    unsigned long (CQxGlobalAudio::*set)(const unsigned long&) const;
    unsigned long (CQxGlobalAudio::*get)(unsigned long&) const;
    DWORD FakeMciCall::*field;
  } kCases[] = {
      {"volume", QXMCI_GLOBAL_VOLUME, &CQxGlobalAudio::SetVolume, &CQxGlobalAudio::GetVolume, &FakeMciCall::volume},
      {"speed", QXMCI_GLOBAL_SPEED, &CQxGlobalAudio::SetPlaybackSpeed, &CQxGlobalAudio::GetPlaybackSpeed,
       &FakeMciCall::speed},
      {"tone", QXMCI_GLOBAL_TONE, &CQxGlobalAudio::SetPlaybackTone, &CQxGlobalAudio::GetPlaybackTone,
       &FakeMciCall::tone},
  };
  CQxGlobalAudio& audio = GetGlobalAudio();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    driver.calls.clear();
    EXPECT_EQ((audio.*c.set)(70), 1u);
    // One set is a complete session: open, global set, close.
    ASSERT_EQ(driver.calls.size(), 3u);
    EXPECT_EQ(driver.calls[0].flags, static_cast<DWORD_PTR>(0x3002000 | MCI_OPEN_ALIAS));
    EXPECT_EQ(driver.calls[0].alias, (CQxString("CQxGlobalAudio") + QxMciApplicationID()).GetText());
    EXPECT_EQ(driver.calls[1].message, static_cast<UINT>(QXMCI_GLOBAL_SET));
    EXPECT_EQ(driver.calls[1].flags, c.flag);
    EXPECT_EQ(driver.calls[1].*c.field, 70u);
    // The tested field is already known to be 70, so a sum of 70 shows that the other two stayed
    // 0.
    EXPECT_EQ(driver.calls[1].volume + driver.calls[1].speed + driver.calls[1].tone, 70u);
    EXPECT_EQ(driver.calls[2].message, static_cast<UINT>(MCI_CLOSE));
    EXPECT_EQ(driver.calls[2].id, driver.calls[1].id);
    // The device id is back to 0 once the call is over.
    EXPECT_EQ(CQxGlobalAudio::GetDeviceID(), 0u);

    // The fake answers a status query from items, keyed by the same flag that selects the setting.
    driver.items[c.flag] = 123;
    unsigned long value = 0;
    EXPECT_EQ((audio.*c.get)(value), 1u);
    EXPECT_EQ(value, 123u);
    // The calls were not cleared after the set, so the get's open, status and close are entries 3,
    // 4 and 5.
    EXPECT_EQ(driver.calls[4].message, static_cast<UINT>(QXMCI_GLOBAL_STATUS));
    EXPECT_EQ(driver.calls[4].flags, static_cast<DWORD_PTR>(MCI_STATUS_ITEM));
    EXPECT_EQ(driver.calls[4].item, c.flag);

    // A refused set closes the device before the error passes on.
    driver.failures = {{QXMCI_GLOBAL_SET, 263}};
    driver.calls.clear();
    try {
      (audio.*c.set)(1);
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      // 12263 is the base 12000 plus the driver's 263.
      EXPECT_EQ(e.GetErrorCode(), 12263u);
      EXPECT_EQ(e.GetFunctionName(), "");
      EXPECT_EQ(e.GetAdditionalInfo(), "263");
    }
    EXPECT_EQ(driver.calls.back().message, static_cast<UINT>(MCI_CLOSE));
    EXPECT_EQ(CQxGlobalAudio::GetDeviceID(), 0u);
    // Without this the next row's first set would be refused too.
    driver.failures.clear();
  }
}

TEST(GlobalAudioTest, TheHeldDeviceNeverRaises) {
  FakeMciDriver driver;
  {
    // The constructor opens the device and the destructor closes it, so the scope's end is what
    // sends MCI_CLOSE.
    CQxGlobalAudio1 held;
    EXPECT_NE(held.GetDeviceID(), 0u);
    EXPECT_EQ(driver.calls[0].alias, (CQxString("CQxGlobalAudio1-") + QxMciApplicationID()).GetText());
  }
  EXPECT_EQ(driver.calls.back().message, static_cast<UINT>(MCI_CLOSE));
  driver.calls.clear();
  driver.failures = {{MCI_OPEN, 275}};
  {
    // A failed open must not throw out of the constructor. The object stays usable with id 0, and
    // its destructor then has nothing to close.
    CQxGlobalAudio1 held;
    EXPECT_EQ(held.GetDeviceID(), 0u);
  }
  EXPECT_EQ(driver.calls.size(), 1u);  // no MCI_CLOSE
}

}  // namespace
