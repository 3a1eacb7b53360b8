// CQxBinVersion: the product version of a program or library file as "V 1.2 R 3.4"; empty when the
// file has no version resource.
#ifndef CONTROL_BIN_VERSION_H
#define CONTROL_BIN_VERSION_H

#include "platform/basalk.h"

class CQxBinVersion : public CQxObject {
 public:
  explicit CQxBinVersion(const CQxString& file);
  CQxString GetObjectType() const override { return "CQxBinVersion"; }
  const CQxString& GetProductVersion() const { return m_product_version; }

 private:
  CQxString m_product_version;
};

#endif  // CONTROL_BIN_VERSION_H
