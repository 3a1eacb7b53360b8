// CQxMCIDataDelivery: hands the audio blocks that the MCI driver records to the machine's client and
// places the end of stream that the driver reports as a position (end of speech) between the audio
// before and after it. Byte positions count delivered audio bytes: "delivered" is the position after the
// last block, "last" the position before it. Every utterance ends with exactly one end of stream: an end
// that lies before the block still to deliver is sent before it, and one inside a block that is not on
// a sample-frame boundary is moved back to the frame boundary before it.
//
// QxReadMCIDataBlock reads one block that the driver left in named shared memory: six 32-bit header
// words, the sixth the byte count, then the audio. Name, header and count are checked against what is
// actually mapped.
//
// No lock: blocks arrive on the data thread and speech boundaries on the notify thread, as the driver
// posts them.
#ifndef AUDIO_CORE_MCI_DATA_DELIVERY_H
#define AUDIO_CORE_MCI_DATA_DELIVERY_H

#include "platform/audiary/audio_data.h"

class CQxMCIDataDelivery : public CQxObject {
 public:
  // Receives the data notifications (the block holds the bytes to report; copy before returning) and
  // the ends of stream.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void OnDeliveredData(const CQxAudioData& block) = 0;
    virtual void OnDeliveredEOS() = 0;
  };

  explicit CQxMCIDataDelivery(Sink& sink) : m_sink(sink) {}
  CQxString GetObjectType() const override { return "CQxMCIDataDelivery"; }

  // Bytes of one sample frame (at least 1).
  void SetBlockAlign(unsigned long bytes) { m_align = bytes != 0 ? bytes : 1; }
  // A seek or a delete: both byte positions move to bytes, and no end is pending.
  void MoveTo(unsigned long bytes);
  void ClearPendingEnd() { m_pending_end = 0; }

  // Delivers the block's valid bytes; the block is used as the carrier (its bytes may move).
  void Deliver(CQxAudioData& block);
  // The driver reported the end of speech at end_bytes (the last position it reported).
  void OnEndOfSpeech(unsigned long end_bytes);
  void OnBeginOfSpeech() { m_end_seen = 0; }
  // The input ended: one end of stream unless an end of speech was seen and its end of stream was sent
  // already; without_vor (file-only input or no VOR level) always sends one.
  void OnInputStopped(bool without_vor);

  unsigned long GetLastBytes() const { return m_last; }
  unsigned long GetDeliveredBytes() const { return m_delivered; }
  unsigned long GetPendingEnd() const { return m_pending_end; }
  unsigned long GetEndSeen() const { return m_end_seen; }

 private:
  void SendEOS();

  Sink& m_sink;
  unsigned long m_align = 1;
  unsigned long m_last = 0;
  unsigned long m_delivered = 0;
  unsigned long m_pending_end = 0;
  unsigned long m_end_seen = 0;
};

// Fills block (valid length = the byte count) from the shared memory block named name. 0, with the
// block unchanged, when the name is not a readable text of at most MAX_PATH characters, the memory
// cannot be opened, the header or the count exceeds the mapping, or the count exceeds the block's
// capacity.
unsigned long QxReadMCIDataBlock(const wchar_t* name, CQxAudioData& block);

#endif  // AUDIO_CORE_MCI_DATA_DELIVERY_H
