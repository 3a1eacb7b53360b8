// The speech-codec frame of data format 1 (24 bytes per 10 ms): bytes 0-22 are a bit string read most
// significant bit first whose first fields hold the 20 reflection-coefficient indexes in mixed radix;
// byte 23 is the frame's energy as a signed byte. The excitation fields after the indexes are not used.
#ifndef RECOGNITION_FEATURES_CODEC_FRAME_H
#define RECOGNITION_FEATURES_CODEC_FRAME_H

constexpr unsigned long kQxCodecFrameBytes = 24;
constexpr int kQxCodecCoefficients = 20;

// Unpacks the 20 indexes i0..i19 of a frame.
void QxUnpackCodecIndexes(const unsigned char* frame, int* indexes);
// Reflection coefficients k[1..20] of a frame (k[0] unused): k = T[o + i] with T[x] = tanh((x - 21) / 8)
// rounded to four decimals. False when an index points past the 49-entry table (not a valid frame).
bool QxCodecReflection(const unsigned char* frame, double* k);
// The frame's energy, byte 23 as a signed value.
int QxCodecEnergy(const unsigned char* frame);

#endif  // RECOGNITION_FEATURES_CODEC_FRAME_H
