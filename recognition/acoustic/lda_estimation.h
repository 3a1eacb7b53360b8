// CQxLdaEstimation: the linear discriminant of three stacked feature frames, for the front end's LDA
// filter (CQxLdaFeatureDsc). Frames come in labelled by their class (the segment an alignment gave
// them); Estimate solves the total scatter against the within-class scatter and returns the
// projection of the stack (rows: the stack's components, oldest frame first; columns: the outputs)
// onto the directions that part the classes most, best first. Every output has the same within-class
// spread, chosen so that the outputs' mean total standard deviation is that of the stack's centre
// frame: the projected features keep the byte range and the distance scale of the frames they replace.
#ifndef RECOGNITION_ACOUSTIC_LDA_ESTIMATION_H
#define RECOGNITION_ACOUSTIC_LDA_ESTIMATION_H

#include <map>
#include <string>
#include <vector>

#include "platform/numerel.h"

class CQxLdaEstimation {
 public:
  // dimension: the components of one frame; the stack holds three.
  explicit CQxLdaEstimation(unsigned long dimension);

  // One stack of 3 x dimension values with its class.
  void Add(const double* stack, unsigned long label);
  double Frames() const { return m_frames; }
  unsigned long Classes() const { return static_cast<unsigned long>(m_classes.size()); }

  // The projection onto outputs directions (1 to the stack's size) and each direction's ratio of total
  // to within-class variance. False with *error when there are fewer than two classes, fewer frames
  // than twice the stack's components, or no within-class spread to measure against.
  bool Estimate(unsigned long outputs, CQxMatrix<float>* projection, std::vector<double>* ratios,
                std::string* error) const;

 private:
  struct Class {
    double frames = 0;
    std::vector<double> sum;
  };
  unsigned long m_dimension;
  unsigned long m_stack;
  double m_frames = 0;
  std::vector<double> m_sum;
  CQxMatrixSymmetric<double> m_products;  // the sum of x x^T, its lower triangle
  std::map<unsigned long, Class> m_classes;
};

#endif  // RECOGNITION_ACOUSTIC_LDA_ESTIMATION_H
