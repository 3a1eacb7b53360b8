// CQxFrameScorer: the acoustic side of the recognizer core. It maps every segment slot (symbol × G +
// segment, G segments per symbol) to its model in the acoustic references, keeps the six-vector
// feature delay line, the preselection and the ring of distance rows (one row per frame, G × states
// per segment rows). Monophone slots are scored for every vector (with preselection); context-symbol
// slots are scored on demand from the delayed vector, the first time the search needs them.
// Pure computation: it does not own the references or the inventory; it allocates only in Init.
#ifndef RECOGNITION_CORE_FRAME_SCORER_H
#define RECOGNITION_CORE_FRAME_SCORER_H

#include <cstdint>
#include <vector>

#include "platform/lautmark.h"

class CQxFrameScorer {
 public:
  static constexpr int32_t kNotComputed = 8192;  // distance not yet computed in this frame
  static constexpr int32_t kMaxDistance = 8191;
  static constexpr unsigned kDelaySlots = 6;
  static constexpr uint32_t kPreselectionChange = 140;  // change beyond which preselection runs again

  // Builds the slot tables and the distance ring. The references must be attached to the inventory's
  // symbols and converted (halved). Throws CQxSeriousException code 2 ("Init") when the inventory's
  // shape does not fit the delay line (G × states per segment must be 6) or a slot has no model.
  void Init(const CQxRecSymInventory& inventory, CQxAcousticalReferences& references);
  // Empties the delay line, the preselection reference and the ring; the first row becomes current.
  void Start();
  // One feature vector (32 bytes) with its time stamp: scores the monophone slots into the current
  // row, advances the ring and the delay line. Afterwards CurrentRow() belongs to the delayed frame.
  void ScoreFeatureVector(const uint8_t* feature, uint32_t time_ms);
  // Marks the context-symbol part of the current row as not computed.
  void ClearContextDistances();
  // The distance of a slot in the current row; context slots are computed on first use.
  int32_t Distance(uint32_t slot) {
    int32_t& d = m_current_row[slot];
    if (d == kNotComputed) d = SlotDistance(slot, false);
    return d;
  }
  // Row k rows after the current one (0 = current), wrapping; for the phoneme lookahead.
  const int32_t* RowAfterCurrent(uint32_t k) const;

  uint32_t SlotCount() const { return m_slots; }
  uint32_t MonophoneSlots() const { return m_monophone_slots; }
  uint32_t RowCount() const { return m_row_count; }
  uint32_t SearchTime() const { return m_search_time; }
  uint32_t PreviousSearchTime() const { return m_previous_search_time; }
  // The preselection bound (0-256) of the last preselection, and how many preselections ran.
  uint32_t PreselectionBound() const { return m_bound; }
  uint32_t PreselectionRuns() const { return m_preselection_runs; }

 private:
  struct Slot {
    uint32_t proto_count;
    const QxDistanceProto* protos;
    const uint32_t* weights;
    MSB_t* msb;
  };
  int32_t SlotDistance(uint32_t slot, bool preselected) const;
  void Preselect();

  std::vector<Slot> m_slot_table;
  uint32_t m_slots = 0, m_monophone_slots = 0, m_total_protos = 0, m_row_count = 0;
  std::vector<int32_t> m_rows;
  int32_t* m_current_row = nullptr;
  uint32_t m_current_row_index = 0;

  alignas(16) uint8_t m_delay[kDelaySlots][32] = {};
  uint32_t m_delay_time[kDelaySlots] = {};
  unsigned m_delay_slot = 0;
  alignas(16) uint8_t m_current[32] = {};         // stored form v / 2 + 128
  alignas(16) uint8_t m_current_halved[32] = {};  // v / 2, for the fast distance
  uint8_t m_reference[32] = {};
  int32_t m_current_sum = 0;
  uint32_t m_bound = 256, m_preselection_runs = 0;
  bool m_first_frame = true;
  uint32_t m_search_time = 0, m_previous_search_time = 0;
};

#endif  // RECOGNITION_CORE_FRAME_SCORER_H
