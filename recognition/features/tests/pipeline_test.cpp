// The push processor and the pull calculator: chains by descriptor id, their refusals, quantised
// output, pushing in any block size equal to pulling, look-ahead counts, Flush, room, and the audio
// filter and read buffer.
#include <gtest/gtest.h>

#include "recognition/features/feature_chain.h"
#include "recognition/features/feature_processor.h"
#include "recognition/features/feature_vector.h"
#include "recognition/features/the_feature_calculator.h"
#include "recognition/features/tests/feature_test_support.h"

namespace {

using Packed = std::vector<CQxVector<unsigned char, 32>>;

CQxFrontEndDescriptor FrontEnd(std::initializer_list<const CQxFeatureDescriptor*> descriptors) {
  CQxFrontEndDescriptor f;
  // The order matters: the calculator that reads the audio comes first, and each later descriptor
  // is a filter over the one before it.
  for (const CQxFeatureDescriptor* d : descriptors) f.Append(*d);
  return f;
}

// The entries depend on position alone, so equal sizes give equal matrices and separate chains can
// be compared exactly.
CQxMatrix<float> TestMatrix(unsigned long rows, unsigned long columns) {
  CQxMatrix<float> m(rows, columns);
  for (unsigned long i = 0; i < rows * columns; ++i) m.GetComponentPtr()[i] = static_cast<float>((i * 29 % 13) - 6) / 20;
  return m;
}

// Ids 2 and 7 belong to no chain element; UnknownIdsAreFatal uses them for its refusals.
const CQxFeatureDescriptor kCepstral(QX_FEATURE_CEPSTRAL), kSpectral(QX_FEATURE_SPECTRAL),
    kScaled(QX_FEATURE_SCALED_SPECTRAL), kId2(2), kId7(7);
const CQxLtsFeatureDsc kLts32(CQxVectorTpl<float>(), 32), kLts63(CQxVectorTpl<float>(), 63);
// The 96 rows are three stacked frames of 32 components, which fits kLts32. Directly over
// 31-component spectra 93 rows would be needed, and MalformedChainsAreRefused uses that mismatch.
const CQxLdaFeatureDsc kLda(TestMatrix(96, 24));
// Factors from 0.5 to 2.8, one for each of the 24 outputs of kLda.
const CQxScalingFeatureDsc kScaling24([] {
  CQxVectorTpl<float> v(24);
  for (unsigned long i = 0; i < 24; ++i) v[i] = 0.5f + i / 10.0f;
  return v;
}());

// Every vector of a pull over the audio, quantised.
Packed PullPacked(const std::string& audio, const CQxFrontEndDescriptor& format, unsigned long buffer_ms) {
  CQxMemoryAudioSource source(audio);
  CQxTheFeatureCalculator calculator(&source, format, buffer_ms);
  Packed packed;
  for (const auto& frame : QxPullAll(&calculator)) {
    // QxPullAll returns plain float rows, so each is copied back into a vector for QxPackFeature.
    // Quantising here makes the pulled frames directly comparable with the bytes a processor
    // pushes out.
    CQxVectorTpl<float> v(static_cast<unsigned long>(frame.size()));
    for (std::size_t k = 0; k < frame.size(); ++k) v[static_cast<unsigned long>(k)] = frame[k];
    packed.emplace_back();
    QxPackFeature(v, &packed.back());
  }
  return packed;
}

// Pushes the audio in blocks of block_bytes (room for 600 vectors each), then flushes.
Packed PushPacked(CQxFeatureProcessor* processor, const std::string& audio, std::size_t block_bytes) {
  Packed out;
  std::vector<CQxVector<unsigned char, 32>> buffer(600);
  for (std::size_t at = 0; at < audio.size(); at += block_bytes) {
    CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
    // The last block may be shorter than the rest, so its length is cut to the bytes that remain.
    block.SetData(audio.data() + at, static_cast<unsigned long>(std::min(block_bytes, audio.size() - at)));
    const unsigned long n = processor->ProcessAudioData(block, buffer.data(), 600);
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  // Flush is called once, so what remains at the end must fit in the 600 vectors. It also leaves
  // the processor ready for new audio, which lets a caller reuse it.
  const unsigned long n = processor->Flush(buffer.data(), 600);
  out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  return out;
}

TEST(FeatureChain, ElementsByDescriptorId) {
  const struct { const char* name; CQxFrontEndDescriptor format; const char* head; unsigned long id, dimension; } kCases[] = {
      {"0", FrontEnd({&kCepstral}), "CQxFtCalc_Cepstral", 0, 32},
      {"1", FrontEnd({&kSpectral}), "CQxFtCalc_Spectral", 1, 31},
      {"3", FrontEnd({&kScaled}), "CQxFtCalc_ScaledSpectral", 3, 32},
      {"1 6", FrontEnd({&kSpectral, &kLts32}), "CQxFtFilterLTS_Spectral", 6, 32},
      {"1 6 4", FrontEnd({&kSpectral, &kLts32, &kLda}), "CQxLdaFeatureFilter", 4, 24},
      {"1 6 4 5", FrontEnd({&kSpectral, &kLts32, &kLda, &kScaling24}), "CQxScalingFeatureFilter", 5, 24},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxFeatureProcessor processor(c.format);
    // Processor, pull calculator and bare chain are built from the same format, so the three ways
    // of building are checked against one table.
    EXPECT_EQ(processor.GetDimension(), c.dimension);
    CQxMemoryAudioSource source("");
    CQxTheFeatureCalculator calculator(&source, c.format, 0);
    EXPECT_EQ(calculator.GetFeatureDescriptor(), c.format);
    // The id of a whole front end is that of its last element: the chain 1 6 4 reports 4.
    EXPECT_EQ(calculator.GetFeatureDescriptor().GetID(), c.id);
    CQxFeatureCalculator* far_end = nullptr;
    // The returned head is the last filter, from which features are pulled. far_end receives the
    // calculator at the other end, the element that reads the audio source.
    auto head = QxBuildFeatureChain(c.format, &source, QxFeatureChainErrors{[] {}, nullptr}, &far_end);
    EXPECT_EQ(head->GetObjectType(), c.head);
    EXPECT_EQ(head->GetFeatureDescriptor().GetID(), c.id);
    EXPECT_EQ(far_end->GetAudioSource(), &source);
  }
}

TEST(FeatureChain, UnknownIdsAreFatal) {
  for (const CQxFeatureDescriptor* unknown : {&kId2, &kId7}) {
    SCOPED_TRACE(unknown->GetID());
    // The processor starts with the default chain, so a failed SetFormat has something to
    // preserve.
    CQxFeatureProcessor processor;
    try {
      processor.SetFormat(FrontEnd({&kSpectral, unknown}));
      ADD_FAILURE() << "accepted";
    } catch (const CQxFatalException& e) {
      EXPECT_EQ(e.GetErrorCode(), 0u);
      EXPECT_EQ(e.GetFunctionName(), "SetFormat");
      EXPECT_EQ(e.GetClassName(), "CQxFeatureProcessor");
      EXPECT_EQ(e.GetAdditionalInfo(), "Unknown feature descriptor id");
    }
    EXPECT_EQ(processor.GetFormat(), QxDefaultFrontEndDescriptor());  // the old chain stays
    CQxMemoryAudioSource source("");
    // The pull calculator meets the unknown id in its constructor, so the error names that class
    // instead of SetFormat.
    try {
      CQxTheFeatureCalculator calculator(&source, FrontEnd({unknown}), 0);
      ADD_FAILURE() << "accepted";
    } catch (const CQxFatalException& e) {
      EXPECT_EQ(e.GetFunctionName(), "CQxTheFeatureCalculator");
      EXPECT_EQ(e.GetAdditionalInfo(), "Unknown feature descriptor id");
    }
  }
}

TEST(FeatureChain, MalformedChainsAreRefused) {
  // This has the id of a scaling filter but is a plain descriptor with no factors, so the id alone
  // must not be enough to build the element.
  const CQxFeatureDescriptor bare_scaling(QX_FEATURE_SCALING);
  const struct { const char* name; CQxFrontEndDescriptor format; const char* info; } kCases[] = {
      {"filter first", FrontEnd({&kLts32}), "Invalid feature chain"},
      {"two calculators", FrontEnd({&kSpectral, &kCepstral}), "Invalid feature chain"},
      {"filter id without parameters", FrontEnd({&kSpectral, &bare_scaling}), "Invalid feature chain"},
      {"LTS over cepstra", FrontEnd({&kCepstral, &kLts32}), "Invalid feature source"},
      {"LDA of the wrong size", FrontEnd({&kSpectral, &kLda}), "Invalid feature source"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      CQxFeatureProcessor processor(c.format);
      ADD_FAILURE() << "accepted";
    } catch (const CQxSeriousException& e) {
      // The two texts separate two kinds of fault: a chain whose shape is wrong, and a well-formed
      // chain in which a filter rejects its input. Both are serious exceptions, while an unknown
      // id is a fatal one.
      EXPECT_EQ(e.GetAdditionalInfo(), c.info);
    }
  }
}

TEST(FeatureProcessor, RefusesWhatDoesNotFitTheFeatureVector) {
  CQxFeatureProcessor processor(FrontEnd({&kCepstral}));
  // SetFormat answers 0 for a format it can't use, here 63 components for a 32-byte vector and
  // then an empty chain, and the previous format stays in force.
  EXPECT_EQ(processor.SetFormat(FrontEnd({&kSpectral, &kLts63})), 0u);
  EXPECT_EQ(processor.SetFormat(CQxFrontEndDescriptor()), 0u);
  EXPECT_EQ(processor.GetFormat(), FrontEnd({&kCepstral}));
  try {
    CQxFeatureProcessor wide(FrontEnd({&kSpectral, &kLts63}));
    ADD_FAILURE() << "accepted";
  } catch (const CQxSeriousException& e) {
    // The constructor has no return value to refuse with, so it throws. The 63 is an error code,
    // not the dimension: EmptyBlockAndUnreadableFormat expects the same code from a 32-component
    // chain.
    EXPECT_EQ(e.GetErrorCode(), 63u);
    EXPECT_EQ(e.GetFunctionName(), "CQxFeatureProcessor");
    EXPECT_EQ(e.GetClassName(), "unknown format");
  }
}

TEST(FeatureProcessor, PushInAnyBlockSizeEqualsPull) {
  // The extra 123 samples keep the signal from being a whole number of 10 ms steps of 160 samples,
  // so a partial frame is left at the end.
  const std::string audio = QxPcmBytes(QxTestSignal(3 * 16000 + 123));
  const struct { const char* name; CQxFrontEndDescriptor format; } kChains[] = {
      {"cepstral", FrontEnd({&kCepstral})},
      {"spectral", FrontEnd({&kSpectral})},
      {"scaled spectral", FrontEnd({&kScaled})},
      {"default", QxDefaultFrontEndDescriptor()},
      {"spectral LTS LDA scaling", FrontEnd({&kSpectral, &kLts32, &kLda, &kScaling24})},
  };
  for (const auto& chain : kChains) {
    SCOPED_TRACE(chain.name);
    const Packed pulled = PullPacked(audio, chain.format, 3000);
    // The read buffer size may change how the audio is fetched, but not the features.
    EXPECT_EQ(PullPacked(audio, chain.format, 0), pulled);
    // Guards against an empty match: if both sides gave nothing, the comparisons below would still
    // hold.
    EXPECT_GT(pulled.size(), 250u);
    CQxFeatureProcessor processor(chain.format);
    // Odd sizes split 16-bit samples between blocks, so the processor has to carry half a sample
    // over. 641 is one byte more than 20 ms, which moves the split along with each block, and the
    // last size pushes everything at once.
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{333}, std::size_t{641}, std::size_t{3200},
                              audio.size()}) {
      SCOPED_TRACE(block);
      EXPECT_EQ(PushPacked(&processor, audio, block), pulled);  // Flush starts each round afresh
    }
  }
}

