// CQxSuperFrameTempl<T>: several consecutive frames side by side in one row (oldest first), the input
// of the LDA projection. Appending a frame shifts the row left by the frame's length.
#ifndef RECOGNITION_FEATURES_SUPER_FRAME_H
#define RECOGNITION_FEATURES_SUPER_FRAME_H

#include <algorithm>
#include <cassert>

#include "platform/basalk.h"
#include "platform/numerel.h"

template <typename T>
class CQxSuperFrameTempl : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxSuperFrameTempl"; }

  // A row of frames x dimension zeros.
  virtual void SetSize(unsigned long dimension, unsigned long frames) {
    m_row.SetLength(dimension * frames);
    m_frames = frames;
  }
  // Shifts the row left by the frame's length and appends the frame (no longer than the row).
  virtual CQxSuperFrameTempl& operator<<(const CQxVectorTpl<T>& frame) {
    Append(frame.GetComponentPtr(), frame.Length());
    return *this;
  }
  // The same for a packed feature vector, its bytes taken as values.
  virtual CQxSuperFrameTempl& operator<<(const CQxVector<unsigned char, 32>& frame) {
    T values[32];
    for (unsigned long i = 0; i < 32; ++i) values[i] = static_cast<T>(frame[i]);
    Append(values, 32);
    return *this;
  }
  // The row becomes the frame; one frame.
  CQxSuperFrameTempl& operator=(const CQxVectorTpl<T>& frame) {
    m_row = frame;
    m_frames = 1;
    return *this;
  }

  const CQxVectorTpl<T>& GetRow() const { return m_row; }
  unsigned long GetFrameCount() const { return m_frames; }

 private:
  void Append(const T* values, unsigned long length) {
    assert(length <= m_row.Length());
    T* row = m_row.GetComponentPtr();
    std::copy(row + length, row + m_row.Length(), row);
    std::copy(values, values + length, row + m_row.Length() - length);
  }

  CQxVectorTpl<T> m_row;
  unsigned long m_frames = 0;
};

#endif  // RECOGNITION_FEATURES_SUPER_FRAME_H
