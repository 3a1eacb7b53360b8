// Every error code the audio server program and its libraries raise has a text of its own in the
// error-text library, so that a user never reads "Couldn't find text!".
#include <gtest/gtest.h>

#include <string>

#include "audio/core/audio_device_base.h"
#include "audio/core/audio_machine.h"
#include "audio/core/audio_mci_machine.h"
#include "audio/core/dcore_api.h"
#include "audio/core/mci_windows.h"
#include "audio/errors/error_handler.h"
#include "audio/server/audio_device.h"
#include "audio/server/audio_manager.h"
#include "audio/server/audio_sender.h"
#include "audio/server/audio_server_impl.h"
#include "audio/server/sound_file_folder.h"
#include "platform/audiary/sound_file.h"

namespace {

// Builds one table entry from a constant: its spelling as text and its value. The cast brings
// constants of different types to the long that GetText takes. The macro is undefined again right
// after the table.
#define CODE(name) {#name, static_cast<long>(name)}
// The table is kept by hand: a new error code is tested only once it is added here. Being
// constexpr, it accepts only compile-time constants.
constexpr struct {
  // Used only in the failure message, to tell which constant lacks a text.
  const char* name;
  long code;
} kRaised[] = {
    // The installation check's text when the check passed.
    {"no error", 0},
    CODE(kQxAudioUnknownFailure), CODE(kQxAudioOutOfIds), CODE(kQxAudioReceiverInput), CODE(kQxAudioWrongType),
    CODE(kQxAudioMissingFile), CODE(kQxAudioDiskFull), CODE(kQxAudioInvalidId), CODE(kQxAudioBusy),
    CODE(kQxAudioNotSupported), CODE(kQxAudioRegisterFailed), CODE(kQxAudioUnregisterFailed),
    CODE(kQxSoundFileRefused), CODE(kQxSenderRefused), CODE(kQxSenderSendFailed), CODE(kQxSenderNotConnected),
    CODE(QXDCORE_ERROR_BAD_PARAMETER), CODE(QXDCORE_ERROR_ALLOCATED), CODE(QXDCORE_ERROR_NO_MEMORY),
    CODE(QXDCORE_ERROR_BAD_FORMAT), CODE(QXDCORE_ERROR_UNKNOWN_FORMAT), CODE(QXDCORE_ERROR_DRIVER),
    CODE(QXDCORE_ERROR_NO_DRIVER), CODE(QXDCORE_ERROR_THREAD_START), CODE(QXDCORE_ERROR_RUNNING),
    CODE(QXDCORE_ERROR_NO_INPUT_DEVICE), CODE(QXDCORE_ERROR_NO_OUTPUT_DEVICE), CODE(QXDCORE_ERROR_NOT_SUPPORTED),
    CODE(QXDCORE_ERROR_NOT_INPUT_MODE), CODE(QXDCORE_ERROR_NO_SUCH_FILE), CODE(QXDCORE_ERROR_IO_THREAD_EXIT),
    CODE(QXDCORE_ERROR_NO_SECTION), CODE(QXDCORE_ERROR_FORMAT_MISMATCH), CODE(QXDCORE_ERROR_NO_IO_FILE),
    CODE(QXDCORE_FATAL_NO_DEVICES), CODE(QXDCORE_FATAL_MCI_UNUSABLE), CODE(QXDCORE_FATAL_NO_VOLUME),
    CODE(CQxAudioMCIMachine::kErrorOpenForOutput), CODE(CQxAudioMCIMachine::kErrorInputRefused),
    CODE(kQxMciDriverError), CODE(kQxMciDriverFailure), CODE(QXSOUNDFILE_ERROR_OPEN), CODE(QXSOUNDFILE_ERROR_FORMAT),
    CODE(QXSOUNDFILE_ERROR_NOT_SUPPORTED),
};
#undef CODE

// Looks up each code as the program does and searches the result for the library's placeholder.
// The search leaves out the final exclamation mark, so it matches the phrase anywhere in the text.
TEST(ErrorTextsTest, EveryCodeRaisedHasAText) {
  for (const auto& raised : kRaised) {
    // A new string for each code, so a text found for the previous one cannot hide a missing one.
    CQxString text;
    TheErrorHandler().GetText(raised.code, text);
    // EXPECT rather than ASSERT lets the loop go on, so one run lists every code without a text.
    EXPECT_EQ(text.str().find("Couldn't find text"), std::string::npos) << raised.name << " = " << raised.code;
  }
}

}  // namespace