TEST(FeatureProcessor, LookAheadCounts) {
  const std::string audio = QxPcmBytes(QxTestSignal(16000));
  const struct { const char* name; CQxFrontEndDescriptor format; std::size_t first_ms; unsigned long first, drained; }
      kCases[] = {
          // 52 raw frames (51 look-ahead and one more): 25 ms + 51 x 10 ms.
          {"cepstral", FrontEnd({&kCepstral}), 535, 1, 51},
          // 52 spectral frames need 27 blocks of 20 ms (the first only fills the history); a block
          // gives two frames, so the output lags by 50 or 51.
          {"default", QxDefaultFrontEndDescriptor(), 540, 1, 51},
          {"spectral", FrontEnd({&kSpectral}), 40, 2, 0},
      };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxFeatureProcessor processor(c.format);
    std::vector<CQxVector<unsigned char, 32>> out(600);
    // At 32 bytes per millisecond this stops one sample before the expected point: for cepstra 535
    // * 32 - 2 = 17118 bytes, which must yield nothing. The next call adds the missing 2 bytes and
    // must yield the first vectors.
    EXPECT_EQ(processor.ProcessFrame(audio.data(), static_cast<unsigned long>(c.first_ms * 32 - 2), out.data(), 600), 0u);
    EXPECT_EQ(processor.ProcessFrame(audio.data() + c.first_ms * 32 - 2, 2, out.data(), 600), c.first);
    // Flush gives the frames held back for look-ahead. For the default chain 27 blocks make 52
    // frames, so 1 comes out at once and 51 here. The spectral chain holds none back.
    EXPECT_EQ(processor.Flush(out.data(), 600), c.drained);
    // A second Flush finds nothing left, which shows that the first one emptied the chain.
    EXPECT_EQ(processor.Flush(out.data(), 600), 0u);
  }
}

