// Real speech: a sentence synthesised at build time (espeak-ng, converted to 16-bit 16 kHz with half a
// second of digital silence on each side) read from its WAVE file.
#include <gtest/gtest.h>

#include <algorithm>

#include "recognition/features/feature_processor.h"
#include "recognition/features/feature_vector.h"
#include "recognition/features/the_feature_calculator.h"
#include "recognition/features/tests/feature_test_support.h"

namespace {

constexpr char kSpeechFile[] = "features_speech.wav";

// Component `component` of every frame of the file through the front end.
std::vector<float> ComponentOverTime(CQxTheSoundFile* file, const CQxFrontEndDescriptor& format, unsigned long component) {
  // The same file object serves several calls in a row; without the rewind a later call would
  // start where the previous one stopped reading.
  file->Reset();
  CQxTheFeatureCalculator calculator(file, format, 3000);
  std::vector<float> values;
  for (const auto& frame : QxPullAll(&calculator)) values.push_back(frame[component]);
  return values;
}

// Takes its own copy because nth_element reorders the values. For an even count it returns the
// upper of the two middle values: {4, 1, 3, 2} gives index 2, so 3. The vector must not be empty.
float Median(std::vector<float> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

TEST(Speech, SpeechFramesHaveClearlyMoreEnergyThanSilence) {
  ASSERT_TRUE(CQxFileSystemFile(CQxFileName(kSpeechFile)).IsOnDisk()) << kSpeechFile << " was not made by the build";
  CQxTheSoundFile file(kSpeechFile, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  ASSERT_GT(file.GetLengthMs(), 2000u);
  const struct { const char* name; QX_FEATURE_DESCRIPTOR_ID id; unsigned long component; float margin; } kCases[] = {
      {"cepstral log energy", QX_FEATURE_CEPSTRAL, 30, 100},
      {"spectral mean level", QX_FEATURE_SPECTRAL, 30, 50},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case builds a descriptor with a single feature, so the component index counts within
    // that feature alone.
    CQxFrontEndDescriptor format;
    format.Append(CQxFeatureDescriptor(c.id));
    const std::vector<float> energy = ComponentOverTime(&file, format, c.component);
    // Guards the slices below: they take 40 and 60 frames from either end, so more than 200 frames
    // leave over 80 for the speech part and Median never sees an empty vector.
    ASSERT_GT(energy.size(), 200u);
    // The first and last 0.4 s are silence; the middle is mostly speech.
    const std::vector<float> silence_start(energy.begin(), energy.begin() + 40);
    const std::vector<float> silence_end(energy.end() - 40, energy.end());
    // With 40 frames to 0.4 s, 60 frames are 0.6 s, which skips the half second of silence and
    // another 0.1 s at each edge.
    const std::vector<float> speech(energy.begin() + 60, energy.end() - 60);
    const float loudest_silence = std::max(*std::max_element(silence_start.begin(), silence_start.end()),
                                           *std::max_element(silence_end.begin(), silence_end.end()));
    // The median tolerates pauses between words as long as they fill less than half of the
    // stretch, while the silence is represented by its loudest single frame.
    EXPECT_GT(Median(speech), loudest_silence + c.margin) << "median speech " << Median(speech) << ", silence "
                                                          << loudest_silence;
  }
}

// Runs the same audio through both routes, pulling frames from a calculator and pushing messages
// into a processor, and expects identical packed vectors in the same order.
TEST(Speech, MessagesOfTheRecorderGiveWhatTheFileGives) {
  ASSERT_TRUE(CQxFileSystemFile(CQxFileName(kSpeechFile)).IsOnDisk()) << kSpeechFile << " was not made by the build";
  CQxTheSoundFile file(kSpeechFile, 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
  CQxTheFeatureCalculator calculator(&file, QxDefaultFrontEndDescriptor(), 3000);
  std::vector<CQxVector<unsigned char, 32>> pulled;
  for (const auto& frame : QxPullAll(&calculator)) {
    CQxVectorTpl<float> v(static_cast<unsigned long>(frame.size()));
    for (std::size_t k = 0; k < frame.size(); ++k) v[static_cast<unsigned long>(k)] = frame[k];
    pulled.emplace_back();
    QxPackFeature(v, &pulled.back());
  }
  // Pulling has consumed the file, so it is rewound before the second route reads it.
  file.Reset();
  CQxFeatureProcessor processor;
  std::vector<CQxVector<unsigned char, 32>> pushed, buffer(600);
  CQxAudioData message(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 3200);
  // The last read may return false and still deliver audio, so the loop ends only when a read
  // returns false and leaves the message empty.
  while (file.GetNextAudioData(&message, 100) || message.GetLength() > 0) {
    const unsigned long n = processor.ProcessAudioData(message, buffer.data(), 600);
    pushed.insert(pushed.end(), buffer.begin(), buffer.begin() + n);
  }
  // Vectors that the processor hands out only at the end of the audio are collected here; they
  // belong to the comparison as well.
  const unsigned long n = processor.Flush(buffer.data(), 600);
  pushed.insert(pushed.end(), buffer.begin(), buffer.begin() + n);
  // Checked apart from the contents so that a failure prints both counts.
  EXPECT_EQ(pushed.size(), pulled.size());
  EXPECT_TRUE(pushed == pulled);
}

}  // namespace
