// The installable MCI driver of device type "Vocarell" for WAVE files (16-bit mono 16 kHz): opening a
// file or making a new one, length, position and format, seeking, deleting ranges, saving, the
// settings of the extended set, the file services (extensions, delete, copy) and the device-wide
// volume, speed and tone (shared by all processes, platform/vocarell.h).
// Playback sends the file from the position to its end, or the ranges of the sections text, to the
// sound card through waveOut, shaped block by block by the device-wide values, so that a change is
// heard during playback; a device opened for file-only input (open flag 0x100000) instead hands its
// file, block by block, to the data window named by the data-notifying format set, through named shared
// memory (six header words, the sixth the byte count, then the bytes). Both report positions and the
// completion to the play command's callback window.
// Recording takes the sound card's input through waveIn into the file at the position (inserted or
// overwriting), hands each block to the data window while data output is on and reports levels, the
// VOR threshold, begin and end of speech, positions, the growing length and the completion likewise
// (input_monitor.h). Level and position reports follow the intervals of the extended set; the position
// where a run of playing, recording or winding ends, and the length a recording ends with, are always
// reported.
// Winding moves the position toward the file's start or end by the wind factor (times real time, at
// least 1), reporting positions and the completion at the start or end; with monkey chatter on (the
// chatter switch off) it plays kChatterMs of the file at each new position, or winds silently when the
// sound card is busy. Every text and count of a parameter block is bounded before use.
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/vocarell.h"
#include "platform/vocarell/device_wide_settings.h"
#include "platform/vocarell/input_monitor.h"
#include "platform/vocarell/playback_effects.h"
#include "platform/audiary/sound_file.h"
#include "platform/audiary/wave_format.h"
#include "platform/mmdriver/driver_proc.h"

// WINMM's notification of a driver's completed command (not in the MinGW headers).
extern "C" BOOL WINAPI mciDriverNotify(HANDLE callback, MCIDEVICEID device, UINT status);
#include "platform/basalk/exceptions.h"

namespace {

// Settings of one open device (the extended set) and its file.
struct Device {
  MCIDEVICEID id = 0;
  std::string path;
  bool new_file = false;
  bool file_only = false;
  HWND data_window = nullptr;  // from the data-notifying format set
  std::thread player;          // file-only input
  std::atomic<bool> stop{false};
  std::atomic<unsigned long> position{0};  // also moved by the worker thread
  // Set by commands while the worker thread reads them.
  // The chatter switch is on while monkey chatter is off, which it is at first.
  std::atomic<DWORD> wind{0}, chatter_switch{1}, vor{0}, eos_timeout{0}, level_interval{0}, position_interval{0},
      data_out{0};
};

QxInputMonitorSettings MonitorSettings(const Device& device) {
  return {device.vor, device.eos_timeout, device.level_interval, device.position_interval};
}

// Opened at the first use, held until the driver is unloaded.
CQxDeviceWideSettings& DeviceWide() {
  static CQxDeviceWideSettings settings;
  return settings;
}
std::atomic<unsigned long> g_block_counter{0};
constexpr unsigned long kBlockMs = 100;
constexpr unsigned long kChatterMs = 100;
constexpr DWORD kBlockBytes = kBlockMs * 32;  // 16-bit mono 16 kHz
constexpr DWORD kHeaderBytes = 6 * sizeof(DWORD);
constexpr DWORD kDataFormatNotify = 0x10000000;
constexpr DWORD kOpenFileOnly = 0x100000;

std::string Narrow(LPCWSTR text) {
  if (text == nullptr) return "";
  char buffer[MAX_PATH * 2] = {};
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr) == 0) return "";
  return buffer;
}

