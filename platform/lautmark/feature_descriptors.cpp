/*
 * Describes the elements of a feature chain by id, dimension and parameters, and copies, compares
 * and stores these descriptions. The base class writes the common head and lets each subclass add
 * its parameters; its static reader picks the subclass from the stored id. The front-end
 * descriptor owns an ordered list of such elements, copies them through Clone and answers for its
 * id and dimension with the last one. Reading a front end runs the element reader once per entry
 * and assigns the result only when the whole list is complete.
 */
#include "platform/lautmark/feature_descriptors.h"

#include <cassert>
#include <istream>
#include <ostream>
#include <typeinfo>

#include "platform/basalk/stream_io.h"

CQxFeatureDescriptor::CQxFeatureDescriptor(unsigned long id) : m_id(id), m_dimension(DimensionOfId(id)) {}

unsigned long CQxFeatureDescriptor::DimensionOfId(unsigned long id) {
  switch (id) {
    case QX_FEATURE_CEPSTRAL: return 32;
    case QX_FEATURE_SPECTRAL: return 31;
    case QX_FEATURE_SCALED_SPECTRAL: return 32;
    default: return 0;
  }
}

bool CQxFeatureDescriptor::IsEqual(const CQxFeatureDescriptor& other) const {
  // The typeid test makes the subclasses' static_cast valid: they call this first, and && stops
  // before the cast when the classes differ.
  return typeid(*this) == typeid(other) && m_id == other.m_id && m_dimension == other.m_dimension;
}

void CQxFeatureDescriptor::Write(std::ostream& out) const {
  QxWriteU32(out, m_id);
  QxWriteU32(out, m_dimension);
  // Subclasses override only this hook, so id and dimension come first for each element, which
  // Read needs to choose the class.
  WriteParameters(out);
}

std::unique_ptr<CQxFeatureDescriptor> CQxFeatureDescriptor::Read(std::istream& in) {
  uint32_t id = 0, dimension = 0;
  if (!QxReadU32(in, &id) || !QxReadU32(in, &dimension)) return nullptr;
  std::unique_ptr<CQxFeatureDescriptor> read;
  switch (id) {
    case QX_FEATURE_CEPSTRAL:
    case QX_FEATURE_SPECTRAL:
    case QX_FEATURE_SCALED_SPECTRAL:
      // The constructor derives the dimension from the id; the stored one is only compared with it
      // after the switch.
      read = std::make_unique<CQxFeatureDescriptor>(id);
      break;
    case QX_FEATURE_LDA: {
      CQxMatrix<float> matrix;
      // A failed matrix read has already put the stream into a failed state, so returning null is
      // enough here.
      if (!(in >> matrix)) return nullptr;
      read = std::make_unique<CQxLdaFeatureDsc>(matrix);
      break;
    }
    case QX_FEATURE_SCALING:
    case QX_FEATURE_LTS_SPECTRAL: {
      CQxMatrix<float> row;
      if (!(in >> row)) return nullptr;
      // One row of any length passes, and so does 0 x 0 as the empty vector. A 2 x 5 or 0 x 5
      // matrix leaves read null, which sets failbit below.
      if (row.Rows() > 1 || (row.Rows() == 0 && row.Columns() != 0)) break;
      CQxVectorTpl<float> vector(row.Columns());
      for (unsigned long i = 0; i < row.Columns(); ++i) vector[i] = row(0, i);
      if (id == QX_FEATURE_SCALING)
        read = std::make_unique<CQxScalingFeatureDsc>(vector);
      else if (dimension == 63 || dimension == 32)
        read = std::make_unique<CQxLtsFeatureDsc>(vector, dimension);
      break;
    }
    default:
      break;
  }
  // Catches unknown ids, refused parameters and a stored dimension that disagrees with the rebuilt
  // object. For example, id 1 stored with dimension 32 is refused because the object reports 31,
  // and an LDA matrix must have as many columns as the dimension says.
  if (!read || read->GetDimension() != dimension) {
    in.setstate(std::ios::failbit);
    return nullptr;
  }
  return read;
}

CQxLdaFeatureDsc::CQxLdaFeatureDsc(const CQxMatrix<float>& matrix)
    : CQxFeatureDescriptor(QX_FEATURE_LDA, matrix.Columns()), m_matrix(matrix) {}

bool CQxLdaFeatureDsc::IsEqual(const CQxFeatureDescriptor& other) const {
  return CQxFeatureDescriptor::IsEqual(other) &&
         m_matrix == static_cast<const CQxLdaFeatureDsc&>(other).m_matrix;
}

void CQxLdaFeatureDsc::WriteParameters(std::ostream& out) const { out << m_matrix; }

CQxScalingFeatureDsc::CQxScalingFeatureDsc(const CQxVectorTpl<float>& scaling)
    : CQxFeatureDescriptor(QX_FEATURE_SCALING, scaling.Length()), m_scaling(scaling) {}

