// The interface of the dictation microphone's MCI driver (device type "Vocarell"): its own commands,
// flags, status items, the window messages it posts and its parameter blocks. Blocks follow the layout
// WINMM reads on this platform: byte-packed like WINMM's own, the callback field and text fields
// pointer-sized, the other fields 32-bit. The standard commands use WINMM's blocks.
#ifndef PLATFORM_VOCARELL_H
#define PLATFORM_VOCARELL_H

#include <windows.h>
#include <mmsystem.h>

// The driver's device type.
constexpr const char* kQxMciDeviceType = "Vocarell";

// The driver's own commands.
enum QXMCI_COMMAND : UINT {
  QXMCI_GET_FILEEXT = 0xC0C,
  QXMCI_SETEX = 0xC0D,
  QXMCI_WIND = 0xC11,
  QXMCI_FILE_DELETE = 0xC12,
  QXMCI_FILE_COPY = 0xC13,
  QXMCI_GLOBAL_SET = 0xC15,
  QXMCI_GLOBAL_STATUS = 0xC16,
};

// Flags beside the standard ones.
enum QXMCI_FLAG : DWORD {
  QXMCI_OPEN_DRIVER = 0x2000000,       // always sent with MCI_OPEN (with MCI_OPEN_TYPE)
  QXMCI_OPEN_BUFFER = 0x10000,         // the open block's buffer value is set
  QXMCI_OPEN_NEW_FILE = 0x400000,      // the element is a new file to make
  QXMCI_OPEN_FILE_SERVICE = 0x800000,  // no element: the file services
  QXMCI_OPEN_GLOBAL = 0x1000000,       // the device-wide settings
  QXMCI_OPEN_MACHINE = 0x202200,       // a machine's device
  QXMCI_OPEN_MACHINE_FILEONLY = 0x302200,
  QXMCI_PLAY_SECTIONS = 0x10000,       // the play block carries a sections text
  QXMCI_WIND_REWIND = 0x10000,
  QXMCI_WIND_FORWARD = 0x20000,
  QXMCI_FILE_SERVICE_FLAG = 0x10000,   // file extensions and file delete
  QXMCI_FILE_COPY_FLAGS = 0x30000,
  QXMCI_SET_TIME_MS_FLAGS = 0xC000400,  // MCI_SET_TIME_FORMAT with the driver's flags 0x4000000, 0x8000000
  QXMCI_SET_FORMAT_FLAGS = 0x3F0000,   // all six wave-format fields
  QXMCI_SET_FORMAT_NOTIFY = 0x10000000,
  // Extended set: the fields each flag sets.
  QXMCI_SETEX_WIND = 0x20000,
  QXMCI_SETEX_CHATTER_SWITCH = 0x40000,  // ON while monkey chatter is off
  QXMCI_SETEX_VOR = 0x300000,
  QXMCI_SETEX_EOS_TIMEOUT = 0x400000,
  QXMCI_SETEX_LEVEL_INTERVAL = 0x1800000,
  QXMCI_SETEX_POSITION_INTERVAL = 0x2000000,
  QXMCI_SETEX_DATA_OUT = 0x4000000,
  QXMCI_SETEX_ALL = 0x3F60000,
  QXMCI_SETEX_ALL_PLAYING = 0x3860000,  // all but VOR and end of speech
  // Device-wide set: the field it sets; the same values name the device-wide status items.
  QXMCI_GLOBAL_TONE = 0x10000,
  QXMCI_GLOBAL_SPEED = 0x20000,
  QXMCI_GLOBAL_VOLUME = 0x40000,
};

// Status items beside MCI_STATUS_LENGTH and MCI_STATUS_POSITION.
enum QXMCI_STATUS_ITEM : DWORD {
  QXMCI_STATUS_FORMAT_TAG = 0x4001,
  QXMCI_STATUS_CHANNELS = 0x4002,
  QXMCI_STATUS_SAMPLES_PER_SEC = 0x4003,
  QXMCI_STATUS_AVG_BYTES_PER_SEC = 0x4004,
  QXMCI_STATUS_BLOCK_ALIGN = 0x4005,
  QXMCI_STATUS_BITS_PER_SAMPLE = 0x4006,
  QXMCI_STATUS_WIND_FACTOR = 0x10001,
  QXMCI_STATUS_CHATTER_SWITCH = 0x10002,
  QXMCI_STATUS_VOR_LEVEL = 0x10004,
  QXMCI_STATUS_EOS_TIMEOUT = 0x10006,
  QXMCI_STATUS_LEVEL_INTERVAL = 0x10008,
  QXMCI_STATUS_POSITION_INTERVAL = 0x10009,
  QXMCI_STATUS_INPUT_REFUSED = 0x10016,
};