TEST(FeatureProcessor, QuantisedOutputAndUnusedComponents) {
  CQxFeatureProcessor processor(FrontEnd({&kSpectral}));
  const std::string audio = QxPcmBytes(QxTestSignal(1600));
  std::vector<CQxVector<unsigned char, 32>> out(10);
  // The poison sits in the byte that a 31-component chain has no value for, so the check for 0
  // below proves that it gets written.
  for (auto& v : out) v[31] = 0xEE;  // poison
  unsigned long n = processor.ProcessFrame(audio.data(), static_cast<unsigned long>(audio.size()), out.data(), 10);
  // Flush writes after the vectors already given, and its room shrinks by the same number.
  n += processor.Flush(out.data() + n, 10 - n);
  const Packed pulled = PullPacked(audio, FrontEnd({&kSpectral}), 0);
  // An assertion rather than an expectation, because the loop indexes both lists up to n.
  ASSERT_EQ(n, pulled.size());
  for (unsigned long i = 0; i < n; ++i) {
    EXPECT_EQ(out[i], pulled[i]);
    EXPECT_EQ(out[i][31], 0);  // a 31-component chain leaves the last byte 0
  }
}

TEST(FeatureProcessor, RoomIsNeverOverrunAndTheRestFollows) {
  const std::string audio = QxPcmBytes(QxTestSignal(16000));
  const Packed whole = PullPacked(audio, FrontEnd({&kCepstral}), 0);
  CQxFeatureProcessor processor(FrontEnd({&kCepstral}));
  Packed got;
  // Four vectors are allocated but only room for three is announced; the fourth is the guard.
  std::vector<CQxVector<unsigned char, 32>> out(4);
  // Each call passes a full 3200 bytes, so the length of the audio must be a multiple of that;
  // 16000 samples are 32000 bytes, or ten blocks.
  for (std::size_t at = 0; at < audio.size(); at += 3200) {
    CQxVector<unsigned char, 32> guard;
    guard[0] = 0x5A;
    out[3] = guard;
    // A block of 100 ms can complete about ten cepstral frames, more than the room of 3. The
    // surplus has to wait inside the processor and come out in later calls, in order.
    const unsigned long n = processor.ProcessFrame(audio.data() + at, 3200, out.data(), 3);
    EXPECT_LE(n, 3u);
    EXPECT_EQ(out[3], guard);
    got.insert(got.end(), out.begin(), out.begin() + n);
  }
  // One Flush may not empty the backlog with so little room, so it is repeated until it returns 0.
  for (unsigned long n; (n = processor.Flush(out.data(), 3)) > 0;) got.insert(got.end(), out.begin(), out.begin() + n);
  EXPECT_EQ(got, whole);
}

