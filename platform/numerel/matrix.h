// CQxMatrix<T>: a dense rows x columns matrix stored row-major, and CQxVectorTpl<T>, the one-row
// matrix that feature frames travel in. Header-only: float and double are the element types in use.
// Stream form (little-endian): u32 rows, u32 columns, then rows x columns elements row by row, each
// as its IEEE bit pattern (4 bytes for float, 8 for double).
#ifndef PLATFORM_NUMEREL_MATRIX_H
#define PLATFORM_NUMEREL_MATRIX_H

#include <cassert>
#include <cstdint>
#include <istream>
#include <ostream>
#include <type_traits>
#include <vector>

#include "platform/basalk/object.h"
#include "platform/basalk/qx_string.h"
#include "platform/basalk/stream_io.h"

template <typename T>
class CQxMatrix : public CQxObject {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>, "float or double elements");

 public:
  CQxMatrix() = default;
  // All elements 0.
  CQxMatrix(unsigned long rows, unsigned long columns)
      : m_rows(rows), m_columns(columns), m_elements(static_cast<std::size_t>(rows) * columns, T(0)) {}
  CQxString GetObjectType() const override { return "CQxMatrix"; }

  unsigned long Rows() const { return m_rows; }
  unsigned long Columns() const { return m_columns; }
  // Gives the matrix the new size with every element 0 (nothing of the old contents is kept).
  void SetSize(unsigned long rows, unsigned long columns) {
    m_rows = rows;
    m_columns = columns;
    m_elements.assign(static_cast<std::size_t>(rows) * columns, T(0));
  }

  T& operator()(unsigned long row, unsigned long column) {
    assert(row < m_rows && column < m_columns);
    return m_elements[static_cast<std::size_t>(row) * m_columns + column];
  }
  T operator()(unsigned long row, unsigned long column) const {
    assert(row < m_rows && column < m_columns);
    return m_elements[static_cast<std::size_t>(row) * m_columns + column];
  }
  // The row-major element array (Rows() x Columns() elements).
  T* GetComponentPtr() { return m_elements.data(); }
  const T* GetComponentPtr() const { return m_elements.data(); }

  // Every element becomes value.
  CQxMatrix& operator=(T value) {
    for (T& e : m_elements) e = value;
    return *this;
  }
  // Element by element product with a matrix of the same size.
  CQxMatrix& DotMult(const CQxMatrix& other) {
    assert(other.m_rows == m_rows && other.m_columns == m_columns);
    for (std::size_t i = 0; i < m_elements.size(); ++i) m_elements[i] *= other.m_elements[i];
    return *this;
  }

  bool operator==(const CQxMatrix& other) const {
    return m_rows == other.m_rows && m_columns == other.m_columns && m_elements == other.m_elements;
  }
  bool operator!=(const CQxMatrix& other) const { return !(*this == other); }

 private:
  unsigned long m_rows = 0;
  unsigned long m_columns = 0;
  std::vector<T> m_elements;
};

// *product := left x right; left.Columns() must equal right.Rows(). The product is resized only when
// its size differs, so a caller that keeps it allocates once.
template <typename T>
void QxMultiply(const CQxMatrix<T>& left, const CQxMatrix<T>& right, CQxMatrix<T>* product) {
  assert(left.Columns() == right.Rows());
  if (product->Rows() != left.Rows() || product->Columns() != right.Columns())
    product->SetSize(left.Rows(), right.Columns());
  const unsigned long inner = left.Columns(), columns = right.Columns();
  const T* a = left.GetComponentPtr();
  const T* b = right.GetComponentPtr();
  T* p = product->GetComponentPtr();
  for (unsigned long i = 0; i < left.Rows(); ++i) {
    T* row = p + static_cast<std::size_t>(i) * columns;
    for (unsigned long j = 0; j < columns; ++j) row[j] = T(0);
    for (unsigned long k = 0; k < inner; ++k) {
      const T factor = a[static_cast<std::size_t>(i) * inner + k];
      const T* b_row = b + static_cast<std::size_t>(k) * columns;
      for (unsigned long j = 0; j < columns; ++j) row[j] += factor * b_row[j];
    }
  }
}

// A one-row matrix: the form in which a feature frame passes along a feature chain.
template <typename T>
class CQxVectorTpl : public CQxMatrix<T> {
 public:
  CQxVectorTpl() : CQxMatrix<T>(1, 0) {}
  explicit CQxVectorTpl(unsigned long length) : CQxMatrix<T>(1, length) {}
  CQxString GetObjectType() const override { return "CQxVectorTpl"; }

  // Number of components (the columns of the one row).
  unsigned long Length() const { return this->Columns(); }
  // One row of length components, all 0.
  void SetLength(unsigned long length) { this->SetSize(1, length); }
  T& operator[](unsigned long i) { return (*this)(0, i); }
  T operator[](unsigned long i) const { return (*this)(0, i); }
};

namespace numerel_detail {
inline void WriteElement(std::ostream& out, float v) { QxWriteF32(out, v); }
inline void WriteElement(std::ostream& out, double v) { QxWriteF64(out, v); }
inline bool ReadElement(std::istream& in, float* v) { return QxReadF32(in, v); }
inline bool ReadElement(std::istream& in, double* v) { return QxReadF64(in, v); }
}  // namespace numerel_detail

template <typename T>
std::ostream& operator<<(std::ostream& out, const CQxMatrix<T>& m) {
  QxWriteU32(out, m.Rows());
  QxWriteU32(out, m.Columns());
  const T* e = m.GetComponentPtr();
  for (std::size_t i = 0, n = static_cast<std::size_t>(m.Rows()) * m.Columns(); i < n; ++i)
    numerel_detail::WriteElement(out, e[i]);
  return out;
}

// Sizes are checked against what the stream still holds before anything is allocated. On a short or
// bad stream failbit is set and the matrix is unchanged.
template <typename T>
std::istream& operator>>(std::istream& in, CQxMatrix<T>& m) {
  uint32_t rows = 0, columns = 0;
  if (!QxReadU32(in, &rows) || !QxReadU32(in, &columns)) return in;
  const uint64_t count = static_cast<uint64_t>(rows) * columns;
  if (!QxStreamCanHold(in, count, sizeof(T))) {
    in.setstate(std::ios::failbit);
    return in;
  }
  std::vector<T> elements;
  for (uint64_t i = 0; i < count; ++i) {
    T v;
    if (!numerel_detail::ReadElement(in, &v)) return in;
    elements.push_back(v);
  }
  CQxMatrix<T> read(rows, columns);
  for (uint64_t i = 0; i < count; ++i) read.GetComponentPtr()[i] = elements[i];
  m = read;
  return in;
}

#endif  // PLATFORM_NUMEREL_MATRIX_H
