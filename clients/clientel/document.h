// CQxDocument: what a client keeps of one dictation: its name, the user and context selection it was
// dictated with, its sound file, the written words of its result (as corrected in the window), the
// recognition's real-time factor and two marks (jumped around in the sound, adapted). The window
// manager saves and loads it as a ".qxd" file through the stream form.
//
// Stream form (".qxd"): a CQxVersionHeader (version kVersion, data name "CQxDocument"), then the
// dictation name (CQxString), the user, the context selection, the sound file, the corrected words
// (word list), f64 real-time factor, u32 jumped around, u32 adapted. A read that finds no header, another
// version or name, or anything short or malformed sets failbit and leaves the document unchanged.
#ifndef CLIENTS_CLIENTEL_DOCUMENT_H
#define CLIENTS_CLIENTEL_DOCUMENT_H

#include <cstdint>
#include <iosfwd>

#include "clients/clientel/sound_file_check.h"
#include "platform/tessary/context_selection.h"
#include "platform/tessary/user.h"
#include "platform/tessary/word_list.h"

// The result of a document: the written words as the window shows them after corrections.
class CQxDocumentResult : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxDocumentResult"; }
  const CQxWordList& GetCorrectedResult() const { return m_corrected; }
  CQxWordList& GetCorrectedResult() { return m_corrected; }
  void Clear() { m_corrected.Clear(); }

 private:
  CQxWordList m_corrected;
};

class CQxDocument : public CQxObject {
 public:
  static constexpr uint32_t kVersion = 1;
  static constexpr const char* kDataName = "CQxDocument";

  CQxDocument() = default;
  // A new document of user dictating with selection under dictation name name.
  CQxDocument(const CQxUser& user, const CQxContextSelection& selection, const CQxString& name)
      : m_name(name), m_user(user), m_selection(selection) {}
  CQxString GetObjectType() const override { return "CQxDocument"; }

  const CQxString& GetDictName() const { return m_name; }
  void SetDictName(const CQxString& name) { m_name = name; }
  const CQxUser& GetUser() const { return m_user; }
  void SetUser(const CQxUser& user) { m_user = user; }
  const CQxContextSelection& GetContextSelection() const { return m_selection; }
  void SetContextSelection(const CQxContextSelection& selection) { m_selection = selection; }
  const CQxSoundFile& GetSoundFile() const { return m_sound_file; }
  void SetSoundFile(const CQxSoundFile& file) { m_sound_file = file; }
  const CQxDocumentResult& GetResult() const { return m_result; }
  CQxDocumentResult& GetResult() { return m_result; }
  double GetRealTimeFactor() const { return m_real_time_factor; }
  void SetRealTimeFactor(double factor) { m_real_time_factor = factor; }
  uint32_t GetJumpedAround() const { return m_jumped_around; }
  void SetJumpedAround(uint32_t jumped) { m_jumped_around = jumped; }
  uint32_t GetAdapted() const { return m_adapted; }
  void SetAdapted(uint32_t adapted) { m_adapted = adapted; }

 private:
  CQxString m_name;
  CQxUser m_user;
  CQxContextSelection m_selection;
  CQxSoundFile m_sound_file;
  CQxDocumentResult m_result;
  double m_real_time_factor = 0.0;
  uint32_t m_jumped_around = 0;
  uint32_t m_adapted = 0;
};

std::ostream& operator<<(std::ostream& out, const CQxDocument& document);
std::istream& operator>>(std::istream& in, CQxDocument& document);

#endif  // CLIENTS_CLIENTEL_DOCUMENT_H