TEST(FeatureProcessor, SameFormatKeepsTheHistory) {
  const std::string audio = QxPcmBytes(QxTestSignal(16000));
  const Packed whole = PullPacked(audio, QxDefaultFrontEndDescriptor(), 0);
  CQxFeatureProcessor processor;
  std::vector<CQxVector<unsigned char, 32>> out(600);
  Packed got;
  // The cut falls in the middle of the signal, where the default chain has look-ahead frames
  // pending. If they were lost, the joined output would differ from the whole pull.
  const unsigned long half = static_cast<unsigned long>(audio.size() / 2);
  unsigned long n = processor.ProcessFrame(audio.data(), half, out.data(), 600);
  got.insert(got.end(), out.begin(), out.begin() + n);
  // Setting the format already in use succeeds with 1 and must not rebuild the chain, since that
  // would drop the pending frames.
  EXPECT_EQ(processor.SetFormat(QxDefaultFrontEndDescriptor()), 1u);
  n = processor.ProcessFrame(audio.data() + half, static_cast<unsigned long>(audio.size()) - half, out.data(), 600);
  got.insert(got.end(), out.begin(), out.begin() + n);
  n = processor.Flush(out.data(), 600);
  got.insert(got.end(), out.begin(), out.begin() + n);
  EXPECT_EQ(got, whole);
}

