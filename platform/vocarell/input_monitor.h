// What the driver reports about the audio it records, block by block: the level, the crossings of the
// VOR threshold, the begin and end of speech, and the position, each paced by the device's settings.
// The driver posts the reports in the order given to the record command's callback window; it hands
// every block to the data window whatever the VOR decision, so that the client's byte count stays the
// file position (the client places the end of stream at the position reported just before the end of
// speech, which the monitor always reports). Pure computation: no window, no device, no threads.
#ifndef PLATFORM_VOCARELL_INPUT_MONITOR_H
#define PLATFORM_VOCARELL_INPUT_MONITOR_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vocarell.h"

// The extended settings the monitor follows (QXMCI_SETEX_PARMS).
struct QxInputMonitorSettings {
  DWORD vor_level = 0;           // percent; 0 switches VOR off
  DWORD eos_timeout_ms = 0;      // silence after speech longer than this ends the speech
  DWORD level_interval_ms = 0;   // 0: a level for every block; 0xFFFFFFFF: none
  DWORD position_interval_ms = 0;  // likewise for positions
};

struct QxInputReport {
  UINT message;  // QXMCI_MSG_LEVEL, QXMCI_MSG_VOR, QXMCI_MSG_SPEECH or QXMCI_MSG_POSITION
  WPARAM value;
  bool operator==(const QxInputReport&) const = default;
};

// Paces reports of one kind: due for every block with interval 0, never with kQxMciNoReports, else
// once the blocks since the last report add up to the interval.
class CQxReportPacer {
 public:
  bool Due(DWORD interval_ms, unsigned long block_ms);
  void Reset() { m_elapsed_ms = 0; }

 private:
  unsigned long m_elapsed_ms = 0;
};

class CQxInputMonitor {
 public:
  // The reports for one recorded block of block_ms milliseconds after which the file position is
  // position_ms, in the order to post them.
  std::vector<QxInputReport> OnBlock(const QxInputMonitorSettings& settings, const int16_t* samples, size_t count,
                                     unsigned long block_ms, unsigned long position_ms);
  // The level of samples as the driver reports it: the mean absolute sample value (0 for none).
  static unsigned long Level(const int16_t* samples, size_t count);

 private:
  CQxReportPacer m_level_pacer;
  CQxReportPacer m_position_pacer;
  bool m_above = false;
  bool m_in_speech = false;
  unsigned long m_silence_ms = 0;
};

#endif  // PLATFORM_VOCARELL_INPUT_MONITOR_H
