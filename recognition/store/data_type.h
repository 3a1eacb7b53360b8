// The 25 data types of the persistent data store. The index is the data type's number everywhere in
// the store (error records, handlers); the three-letter code is the last string of every storage key.
#ifndef RECOGNITION_STORE_DATA_TYPE_H
#define RECOGNITION_STORE_DATA_TYPE_H

enum QxDataType : unsigned long {
  QXDT_ARF = 0,   // acoustic references
  QXDT_ADA = 1,   // acoustic adaptation parameter set
  QXDT_ATS = 2,   // acoustic training parameter set
  QXDT_AAD = 3,   // acoustic adaptation data
  QXDT_CTX = 4,   // context (no stored object of its own)
  QXDT_CLI = 5,   // context list
  QXDT_USR = 6,   // user (no stored object of its own)
  QXDT_ULI = 7,   // user list
  QXDT_LNG = 8,   // language list
  QXDT_RCG = 9,   // recognizer parameters
  QXDT_SYM = 10,  // recognition-symbol inventory
  QXDT_ULX = 11,  // user and command lexicon
  QXDT_SLX = 12,  // short-term lexicon (memory only)
  QXDT_ILM = 13,  // initial language model
  QXDT_ULM = 14,  // user language model
  QXDT_SLM = 15,  // short-term language model (memory only)
  QXDT_PHI = 16,  // phoneme inventory
  QXDT_PHT = 17,  // phonetic transcription parameters
  QXDT_FRM = 18,  // text format data
  QXDT_ITR = 19,  // initial training parameters
  QXDT_LOG = 20,  // training log (no accessors)
  QXDT_BMP = 21,  // bitmap
  QXDT_SET = 22,  // mail settings
  QXDT_ACT = 23,  // action list
  QXDT_BGI = 24,  // background-lexicon information
};

inline constexpr unsigned long kQxDataTypeCount = 25;

// The code of a data type ("ARF" ... "BGI"); null for an index of 25 or more.
const char* QxDataTypeCode(unsigned long index);

#endif  // RECOGNITION_STORE_DATA_TYPE_H