TEST(FeatureProcessor, EmptyBlockAndUnreadableFormat) {
  CQxFeatureProcessor processor(FrontEnd({&kCepstral}));
  std::vector<CQxVector<unsigned char, 32>> out(4);
  // An empty block is no error: it gives no vectors and throws nothing.
  EXPECT_EQ(processor.ProcessAudioData(CQxAudioData(), out.data(), 4), 0u);
  CQxAudioData stored(QXAUDIO_DATAFORMAT_SPECTRAL);
  // The length makes the block non-empty; no contents are supplied, as the refusal is about the
  // format.
  stored.SetLength(242 * 40);
  try {
    processor.ProcessAudioData(stored, out.data(), 4);
    ADD_FAILURE() << "no exception";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 63u);
  }
}

TEST(TheFeatureCalculator, RefusesAudioItsCalculatorCannotRead) {
  const struct { const char* name; CQxFrontEndDescriptor format; QXAUDIO_DATAFORMAT audio; } kCases[] = {
      {"cepstral over stored spectra", FrontEnd({&kCepstral}), QXAUDIO_DATAFORMAT_SPECTRAL},
      {"spectral over codec frames", FrontEnd({&kSpectral, &kLts32}), QXAUDIO_DATAFORMAT_CODEC},
      {"scaled spectral over codec frames", FrontEnd({&kScaled}), QXAUDIO_DATAFORMAT_CODEC},
  };
  // The calculator at the audio end decides what can be read, so the LTS filter in the second case
  // makes no difference. The refusal comes at construction with code 49, whereas a processor
  // learns the format from its first block and throws code 63.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxMemoryAudioSource source("", c.audio);
    try {
      CQxTheFeatureCalculator calculator(&source, c.format, 3000);
      ADD_FAILURE() << "accepted";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), 49u);
      EXPECT_EQ(e.GetFunctionName(), "CQxTheFeatureCalculator");
    }
  }
}

