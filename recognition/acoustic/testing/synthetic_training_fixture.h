// Synthetic training data: sentences of silence, "a" and "b" (the alignment fixture's inventory) whose
// segments are noisy clusters around known values, as feature-file blocks of a train set; and a
// training log that records its lines and can interrupt the trainer.
#ifndef RECOGNITION_ACOUSTIC_TESTING_SYNTHETIC_TRAINING_FIXTURE_H
#define RECOGNITION_ACOUSTIC_TESTING_SYNTHETIC_TRAINING_FIXTURE_H

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "recognition/acoustic/ac_trainer_base.h"
#include "recognition/acoustic/phonetic_symbol_tree.h"
#include "recognition/acoustic/train_set.h"
#include "recognition/acoustic/testing/alignment_fixture.h"

// Generated value of every component of a frame of each segment id.
inline const std::map<unsigned long, int> kSegmentValue = {{0, -80}, {3, -40}, {4, 0}, {5, 40}, {6, 80}, {7, 20}, {8, -20}};

inline const std::vector<std::vector<unsigned long>> kTrainSentences = {
    {0, 1, 2, 0}, {0, 2, 1, 0}, {0, 1, 0, 2, 0}, {0, 2, 0, 1, 0}, {0, 1, 2, 1, 0}, {0, 2, 1, 2, 0}};

// TOP(si/0, V(a/1, b/2)): the regression classes of the fixture's monophones.
inline CQxPhSymbolTree RegressionClassTree() {
  auto* top = new Node<Symbol>(Symbol(0, "TOP"));
  auto* v = new Node<Symbol>(Symbol(0, "V"));
  auto child = [](Node<Symbol>* parent, Node<Symbol>* node, bool first) {
    (first ? parent->firstChild : parent->secondChild) = node;
    node->parent = parent;
  };
  child(top, new Node<Symbol>(Symbol(0, "si")), true);
  child(top, v, false);
  child(v, new Node<Symbol>(Symbol(1, "a")), true);
  child(v, new Node<Symbol>(Symbol(2, "b")), false);
  CQxPhSymbolTree tree;
  tree.SetRoot(top);
  return tree;
}

// Collects the log lines (without their time stamps) and can interrupt a trainer when a line starts
// with a given text.
class RecordingLog : public CQxLogFile {
 public:
  RecordingLog(const CQxString& path, CQxAcTrainerBase* trainer, std::string interrupt_at = "")
      : CQxLogFile(path, "", 0), m_trainer(trainer), m_interrupt_at(std::move(interrupt_at)) {
    Start();
  }
  std::vector<std::string> lines;
  std::vector<unsigned long> progress_at_iteration;

 protected:
  void Duplicate(const CQxString& line) const override {
    std::string text = line.GetText();
    text = text.substr(text.find("  ") + 2);  // after the time stamp
    auto* self = const_cast<RecordingLog*>(this);
    self->lines.push_back(text);
    if (text.find("--- Iteration") != std::string::npos) self->progress_at_iteration.push_back(m_trainer->ProgressGet());
    if (!m_interrupt_at.empty() && text.find(m_interrupt_at) != std::string::npos) m_trainer->Interrupt();
  }

 private:
  CQxAcTrainerBase* m_trainer;
  std::string m_interrupt_at;
};

class SyntheticTrainingTest : public AlignmentTest {
 protected:
  // A sentence's frames and the segment id of each frame; durations and noise from the seed. A
  // speaker's frames are scale × the generated value + shift.
  struct Generated {
    Frames frames;
    std::vector<unsigned long> truth;
  };
  Generated Generate(const std::vector<unsigned long>& symbols, uint32_t seed, double scale = 1, double shift = 0) {
    Generated g;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (unsigned long symbol : symbols) {
      const CQxRecognitionSymbol& s = m_inventory.GetSymbol(symbol);
      for (unsigned long k = 0; k < s.GetSegCount(); ++k) {
        const unsigned long id = s.GetSegID(k, 0);
        const unsigned long frames = (symbol == m_inventory.GetSilenceSymbol() ? 8 : 4) + next() % 7;
        for (unsigned long f = 0; f < frames; ++f) {
          std::vector<float> frame(32);
          for (float& v : frame) v = static_cast<float>(std::lround(scale * kSegmentValue.at(id) + shift) + static_cast<int>(next() % 7) - 3);
          g.frames.push_back(frame);
          g.truth.push_back(id);
        }
      }
    }
    return g;
  }
  // Two renditions of every training sentence by the speaker, under names starting with prefix.
  void FillTrainSet(CQxTrainSet* set, const std::string& prefix, double scale = 1, double shift = 0) {
    set->SetTrainSetDataFile(CQxFileName(Path(prefix + "ZZ1.Trs")));
    uint32_t seed = 1;
    for (int round = 0; round < 2; ++round) {
      for (const auto& sentence : kTrainSentences) {
        const std::string base = prefix + "T" + std::to_string(seed);
        std::unique_ptr<CQxAcBlock> block = FeatureBlock(base.c_str(), Generate(sentence, seed++, scale, shift).frames, {});
        const CQxSymSequenceList symbols = SymbolsOf(sentence);
        block->SetRecSymSeqList(symbols);
        set->AddBlock(block.release());
      }
    }
  }
  static CQxSymSequenceList SymbolsOf(const std::vector<unsigned long>& sentence) {
    CQxSymSequence sequence;
    for (unsigned long n : sentence) sequence.Insert(n, -1);
    CQxSymSequenceList list;
    list.Insert(sequence, -1);
    return list;
  }

  CQxAcDistanceCalculator m_calculator;
};

#endif  // RECOGNITION_ACOUSTIC_TESTING_SYNTHETIC_TRAINING_FIXTURE_H