bool CQxScalingFeatureDsc::IsEqual(const CQxFeatureDescriptor& other) const {
  return CQxFeatureDescriptor::IsEqual(other) &&
         m_scaling == static_cast<const CQxScalingFeatureDsc&>(other).m_scaling;
}

void CQxScalingFeatureDsc::WriteParameters(std::ostream& out) const { out << m_scaling; }

CQxLtsFeatureDsc::CQxLtsFeatureDsc(const CQxVectorTpl<float>& vector, unsigned long dimension)
    : CQxFeatureDescriptor(QX_FEATURE_LTS_SPECTRAL, dimension == 63 ? 63 : 32), m_vector(vector) {}

bool CQxLtsFeatureDsc::IsEqual(const CQxFeatureDescriptor& other) const {
  return CQxFeatureDescriptor::IsEqual(other) &&
         m_vector == static_cast<const CQxLtsFeatureDsc&>(other).m_vector;
}

void CQxLtsFeatureDsc::WriteParameters(std::ostream& out) const { out << m_vector; }

CQxFrontEndDescriptor::CQxFrontEndDescriptor(const CQxFrontEndDescriptor& other)
    : CQxFeatureDescriptor(QX_FEATURE_NONE, 0) {
  // The list holds unique_ptr to the base class, so each element is copied through the virtual
  // Clone, which keeps its subclass and parameters.
  for (const auto& d : other.m_descriptors) m_descriptors.emplace_back(d->Clone());
}

CQxFrontEndDescriptor& CQxFrontEndDescriptor::operator=(const CQxFrontEndDescriptor& other) {
  if (this != &other) {
    // Cloning is finished before this object changes, so an exception while copying leaves the
    // list as it was. After the swap the old descriptors are destroyed with the local copy.
    CQxFrontEndDescriptor copy(other);
    m_descriptors.swap(copy.m_descriptors);
  }
  return *this;
}

const CQxFeatureDescriptor& CQxFrontEndDescriptor::Get(unsigned long i) const {
  // The assert vanishes when NDEBUG is defined, so callers must keep the index in range
  // themselves. The returned reference lasts only as long as the element stays in the list.
  assert(i < m_descriptors.size());
  return *m_descriptors[i];
}

void CQxFrontEndDescriptor::Append(const CQxFeatureDescriptor& descriptor) {
  if (const auto* front_end = dynamic_cast<const CQxFrontEndDescriptor*>(&descriptor)) {
    CQxFrontEndDescriptor copy(*front_end);  // the same object may be appended to itself
    // Moving out of the separate copy keeps the loop from iterating over the list it is growing. A
    // front end of 3 descriptors appended to itself ends with 6.
    for (auto& d : copy.m_descriptors) m_descriptors.push_back(std::move(d));
    return;
  }
  m_descriptors.emplace_back(descriptor.Clone());
}

void CQxFrontEndDescriptor::RemoveLast() {
  if (!m_descriptors.empty()) m_descriptors.pop_back();
}

unsigned long CQxFrontEndDescriptor::GetID() const {
  return m_descriptors.empty() ? QX_FEATURE_NONE : m_descriptors.back()->GetID();
}

unsigned long CQxFrontEndDescriptor::GetDimension() const {
  return m_descriptors.empty() ? 0 : m_descriptors.back()->GetDimension();
}

bool CQxFrontEndDescriptor::HasDescriptor(unsigned long id) const {
  for (const auto& d : m_descriptors)
    if (d->GetID() == id) return true;
  return false;
}

bool CQxFrontEndDescriptor::IsEqual(const CQxFeatureDescriptor& other) const {
  // The id and dimension need no test of their own, since both come from the last descriptor,
  // which the loop compares.
  const auto* front_end = dynamic_cast<const CQxFrontEndDescriptor*>(&other);
  if (!front_end || m_descriptors.size() != front_end->m_descriptors.size()) return false;
  for (std::size_t i = 0; i < m_descriptors.size(); ++i)
    if (!m_descriptors[i]->IsEqual(*front_end->m_descriptors[i])) return false;
  return true;
}

void CQxFrontEndDescriptor::Write(std::ostream& out) const {
  // Only the count goes ahead of the elements, not an id and dimension, so this form is read back
  // by operator>> and not by CQxFeatureDescriptor::Read.
  QxWriteU32(out, Length());
  for (const auto& d : m_descriptors) d->Write(out);
}

std::ostream& operator<<(std::ostream& out, const CQxFrontEndDescriptor& descriptor) {
  descriptor.Write(out);
  return out;
}

std::istream& operator>>(std::istream& in, CQxFrontEndDescriptor& descriptor) {
  uint32_t count = 0;
  // Every descriptor takes at least its id and dimension.
  if (!QxReadCount(in, UINT32_MAX, 8, &count)) return in;
  CQxFrontEndDescriptor read;
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<CQxFeatureDescriptor> d = CQxFeatureDescriptor::Read(in);
    // Read returns null only with the stream already failed, so the caller sees the error and the
    // partial list is dropped.
    if (!d) return in;
    read.Append(*d);
  }
  descriptor = read;
  return in;
}