TEST(TheFeatureCalculator, ResetStartsAgainFromTheFirstFrame) {
  const std::string audio = QxPcmBytes(QxTestSignal(8000));
  CQxMemoryAudioSource source(audio);
  CQxTheFeatureCalculator calculator(&source, QxDefaultFrontEndDescriptor(), 3000);
  // 8000 samples are 500 ms, or 25 blocks of 20 ms. The first block only fills the history and the
  // other 24 give two frames each, hence 48.
  EXPECT_EQ(calculator.GetFeatureCount(), 48u);
  const auto first = QxPullAll(&calculator);
  calculator.Reset();
  // The floats must match exactly, so Reset has to rewind the audio and clear the state of each
  // element in the chain.
  EXPECT_EQ(QxPullAll(&calculator), first);
  CQxVector<unsigned char, 32> packed;
  // The overload that fills a quantised vector shares the position of the float one, so after a
  // full pull it is at the end too.
  EXPECT_EQ(calculator.GetNextFeature(&packed), 0u);
}

TEST(AudioFilter, ForwardsAndRefusesTheFormWithoutLength) {
  CQxMemoryAudioSource source(std::string(640, '\x01'));
  CQxAudioFilter filter(&source);
  // 640 bytes at 32 bytes per millisecond are 20 ms, and the 5 ms read below is 160 bytes.
  EXPECT_EQ(filter.GetLengthMs(), 20u);
  EXPECT_EQ(filter.GetLengthBytes(), 640u);
  EXPECT_EQ(filter.GetDataFormat(), QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  CQxAudioData data;
  EXPECT_EQ(filter.GetNextAudioData(&data, 5), 1u);
  EXPECT_EQ(data.GetLength(), 160u);
  try {
    // The overload without a length is refused even though audio is left in the source.
    filter.GetNextAudioData(&data);
    ADD_FAILURE() << "no exception";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 12u);
    EXPECT_EQ(e.GetFunctionName(), "CQxAudioFilter");
    EXPECT_EQ(e.GetClassName(), "GetNextAudioData");
    EXPECT_EQ(e.GetParameters(), "invalid use of function");
  }
}

TEST(AudioReadBuffer, ServesSmallReadsFromLargeBlocksUpToTheEnd) {
  std::string audio;
  // The pattern repeats every 251 bytes, which shares no factor with 32 or with a 40 ms block of
  // 1280 bytes. A piece served from the wrong place therefore shows up as different bytes.
  for (int i = 0; i < 105 * 32; ++i) audio += static_cast<char>(i % 251);
  CQxMemoryAudioSource source(audio);
  CQxAudioReadBuffer buffer(&source, 40);
  CQxAudioData data;
  std::string got;
  // The reads end at 25, 35, 45, 95 and 102 ms, while the blocks end at 40, 80 and 105 ms. The
  // third read crosses a block end and the fourth takes from two blocks.
  const unsigned long kReads[] = {25, 10, 10, 50, 7};  // crosses block ends and spans more than one block
  for (unsigned long ms : kReads) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(buffer.GetNextAudioData(&data, ms), 1u);
    EXPECT_EQ(data.GetLength(), ms * 32);
    got.append(data.GetData(), data.GetLength());
  }
  EXPECT_EQ(got, audio.substr(0, got.size()));
  // Three source reads serve the five requests: 40, 40 and the remaining 25 ms.
  EXPECT_EQ(source.reads, 3);
  // A request that can't be met in full returns 0 but still hands over what is left, so a caller
  // must look at the length before dropping the data.
  EXPECT_EQ(buffer.GetNextAudioData(&data, 10), 0u);  // only 3 ms are left
  EXPECT_EQ(data.GetLength(), 3u * 32);
  // Reset has to discard the buffered block and rewind the source; the next millisecond is again
  // the first of the audio.
  buffer.Reset();
  EXPECT_EQ(buffer.GetNextAudioData(&data, 1), 1u);
  EXPECT_EQ(std::string(data.GetData(), 32), audio.substr(0, 32));
}

}  // namespace
