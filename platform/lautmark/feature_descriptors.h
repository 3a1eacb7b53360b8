// Feature descriptors and the front-end descriptor: what each element of a feature chain produces
// (its id and dimension, plus the LDA matrix, scaling vector or long-term-spectrum settings it needs)
// and the ordered list of them that describes a whole chain. Building the chain is left to the
// feature extraction; these classes only describe, copy, compare and store.
//
// Stream form (little-endian; decided here, shared by every file that embeds a front end):
//   front-end descriptor: u32 count, then count feature descriptors in chain order;
//   feature descriptor:   u32 id, u32 dimension, then by id:
//     4 (LDA)     the LDA matrix (numerel matrix form: u32 rows, u32 columns, f32 elements row-major);
//     5 (scaling) the scaling vector in the same matrix form (1 x dimension);
//     6 (LTS)     the LTS vector in the same matrix form (1 x n, n may be 0);
//     0, 1, 3     nothing more.
// A reader accepts only the ids above with a consistent dimension; anything else sets failbit and
// leaves the descriptor it was reading into unchanged.
#ifndef PLATFORM_LAUTMARK_FEATURE_DESCRIPTORS_H
#define PLATFORM_LAUTMARK_FEATURE_DESCRIPTORS_H

#include <iosfwd>
#include <memory>
#include <vector>

#include "platform/basalk/object.h"
#include "platform/basalk/qx_string.h"
#include "platform/numerel/matrix.h"

// Ids of the elements of a feature chain. Id 2 names no element; QX_FEATURE_NONE is the id of an
// empty front end.
enum QX_FEATURE_DESCRIPTOR_ID : unsigned long {
  QX_FEATURE_CEPSTRAL = 0,         // LPC cepstrum with energy and deltas, 32 values
  QX_FEATURE_SPECTRAL = 1,         // 30 relative bands and the mean level, 31 values
  QX_FEATURE_SCALED_SPECTRAL = 3,  // normalised 16-band spectrum with deltas, 32 values
  QX_FEATURE_LDA = 4,              // linear discriminant over three stacked frames
  QX_FEATURE_SCALING = 5,          // component-wise scaling
  QX_FEATURE_LTS_SPECTRAL = 6,     // long-term-spectrum normalisation of the 30-band spectrum
  QX_FEATURE_NONE = 0xFFFFFFFF,
};

// One element's description. Made from a bare id it describes a calculator (or, for the old
// feature-cache form, whatever id was stored); its dimension then follows from the id (32, 31 and 32
// for ids 0, 1 and 3; 0 for any other id).
class CQxFeatureDescriptor : public CQxObject {
 public:
  explicit CQxFeatureDescriptor(unsigned long id);
  CQxString GetObjectType() const override { return "CQxFeatureDescriptor"; }

  // A new copy of the same class; owned by the caller.
  virtual CQxFeatureDescriptor* Clone() const { return new CQxFeatureDescriptor(*this); }
  virtual unsigned long GetID() const { return m_id; }
  virtual unsigned long GetDimension() const { return m_dimension; }
  // Same class, id, dimension and parameters.
  virtual bool IsEqual(const CQxFeatureDescriptor& other) const;
  bool operator==(const CQxFeatureDescriptor& other) const { return IsEqual(other); }
  bool operator!=(const CQxFeatureDescriptor& other) const { return !IsEqual(other); }

  // Writes the stream form (header comment).
  virtual void Write(std::ostream& out) const;
  // Reads one descriptor of any kind; null (failbit set) on bad or short input.
  static std::unique_ptr<CQxFeatureDescriptor> Read(std::istream& in);

  // The dimension that a bare id gives (0 for ids without a fixed dimension).
  static unsigned long DimensionOfId(unsigned long id);

 protected:
  CQxFeatureDescriptor(unsigned long id, unsigned long dimension) : m_id(id), m_dimension(dimension) {}
  virtual void WriteParameters(std::ostream& out) const {}

 private:
  unsigned long m_id;
  unsigned long m_dimension;
};

