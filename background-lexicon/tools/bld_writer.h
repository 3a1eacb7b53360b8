// Builds background-lexicon files (.BLD): turns words with their strings (for the system, phoneme
// strings) into the file layout of bld_format.h that Lemmora.dll reads. A data tool, run at build time
// on the host and in tests; no program of the system writes this format.
#ifndef BACKGROUND_LEXICON_TOOLS_BLD_WRITER_H
#define BACKGROUND_LEXICON_TOOLS_BLD_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "background-lexicon/bld_format.h"

struct CQxBldWord {
  std::string spelling;              // stored exactly (Windows-1252), case included
  std::vector<std::string> strings;  // each without zero bytes, at most 255 bytes; at most 255 strings
};

// The free fields of the information block; the writer adds the two limits (longest string, largest
// count). The version text is read back as "<major>.<minor>".
struct CQxBldInformation {
  uint32_t number1 = 0, number2 = 0, number3 = 0, number4 = 0, number5 = 0, number6 = 0;
  uint32_t check_word = 0;
  std::string text1, text2, text3, text4, text5, text6;
  std::string version = "1.0";
};

struct CQxBldWriterOptions {
  uint32_t format_version = kBldVersionWithInfoCheck;  // below it the file carries no information check
  uint32_t body_polynomial = 0x741B8CD7;               // 0 stores the body unscrambled
};

// Builds the whole file image into *file. Layout: header, information block, the full bucket index,
// then each bucket block followed by the entry blocks of its words. False with *error (and *file
// unchanged) when the words cannot be stored: a duplicate spelling, a string too long or holding a zero
// byte, too many strings, a block beyond 64 KiB, a text of 256 bytes or more, a file beyond 4 GiB.
bool BuildBackgroundLexicon(const std::vector<CQxBldWord>& words, const CQxBldInformation& information,
                            const CQxBldWriterOptions& options, std::string* file, std::string* error);

#endif  // BACKGROUND_LEXICON_TOOLS_BLD_WRITER_H