// Messages the driver posts to the callback windows of its commands.
enum QXMCI_MESSAGE : UINT {
  QXMCI_MSG_VOR = 0x600,       // wParam bit 2 above, else bit 1 below
  QXMCI_MSG_SPEECH = 0x601,    // wParam bit 1 end of speech, else bit 2 begin
  QXMCI_MSG_LEVEL = 0x602,     // wParam level
  QXMCI_MSG_LEVEL2 = 0x603,
  QXMCI_MSG_POSITION = 0x604,  // wParam ms
  QXMCI_MSG_DATA = 0x605,      // wParam address of the data block's wide name
  QXMCI_MSG_LENGTH = 0x606,    // wParam ms
  QXMCI_MSG_ERROR_101 = 0x608,
  QXMCI_MSG_ERROR_100 = 0x609,
};
// wParam of QXMCI_MSG_VOR and QXMCI_MSG_SPEECH.
constexpr WPARAM QXMCI_VOR_BELOW = 1, QXMCI_VOR_ABOVE = 2;
constexpr WPARAM QXMCI_SPEECH_END = 1, QXMCI_SPEECH_BEGIN = 2;
// The level the driver reports while recording is the mean absolute sample value of a block; for the
// VOR threshold (percent) kQxMciLevelFullScale counts as 100 %. An interval of kQxMciNoReports
// switches its reports off; 0 reports every block (100 ms).
constexpr DWORD kQxMciLevelFullScale = 20480;
constexpr DWORD kQxMciNoReports = 0xFFFFFFFF;

// The driver's blocks; the standard ones are WINMM's (MCI_OPEN_PARMSA, MCI_GENERIC_PARMS,
// MCI_RECORD_PARMS, MCI_SAVE_PARMSA, MCI_SEEK_PARMS, MCI_STATUS_PARMS, MCI_WAVE_SET_PARMS,
// MCI_WAVE_DELETE_PARMS).
#pragma pack(push, 1)
struct QXMCI_OPEN_PARMS {  // MCI_OPEN_PARMSA with the buffer value
  DWORD_PTR dwCallback;
  MCIDEVICEID wDeviceID;
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
  DWORD dwBufferSeconds;
};
struct QXMCI_PLAY_PARMS {  // MCI_PLAY_PARMS with the sections text
  DWORD_PTR dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
  LPCSTR lpstrSections;
};
struct QXMCI_WIND_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
struct QXMCI_SETEX_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwReserved1;
  DWORD dwWindFactor;
  DWORD dwReserved2;
  DWORD dwVORLevel;
  DWORD dwVORLevel2;
  DWORD dwEOSTimeout;
  DWORD dwLevelInterval2;
  DWORD dwLevelInterval;
  DWORD dwPositionInterval;
};
struct QXMCI_FILEEXT_PARMS {
  DWORD_PTR dwCallback;
  LPSTR lpstrBuffer;
  DWORD dwBufferSize;
};
struct QXMCI_FILE_DELETE_PARMS {
  DWORD_PTR dwCallback;
  LPCSTR lpstrPath;
};
struct QXMCI_FILE_COPY_PARMS {
  DWORD_PTR dwCallback;
  LPCSTR lpstrSource;
  LPCSTR lpstrTarget;
};
struct QXMCI_GLOBAL_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTone;
  DWORD dwSpeed;
  DWORD dwVolume;
};
struct QXMCI_GLOBAL_STATUS_PARMS {
  DWORD_PTR dwCallback;
  DWORD_PTR dwReturn;
  DWORD dwItem;
};
#pragma pack(pop)

// Device-wide volume, speed and tone (QXMCI_GLOBAL_SET and QXMCI_GLOBAL_STATUS) are shared by every
// process that loads the driver: the named section kQxMciDeviceSettingsName of 16 bytes, four
// little-endian u32 words: the magic kQxMciDeviceSettingsMagic, then tone, speed and volume (the order of
// the set block). The first process to load the driver creates it and writes the magic and the defaults
// while it holds the named mutex kQxMciDeviceSettingsLockName, which every opener takes too; the section
// lives while any process holds the driver. Each value is read and written as one atomic 32-bit word.
// A set stores the value as given and a status returns it unchanged; playback applies it clamped to
// 0..100:
// - volume v: every sample times v / 100 (100 plays the file as it is, 0 is silence);
// - speed s: the samples are resampled (linear interpolation) by the rate 2^((s - 50) / 50), from half
//   speed at 0 to double speed at 100, so that pitch follows the speed; 50 plays the file as it is;
// - tone t: a one-pole low-pass at kQxMciToneCornerHz splits each sample into low and high parts; the
//   output is x + k * (high - low) with k = (t - 50) / 50, so 0 keeps only the lows doubled, 100 only
//   the highs doubled and 50 plays the file as it is.
// Tone and volume come first, speed last; results beyond the 16-bit range are clipped to it.
constexpr const char* kQxMciDeviceSettingsName = "VocarellDeviceSettings";
constexpr const char* kQxMciDeviceSettingsLockName = "VocarellDeviceSettingsLock";
constexpr DWORD kQxMciDeviceSettingsMagic = 0x53565851;  // "QXVS"
constexpr DWORD kQxMciDeviceSettingsBytes = 16;
constexpr DWORD kQxMciDefaultVolume = 100;
constexpr DWORD kQxMciDefaultSpeed = 50;
constexpr DWORD kQxMciDefaultTone = 50;
constexpr DWORD kQxMciMaxDeviceValue = 100;
constexpr double kQxMciToneCornerHz = 1000.0;

#endif  // PLATFORM_VOCARELL_H