// The length of the device's file in ms; 0 when it cannot be read.
unsigned long LengthMs(const Device& device) {
  try {
    CQxTheSoundFile file(device.path.c_str(), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    return file.GetLengthMs();
  } catch (...) {
    return 0;
  }
}

void NotifyDone(const Device& device, DWORD_PTR flags, DWORD_PTR callback) {
  if ((flags & MCI_NOTIFY) != 0) mciDriverNotify(reinterpret_cast<HANDLE>(callback), device.id, MCI_NOTIFY_SUCCESSFUL);
}

// The one format the driver plays and records.
WAVEFORMATEX DriverFormat() {
  const CQxWAVEFormat format(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  WAVEFORMATEX wave = {};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = format.GetChannels();
  wave.nSamplesPerSec = format.GetSamplesPerSec();
  wave.nAvgBytesPerSec = format.GetAvgBytesPerSec();
  wave.nBlockAlign = format.GetBlockAlign();
  wave.wBitsPerSample = format.GetBitsPerSample();
  return wave;
}

// The sound card's output: blocks queued in a ring of buffers, each handed back when played.
class SoundCard {
 public:
  // Opens the default output for the driver's format; 0, else the MCI error.
  DWORD Open() {
    const WAVEFORMATEX wave = DriverFormat();
    m_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_event == nullptr) return MCIERR_OUT_OF_MEMORY;
    const MMRESULT result = waveOutOpen(&m_out, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(m_event), 0, CALLBACK_EVENT);
    if (result == MMSYSERR_NOERROR) return 0;
    m_out = nullptr;
    return result == MMSYSERR_ALLOCATED ? MCIERR_WAVE_OUTPUTSINUSE : MCIERR_WAVE_OUTPUTUNSPECIFIED;
  }
  ~SoundCard() {
    if (m_out != nullptr) {
      waveOutReset(m_out);
      for (auto& slot : m_slots) {
        if ((slot.header.dwFlags & WHDR_PREPARED) != 0) waveOutUnprepareHeader(m_out, &slot.header, sizeof slot.header);
      }
      waveOutClose(m_out);
    }
    if (m_event != nullptr) CloseHandle(m_event);
  }
  // Queues count samples once a buffer is free; false when stopped first or the card refuses them.
  bool Write(const int16_t* samples, size_t count, const std::atomic<bool>& stop) {
    Slot* free = nullptr;
    while (free == nullptr) {
      for (auto& slot : m_slots) {
        if ((slot.header.dwFlags & WHDR_PREPARED) == 0 || (slot.header.dwFlags & WHDR_DONE) != 0) free = &slot;
      }
      if (free != nullptr) break;
      if (stop) return false;
      WaitForSingleObject(m_event, kWaitMs);
    }
    if ((free->header.dwFlags & WHDR_PREPARED) != 0) waveOutUnprepareHeader(m_out, &free->header, sizeof free->header);
    const char* bytes = reinterpret_cast<const char*>(samples);
    free->bytes.assign(bytes, bytes + count * sizeof(int16_t));
    free->header = WAVEHDR{};
    free->header.lpData = free->bytes.data();
    free->header.dwBufferLength = static_cast<DWORD>(free->bytes.size());
    return waveOutPrepareHeader(m_out, &free->header, sizeof free->header) == MMSYSERR_NOERROR &&
           waveOutWrite(m_out, &free->header, sizeof free->header) == MMSYSERR_NOERROR;
  }
  // Waits until every queued block has been played, or until stopped.
  void Drain(const std::atomic<bool>& stop) {
    for (;;) {
      bool busy = false;
      for (const auto& slot : m_slots) {
        if ((slot.header.dwFlags & WHDR_PREPARED) != 0 && (slot.header.dwFlags & WHDR_DONE) == 0) busy = true;
      }
      if (!busy || stop) return;
      WaitForSingleObject(m_event, kWaitMs);
    }
  }

 private:
  static constexpr DWORD kWaitMs = 20;
  struct Slot {
    WAVEHDR header = {};
    std::vector<char> bytes;
  };
  HWAVEOUT m_out = nullptr;
  HANDLE m_event = nullptr;
  Slot m_slots[4];
};

// The sound card's input: a ring of buffers the card fills in turn.
class SoundCardInput {
 public:
  // Opens the default input for the driver's format and starts it; 0, else the MCI error.
  DWORD Open() {
    const WAVEFORMATEX wave = DriverFormat();
    m_event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_event == nullptr) return MCIERR_OUT_OF_MEMORY;
    const MMRESULT result = waveInOpen(&m_in, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(m_event), 0, CALLBACK_EVENT);
    if (result != MMSYSERR_NOERROR) {
      m_in = nullptr;
      return result == MMSYSERR_ALLOCATED ? MCIERR_WAVE_INPUTSINUSE : MCIERR_WAVE_INPUTUNSPECIFIED;
    }
    for (auto& slot : m_slots) {
      slot.bytes.assign(kBlockBytes, 0);
      if (!Queue(slot)) return MCIERR_WAVE_INPUTUNSPECIFIED;
    }
    return waveInStart(m_in) == MMSYSERR_NOERROR ? 0 : MCIERR_WAVE_INPUTUNSPECIFIED;
  }
  ~SoundCardInput() {
    if (m_in != nullptr) {
      waveInReset(m_in);
      for (auto& slot : m_slots) {
        if ((slot.header.dwFlags & WHDR_PREPARED) != 0) waveInUnprepareHeader(m_in, &slot.header, sizeof slot.header);
      }
      waveInClose(m_in);
    }
    if (m_event != nullptr) CloseHandle(m_event);
  }
  // Waits for the next filled buffer and moves its bytes to *block; false when stopped first (the
  // card then gives back what it had recorded, which the next calls return) or nothing is left.
  bool Next(CQxAudioData* block, const std::atomic<bool>& stop) {
    Slot& slot = m_slots[m_next];
    if ((slot.header.dwFlags & WHDR_PREPARED) == 0) return false;  // given back after the reset
    while ((slot.header.dwFlags & WHDR_DONE) == 0) {
      if (stop && !m_reset) {
        waveInReset(m_in);  // every buffer comes back done
        m_reset = true;
      }
      WaitForSingleObject(m_event, kWaitMs);
    }
    waveInUnprepareHeader(m_in, &slot.header, sizeof slot.header);
    const DWORD bytes = slot.header.dwBytesRecorded <= slot.bytes.size() ? slot.header.dwBytesRecorded : 0;
    block->SetData(slot.bytes.data(), bytes);
    m_next = (m_next + 1) % kSlots;
    if (!m_reset && !Queue(slot)) return false;
    return true;
  }

 private:
  static constexpr DWORD kWaitMs = 20;
  static constexpr size_t kSlots = 4;
  struct Slot {
    WAVEHDR header = {};
    std::vector<char> bytes;
  };
  bool Queue(Slot& slot) {
    slot.header = WAVEHDR{};
    slot.header.lpData = slot.bytes.data();
    slot.header.dwBufferLength = static_cast<DWORD>(slot.bytes.size());
    return waveInPrepareHeader(m_in, &slot.header, sizeof slot.header) == MMSYSERR_NOERROR &&
           waveInAddBuffer(m_in, &slot.header, sizeof slot.header) == MMSYSERR_NOERROR;
  }
  HWAVEIN m_in = nullptr;
  HANDLE m_event = nullptr;
  Slot m_slots[kSlots];
  size_t m_next = 0;
  bool m_reset = false;
};

