/*
 * Turns each recorded block into a list of reports, from its mean loudness and what earlier blocks
 * left behind. OnBlock() asks both pacers first, then compares the loudness with the VOR threshold
 * and tracks speech and silence. A due position waits until the end of the list, because an end of
 * speech reports it early. One object must see the blocks of one recording in order.
 */
#include "platform/vocarell/input_monitor.h"

#include <cstdlib>

bool CQxReportPacer::Due(DWORD interval_ms, unsigned long block_ms) {
  if (interval_ms == kQxMciNoReports) return false;
  m_elapsed_ms += block_ms;
  if (m_elapsed_ms < interval_ms) return false;
  // The excess is dropped: interval 250 with blocks of 100 reports every 300 ms.
  m_elapsed_ms = 0;
  return true;
}

unsigned long CQxInputMonitor::Level(const int16_t* samples, size_t count) {
  if (count == 0) return 0;
  unsigned long long sum = 0;
  // Widening to int first lets -32768 become 32768, which int16_t cannot hold.
  for (size_t i = 0; i < count; ++i) sum += static_cast<unsigned long long>(std::abs(static_cast<int>(samples[i])));
  return static_cast<unsigned long>(sum / count);
}

std::vector<QxInputReport> CQxInputMonitor::OnBlock(const QxInputMonitorSettings& settings, const int16_t* samples,
                                                    size_t count, unsigned long block_ms,
                                                    unsigned long position_ms) {
  std::vector<QxInputReport> reports;
  const unsigned long level = Level(samples, count);
  if (m_level_pacer.Due(settings.level_interval_ms, block_ms)) reports.push_back({QXMCI_MSG_LEVEL, level});
  bool position_due = m_position_pacer.Due(settings.position_interval_ms, block_ms);
  if (settings.vor_level != 0) {
    const unsigned long percent = level * 100 / kQxMciLevelFullScale;
    const bool speech = (percent < 100 ? percent : 100) >= settings.vor_level;
    if (speech != m_above) {
      m_above = speech;
      reports.push_back({QXMCI_MSG_VOR, speech ? QXMCI_VOR_ABOVE : QXMCI_VOR_BELOW});
    }
    if (speech) {
      m_silence_ms = 0;
      if (!m_in_speech) {
        m_in_speech = true;
        reports.push_back({QXMCI_MSG_SPEECH, QXMCI_SPEECH_BEGIN});
      }
    } else if (m_in_speech) {
      m_silence_ms += block_ms;
      // Strictly more: with a timeout of 100 and blocks of 100, the first silent block keeps the
      // speech open and the second, at 200, ends it.
      if (m_silence_ms > settings.eos_timeout_ms) {
        m_in_speech = false;
        // The end of speech lies at the position reported just before it, due or not.
        reports.push_back({QXMCI_MSG_POSITION, position_ms});
        // The next interval counts from this report.
        m_position_pacer.Reset();
        position_due = false;
        reports.push_back({QXMCI_MSG_SPEECH, QXMCI_SPEECH_END});
      }
    }
  }
  if (position_due) reports.push_back({QXMCI_MSG_POSITION, position_ms});
  return reports;
}
