// CQxLexiconParameters: the settings block that travels with every user lexicon: the id ranges as
// data, the two word-count thresholds of the reorganisation and the two character sets that tell
// word characters from punctuation. The lexica work with the fixed id constants of lexicon_ids.h;
// only the thresholds are read by the user lexicon, the character sets by the language services.
//
// Stream form: regular characters and irregular characters as CQxString, then the twelve u16
// fields in declaration order (upper threshold .. GAP_ID), 24 bytes. The reader fills an existing
// object; the caller checks the stream state.
#ifndef RECOGNITION_LEXICA_LEXICON_PARAMETERS_H
#define RECOGNITION_LEXICA_LEXICON_PARAMETERS_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk.h"

class CQxLexiconParameters {
 public:
  CQxLexiconParameters();
  CQxLexiconParameters(const CQxLexiconParameters&) = default;
  CQxLexiconParameters& operator=(const CQxLexiconParameters&) = default;
  virtual ~CQxLexiconParameters();

  CQxString GetRegularCharacters() const { return m_regular; }
  CQxString GetIrregularCharacters() const { return m_irregular; }
  void SetRegularCharacters(CQxString characters) { m_regular = characters; }
  void SetIrregularCharacters(CQxString characters) { m_irregular = characters; }

  uint16_t GetUpperLexiconTreshold() const { return m_fields[kUpperThreshold]; }
  void SetUpperLexiconTreshold(uint16_t v) { m_fields[kUpperThreshold] = v; }
  uint16_t GetLowerLexiconTreshold() const { return m_fields[kLowerThreshold]; }
  void SetLowerLexiconTreshold(uint16_t v) { m_fields[kLowerThreshold] = v; }
  uint16_t GetMinClassID() const { return m_fields[kMinClass]; }
  void SetMinClassID(uint16_t v) { m_fields[kMinClass] = v; }
  uint16_t GetMaxClassID() const { return m_fields[kMaxClass]; }
  void SetMaxClassID(uint16_t v) { m_fields[kMaxClass] = v; }
  uint16_t GetMinReservedID() const { return m_fields[kMinReserved]; }
  void SetMinReservedID(uint16_t v) { m_fields[kMinReserved] = v; }
  uint16_t GetMaxReservedID() const { return m_fields[kMaxReserved]; }
  void SetMaxReservedID(uint16_t v) { m_fields[kMaxReserved] = v; }
  uint16_t GetMinWordID() const { return m_fields[kMinWord]; }
  void SetMinWordID(uint16_t v) { m_fields[kMinWord] = v; }
  uint16_t GetMaxWordID() const { return m_fields[kMaxWord]; }
  void SetMaxWordID(uint16_t v) { m_fields[kMaxWord] = v; }
  uint16_t GetNO_ID() const { return m_fields[kNoId]; }
  void SetNO_ID(uint16_t v) { m_fields[kNoId] = v; }
  uint16_t GetSILENCE_ID() const { return m_fields[kSilenceId]; }
  void SetSILENCE_ID(uint16_t v) { m_fields[kSilenceId] = v; }
  uint16_t GetARTIFICIALBEGIN_ID() const { return m_fields[kArtificialBeginId]; }
  void SetARTIFICIALBEGIN_ID(uint16_t v) { m_fields[kArtificialBeginId] = v; }
  uint16_t GetGAP_ID() const { return m_fields[kGapId]; }
  void SetGAP_ID(uint16_t v) { m_fields[kGapId] = v; }

  void Write(std::ostream& out) const;
  void Read(std::istream& in);

 private:
  enum Field {
    kUpperThreshold, kLowerThreshold, kMinClass, kMaxClass, kMinReserved, kMaxReserved,
    kMinWord, kMaxWord, kNoId, kSilenceId, kArtificialBeginId, kGapId, kFieldCount
  };
  CQxString m_regular, m_irregular;
  uint16_t m_fields[kFieldCount];
};

#endif  // RECOGNITION_LEXICA_LEXICON_PARAMETERS_H