// The position where a run ended, reported whatever the position interval: the client starts its next
// run there.
void ReportEnd(const Device& device, HWND callback) {
  PostMessageW(callback, QXMCI_MSG_POSITION, device.position, 0);
}

// Shapes a block of the file by the device-wide values and queues it on the card; false when stopped
// first or the card refuses it.
bool PlayShaped(SoundCard& card, CQxPlaybackEffects& effects, const CQxAudioData& block,
                const std::atomic<bool>& stop) {
  std::vector<int16_t> samples(block.GetLength() / sizeof(int16_t)), played;
  memcpy(samples.data(), block.GetData(), samples.size() * sizeof(int16_t));
  effects.Process(DeviceWide().Values(), samples.data(), samples.size(), &played);
  return played.empty() || card.Write(played.data(), played.size(), stop);
}

// Hands one block to the data window through shared memory that lives until the window has answered.
// The memory is always made afresh: a name that someone else holds already is passed over.
void SendBlock(const Device& device, const CQxAudioData& block) {
  constexpr int kNameAttempts = 100;
  wchar_t name[64];
  const DWORD bytes = block.GetLength();
  HANDLE mapping = nullptr;
  for (int attempt = 0; attempt < kNameAttempts && mapping == nullptr; ++attempt) {
    wsprintfW(name, L"VocarellData-%lu-%lu", GetCurrentProcessId(), ++g_block_counter);
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kHeaderBytes + bytes, name);
    if (mapping != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
      CloseHandle(mapping);
      mapping = nullptr;
    }
  }
  if (mapping == nullptr) return;
  if (auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0))) {
    const DWORD header[6] = {0, 0, 0, 0, 0, bytes};
    memcpy(view, header, kHeaderBytes);
    memcpy(view + kHeaderBytes, block.GetData(), bytes);
    UnmapViewOfFile(view);
    SendMessageW(device.data_window, QXMCI_MSG_DATA, reinterpret_cast<WPARAM>(name), 0);
  }
  CloseHandle(mapping);
}