// Id 4: the LDA matrix maps three stacked input frames (rows = 3 x input dimension) to the output
// (dimension = its columns).
class CQxLdaFeatureDsc : public CQxFeatureDescriptor {
 public:
  explicit CQxLdaFeatureDsc(const CQxMatrix<float>& matrix);
  CQxString GetObjectType() const override { return "CQxLdaFeatureDsc"; }
  CQxFeatureDescriptor* Clone() const override { return new CQxLdaFeatureDsc(*this); }
  bool IsEqual(const CQxFeatureDescriptor& other) const override;
  const CQxMatrix<float>& GetLdaMatrix() const { return m_matrix; }

 protected:
  void WriteParameters(std::ostream& out) const override;

 private:
  CQxMatrix<float> m_matrix;
};

// Id 5: one factor per component (dimension = the vector's length).
class CQxScalingFeatureDsc : public CQxFeatureDescriptor {
 public:
  explicit CQxScalingFeatureDsc(const CQxVectorTpl<float>& scaling);
  CQxString GetObjectType() const override { return "CQxScalingFeatureDsc"; }
  CQxFeatureDescriptor* Clone() const override { return new CQxScalingFeatureDsc(*this); }
  bool IsEqual(const CQxFeatureDescriptor& other) const override;
  const CQxVectorTpl<float>& GetScalingVector() const { return m_scaling; }

 protected:
  void WriteParameters(std::ostream& out) const override;

 private:
  CQxVectorTpl<float> m_scaling;
};

// Id 6: the long-term-spectrum filter gives 63 values when asked for 63 and its 32-value layout for
// any other dimension, so the dimension is stored as 63 or 32. The vector is carried along as given
// (stored and compared; the filter does not use it).
class CQxLtsFeatureDsc : public CQxFeatureDescriptor {
 public:
  CQxLtsFeatureDsc(const CQxVectorTpl<float>& vector, unsigned long dimension);
  CQxString GetObjectType() const override { return "CQxLtsFeatureDsc"; }
  CQxFeatureDescriptor* Clone() const override { return new CQxLtsFeatureDsc(*this); }
  bool IsEqual(const CQxFeatureDescriptor& other) const override;
  const CQxVectorTpl<float>& GetLtsVector() const { return m_vector; }

 protected:
  void WriteParameters(std::ostream& out) const override;

 private:
  CQxVectorTpl<float> m_vector;
};

// The chain's description: feature descriptors in chain order (first the calculator, then each filter
// over the chain so far). Holds its own copies. It is itself the descriptor of what the whole chain
// delivers: its id and dimension are those of the last descriptor (QX_FEATURE_NONE and 0 when empty),
// so a feature source can answer with it.
class CQxFrontEndDescriptor : public CQxFeatureDescriptor {
 public:
  CQxFrontEndDescriptor() : CQxFeatureDescriptor(QX_FEATURE_NONE, 0) {}
  CQxFrontEndDescriptor(const CQxFrontEndDescriptor& other);
  CQxFrontEndDescriptor& operator=(const CQxFrontEndDescriptor& other);
  CQxString GetObjectType() const override { return "CQxFrontEndDescriptor"; }
  CQxFeatureDescriptor* Clone() const override { return new CQxFrontEndDescriptor(*this); }

  unsigned long Length() const { return static_cast<unsigned long>(m_descriptors.size()); }
  // i < Length().
  const CQxFeatureDescriptor& Get(unsigned long i) const;
  // Appends a copy; a front end is appended as its descriptors, so the list never nests.
  void Append(const CQxFeatureDescriptor& descriptor);
  // Nothing happens when empty.
  void RemoveLast();
  void Empty() { m_descriptors.clear(); }
  unsigned long GetID() const override;
  unsigned long GetDimension() const override;
  // Whether any descriptor has the id.
  bool HasDescriptor(unsigned long id) const;
  // Same descriptors in the same order.
  bool IsEqual(const CQxFeatureDescriptor& other) const override;
  // The front end's own stream form (operator<<).
  void Write(std::ostream& out) const override;

 private:
  std::vector<std::unique_ptr<CQxFeatureDescriptor>> m_descriptors;
};

std::ostream& operator<<(std::ostream& out, const CQxFrontEndDescriptor& descriptor);
// On bad or short input failbit is set and the descriptor is unchanged.
std::istream& operator>>(std::istream& in, CQxFrontEndDescriptor& descriptor);

#endif  // PLATFORM_LAUTMARK_FEATURE_DESCRIPTORS_H