// Plays the ranges of the file (none: from the position to the end) to the sound card, or for file-only
// input to the data window, then sends the completion notice.
void Play(Device* device, HWND callback, std::vector<std::pair<unsigned long, unsigned long>> ranges,
          std::unique_ptr<SoundCard> card) {
  bool failed = false;
  try {
    CQxTheSoundFile file(device->path.c_str(), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    const unsigned long length = file.GetLengthMs();
    if (ranges.empty()) ranges.emplace_back(device->position, length);
    CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    CQxPlaybackEffects effects(DriverFormat().nSamplesPerSec);
    CQxReportPacer positions;
    for (const auto& range : ranges) {
      const unsigned long end = range.second < length ? range.second : length;
      if (range.first < end) device->position = range.first;
      while (!device->stop && device->position < end) {
        const unsigned long ms = end - device->position < kBlockMs ? end - device->position : kBlockMs;
        // The last block at the file's end also takes the samples of its last part millisecond.
        file.Read(device->position, end == length && device->position + ms == end ? ms + 1 : ms, &block);
        if (block.GetLength() == 0) break;
        if (card) {
          if (!PlayShaped(*card, effects, block, device->stop)) break;
        } else if (device->data_window != nullptr) {
          SendBlock(*device, block);
        }
        device->position += ms;
        if (positions.Due(device->position_interval, ms)) {
          PostMessageW(callback, QXMCI_MSG_POSITION, device->position, 0);
        }
      }
    }
    if (card) card->Drain(device->stop);
  } catch (...) {
    failed = true;
  }
  card.reset();
  ReportEnd(*device, callback);
  mciDriverNotify(callback, device->id,
                  device->stop ? MCI_NOTIFY_ABORTED : failed ? MCI_NOTIFY_FAILURE : MCI_NOTIFY_SUCCESSFUL);
}

// Records from the sound card into the file at the position until stopped, then sends the completion
// notice.
void Record(Device* device, HWND callback, QXAUDIO_WRITEMODE mode, std::unique_ptr<SoundCardInput> card) {
  bool failed = false;
  try {
    CQxTheSoundFile file(device->path.c_str(), 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    device->new_file = false;
    file.SetWriteMode(mode);
    CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, kBlockBytes);
    CQxInputMonitor monitor;
    std::vector<int16_t> samples;
    unsigned long reported_length = file.GetLengthMs();
    while (card->Next(&block, device->stop)) {
      if (block.GetLength() == 0) continue;
      file.Write(block, device->position);
      device->position = file.GetPosition();
      if (device->data_out != 0 && device->data_window != nullptr) SendBlock(*device, block);
      samples.resize(block.GetLength() / sizeof(int16_t));
      memcpy(samples.data(), block.GetData(), samples.size() * sizeof(int16_t));
      bool positioned = false;
      for (const QxInputReport& report : monitor.OnBlock(MonitorSettings(*device), samples.data(), samples.size(),
                                                         block.GetLengthMs(), device->position)) {
        PostMessageW(callback, report.message, report.value, 0);
        positioned |= report.message == QXMCI_MSG_POSITION;
      }
      const unsigned long length = file.GetLengthMs();
      if (positioned && length != reported_length) {
        reported_length = length;
        PostMessageW(callback, QXMCI_MSG_LENGTH, length, 0);
      }
    }
    if (file.GetLengthMs() != reported_length) PostMessageW(callback, QXMCI_MSG_LENGTH, file.GetLengthMs(), 0);
    file.Close();
  } catch (...) {
    failed = true;
  }
  card.reset();
  ReportEnd(*device, callback);
  mciDriverNotify(callback, device->id,
                  device->stop ? MCI_NOTIFY_ABORTED : failed ? MCI_NOTIFY_FAILURE : MCI_NOTIFY_SUCCESSFUL);
}

// Winds toward the file's start or end until there or stopped, then sends the completion notice.
void Wind(Device* device, HWND callback, bool rewind, std::unique_ptr<SoundCard> card) {
  const unsigned long length = LengthMs(*device);
  const DWORD factor = device->wind;
  const unsigned long step = kBlockMs * (factor > 1 ? factor : 1);
  CQxReportPacer positions;
  std::unique_ptr<CQxTheSoundFile> file;
  CQxPlaybackEffects effects(DriverFormat().nSamplesPerSec);
  CQxAudioData snippet(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
  try {
    if (card) file = std::make_unique<CQxTheSoundFile>(device->path.c_str(), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  } catch (...) {
    card.reset();  // an unreadable file winds silently
  }
  while (!device->stop && (rewind ? device->position > 0 : device->position < length)) {
    Sleep(kBlockMs);
    const unsigned long at = device->position;
    device->position = rewind ? (at > step ? at - step : 0) : (length - at > step ? at + step : length);
    if (positions.Due(device->position_interval, kBlockMs)) {
      PostMessageW(callback, QXMCI_MSG_POSITION, device->position, 0);
    }
    if (card && device->position < length) {
      try {
        file->Read(device->position, kChatterMs, &snippet);
        PlayShaped(*card, effects, snippet, device->stop);
      } catch (...) {
        card.reset();
      }
    }
  }
  if (card) card->Drain(device->stop);
  card.reset();
  ReportEnd(*device, callback);
  mciDriverNotify(callback, device->id, device->stop ? MCI_NOTIFY_ABORTED : MCI_NOTIFY_SUCCESSFUL);
}

// The ranges of a sections text "start,end;start,end;..." (ms), read no further than kMaxSectionsText;
// false when the text is malformed.
bool ParseSections(LPCSTR text, std::vector<std::pair<unsigned long, unsigned long>>& ranges) {
  constexpr size_t kMaxSectionsText = 4096;
  if (text == nullptr) return false;
  size_t size = 0;
  while (size < kMaxSectionsText && text[size] != 0) ++size;
  if (size == kMaxSectionsText) return false;
  const std::string sections(text, size);
  size_t at = 0;
  while (at < sections.size()) {
    const size_t comma = sections.find(',', at), semicolon = sections.find(';', at);
    if (comma == std::string::npos || semicolon == std::string::npos || comma > semicolon) return false;
    const std::string first = sections.substr(at, comma - at), second = sections.substr(comma + 1, semicolon - comma - 1);
    if (first.empty() || second.empty() || first.find_first_not_of("0123456789") != std::string::npos ||
        second.find_first_not_of("0123456789") != std::string::npos || first.size() > 9 || second.size() > 9) {
      return false;
    }
    ranges.emplace_back(std::stoul(first), std::stoul(second));
    at = semicolon + 1;
  }
  return true;
}

void StopPlayer(Device& device) {
  if (!device.player.joinable()) return;
  device.stop = true;
  device.player.join();
  device.stop = false;
}

DWORD Status(const Device& device, DWORD item, DWORD_PTR& value) {
  const CQxWAVEFormat format(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  switch (item) {
    case MCI_STATUS_LENGTH: value = LengthMs(device); break;
    case MCI_STATUS_POSITION: value = device.position; break;
    case QXMCI_STATUS_FORMAT_TAG: value = format.GetFormatTag(); break;
    case QXMCI_STATUS_CHANNELS: value = format.GetChannels(); break;
    case QXMCI_STATUS_SAMPLES_PER_SEC: value = format.GetSamplesPerSec(); break;
    case QXMCI_STATUS_AVG_BYTES_PER_SEC: value = format.GetAvgBytesPerSec(); break;
    case QXMCI_STATUS_BLOCK_ALIGN: value = format.GetBlockAlign(); break;
    case QXMCI_STATUS_BITS_PER_SAMPLE: value = format.GetBitsPerSample(); break;
    case QXMCI_STATUS_WIND_FACTOR: value = device.wind; break;
    case QXMCI_STATUS_CHATTER_SWITCH: value = device.chatter_switch; break;
    case QXMCI_STATUS_VOR_LEVEL: value = device.vor; break;
    case QXMCI_STATUS_EOS_TIMEOUT: value = device.eos_timeout; break;
    case QXMCI_STATUS_LEVEL_INTERVAL: value = device.level_interval; break;
    case QXMCI_STATUS_POSITION_INTERVAL: value = device.position_interval; break;
    case QXMCI_STATUS_INPUT_REFUSED: value = 0; break;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
  return 0;
}

void SetEx(Device& device, DWORD_PTR flags, const QXMCI_SETEX_PARMS& block) {
  if ((flags & QXMCI_SETEX_WIND) != 0) device.wind = block.dwWindFactor;
  if ((flags & QXMCI_SETEX_CHATTER_SWITCH) != 0) device.chatter_switch = (flags & MCI_SET_ON) != 0 ? 1 : 0;
  if ((flags & QXMCI_SETEX_VOR) != 0) device.vor = block.dwVORLevel;
  if ((flags & QXMCI_SETEX_EOS_TIMEOUT) != 0) device.eos_timeout = block.dwEOSTimeout;
  if ((flags & QXMCI_SETEX_LEVEL_INTERVAL) != 0) device.level_interval = block.dwLevelInterval;
  if ((flags & QXMCI_SETEX_POSITION_INTERVAL) != 0) device.position_interval = block.dwPositionInterval;
  if ((flags & QXMCI_SETEX_DATA_OUT) != 0) device.data_out = (flags & MCI_SET_ON) != 0 ? 1 : 0;
}

DWORD Command(Device& device, UINT message, DWORD_PTR flags, LPARAM parameters) {
  if (parameters == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  const DWORD_PTR callback = *reinterpret_cast<const DWORD_PTR*>(parameters);
  try {
    switch (message) {
      case MCI_OPEN_DRIVER: {
        const auto* open = reinterpret_cast<const MCI_OPEN_PARMSW*>(parameters);
        if ((flags & MCI_OPEN_ELEMENT) != 0) device.path = Narrow(open->lpstrElementName);
        device.new_file = (flags & QXMCI_OPEN_NEW_FILE) != 0;
        device.file_only = (flags & kOpenFileOnly) != 0;
        if (!device.path.empty() && !device.new_file && GetFileAttributesA(device.path.c_str()) == INVALID_FILE_ATTRIBUTES) {
          return MCIERR_FILE_NOT_FOUND;
        }
        return 0;
      }
      case MCI_CLOSE_DRIVER:
        StopPlayer(device);
        return 0;
      case MCI_STATUS: {
        auto* status = reinterpret_cast<MCI_STATUS_PARMS*>(parameters);
        return Status(device, status->dwItem, status->dwReturn);
      }
      case MCI_SET:  // milliseconds; the one format the driver writes
        if ((flags & kDataFormatNotify) != 0) device.data_window = reinterpret_cast<HWND>(callback);
        return 0;
      case MCI_PLAY: {
        std::vector<std::pair<unsigned long, unsigned long>> ranges;
        if ((flags & QXMCI_PLAY_SECTIONS) != 0 &&
            !ParseSections(reinterpret_cast<const QXMCI_PLAY_PARMS*>(parameters)->lpstrSections, ranges)) {
          return MCIERR_BAD_INTEGER;
        }
        StopPlayer(device);
        std::unique_ptr<SoundCard> card;
        if (!device.file_only) {
          card = std::make_unique<SoundCard>();
          if (const DWORD error = card->Open()) return error;
        }
        device.player = std::thread(&Play, &device, reinterpret_cast<HWND>(callback), std::move(ranges), std::move(card));
        return 0;
      }
      case MCI_RECORD: {
        if (device.file_only || device.path.empty()) return MCIERR_UNSUPPORTED_FUNCTION;
        StopPlayer(device);
        auto card = std::make_unique<SoundCardInput>();
        if (const DWORD error = card->Open()) return error;
        const QXAUDIO_WRITEMODE mode =
            (flags & MCI_RECORD_OVERWRITE) != 0 ? QXAUDIO_WRITEMODE_OVERWRITE : QXAUDIO_WRITEMODE_INSERT;
        device.player = std::thread(&Record, &device, reinterpret_cast<HWND>(callback), mode, std::move(card));
        return 0;
      }
      case QXMCI_WIND: {
        if ((flags & (QXMCI_WIND_REWIND | QXMCI_WIND_FORWARD)) == 0 || device.path.empty()) return MCIERR_UNSUPPORTED_FUNCTION;
        StopPlayer(device);
        std::unique_ptr<SoundCard> card;
        if (device.chatter_switch == 0) {
          card = std::make_unique<SoundCard>();
          if (card->Open() != 0) card.reset();
        }
        const bool rewind = (flags & QXMCI_WIND_REWIND) != 0;
        device.player = std::thread(&Wind, &device, reinterpret_cast<HWND>(callback), rewind, std::move(card));
        return 0;
      }
      case MCI_SEEK: {
        const auto* seek = reinterpret_cast<const MCI_SEEK_PARMS*>(parameters);
        const unsigned long length = LengthMs(device);
        device.position = seek->dwTo < length ? seek->dwTo : length;
        return 0;
      }
      case MCI_DELETE: {
        const auto* range = reinterpret_cast<const MCI_WAVE_DELETE_PARMS*>(parameters);
        if (range->dwFrom > range->dwTo) return MCIERR_OUTOFRANGE;
        CQxTheSoundFile file(device.path.c_str(), 1, QXAUDIO_DATAFORMAT_DEFAULT, 0);
        file.DeleteFromFile(range->dwFrom, range->dwTo);
        file.Close();
        device.position = range->dwFrom < LengthMs(device) ? range->dwFrom : LengthMs(device);
        return 0;
      }
      case MCI_SAVE: {
        const auto* save = reinterpret_cast<const MCI_SAVE_PARMSW*>(parameters);
        const std::string target = (flags & MCI_SAVE_FILE) != 0 ? Narrow(save->lpfilename) : device.path;
        if (device.new_file && target == device.path) {
          DeleteFileA(target.c_str());  // a reserved empty name becomes an empty sound file
          CQxTheSoundFile file(target.c_str(), 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
          file.Close();
          device.new_file = false;
        }
        return 0;
      }
      case MCI_STOP:
        StopPlayer(device);
        NotifyDone(device, flags, callback);
        return 0;
      case QXMCI_GET_FILEEXT: {
        auto* block = reinterpret_cast<QXMCI_FILEEXT_PARMS*>(parameters);
        if (block->lpstrBuffer == nullptr || block->dwBufferSize < 6) return MCIERR_PARAM_OVERFLOW;
        lstrcpynA(block->lpstrBuffer, "*.wav", static_cast<int>(block->dwBufferSize));
        return 0;
      }
      case QXMCI_SETEX:
        SetEx(device, flags, *reinterpret_cast<const QXMCI_SETEX_PARMS*>(parameters));
        return 0;
      case QXMCI_FILE_DELETE: {
        const auto* block = reinterpret_cast<const QXMCI_FILE_DELETE_PARMS*>(parameters);
        if (block->lpstrPath == nullptr || DeleteFileA(block->lpstrPath) == 0) return MCIERR_FILE_NOT_FOUND;
        return 0;
      }
      case QXMCI_FILE_COPY: {
        const auto* block = reinterpret_cast<const QXMCI_FILE_COPY_PARMS*>(parameters);
        if (block->lpstrSource == nullptr || block->lpstrTarget == nullptr) return MCIERR_NULL_PARAMETER_BLOCK;
        return CopyFileA(block->lpstrSource, block->lpstrTarget, FALSE) != 0 ? 0 : MCIERR_FILE_NOT_FOUND;
      }
      case QXMCI_GLOBAL_SET: {
        const auto* block = reinterpret_cast<const QXMCI_GLOBAL_SET_PARMS*>(parameters);
        CQxDeviceWideSettings& settings = DeviceWide();
        if (!settings.IsOpen()) return MCIERR_DRIVER_INTERNAL;
        if ((flags & QXMCI_GLOBAL_TONE) != 0) settings.Set(QXMCI_GLOBAL_TONE, block->dwTone);
        if ((flags & QXMCI_GLOBAL_SPEED) != 0) settings.Set(QXMCI_GLOBAL_SPEED, block->dwSpeed);
        if ((flags & QXMCI_GLOBAL_VOLUME) != 0) settings.Set(QXMCI_GLOBAL_VOLUME, block->dwVolume);
        return 0;
      }
      case QXMCI_GLOBAL_STATUS: {
        auto* block = reinterpret_cast<QXMCI_GLOBAL_STATUS_PARMS*>(parameters);
        CQxDeviceWideSettings& settings = DeviceWide();
        if (!settings.IsOpen()) return MCIERR_DRIVER_INTERNAL;
        DWORD value = 0;
        if (!settings.Get(block->dwItem, &value)) return MCIERR_UNSUPPORTED_FUNCTION;
        block->dwReturn = value;
        return 0;
      }
      default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
  } catch (...) {
    return MCIERR_FILE_NOT_SAVED;
  }
}

struct Vocarell {
  using Device = ::Device;
  static constexpr bool kMci = true;
  // The device-wide values live while some process has the driver loaded.
  static void Load() { DeviceWide(); }
  static Device* Open(MCI_OPEN_DRIVER_PARMS& open) {
    auto* device = new Device;
    device->id = open.wDeviceID;
    return device;
  }
  static bool IsCommand(UINT message) { return message >= DRV_RESERVED; }
  static LRESULT Handle(Device& device, UINT message, LPARAM parameter1, LPARAM parameter2) {
    return Command(device, message, static_cast<DWORD_PTR>(parameter1), parameter2);
  }
};

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK DriverProc(DWORD_PTR driver_id, HDRVR driver, UINT message,
                                                            LPARAM parameter1, LPARAM parameter2) {
  return QxDriverProc<Vocarell>(driver_id, driver, message, parameter1, parameter2);
}
