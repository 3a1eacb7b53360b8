// CQxAlternativesServerManager: the open alternatives handles. Opening a handle for a dictation loads
// the dictation's lexica, language models and text-format data from the store (creating the
// dictation's short-term lexicon and model there when it has none yet) and builds the rescoring
// over them; with the handle a caller asks for alternatives of result stretches or for the best
// rescored path of a result; closing gives everything back to the store.
//
// Handles are numbers from a table (never addresses), never 0, counted up (an open one is never
// given twice), and bound to the owner that opened them: another owner's calls with them fail with
// QXALT_HANDLE_NOT_OPEN. The server passes each client's address as its owner; callers inside the
// program pass their own name. CloseAll closes every owner's handles.
//
// Thread-safe: one lock guards the table and every call (the server's thread and the acoustic
// adaptation's threads use it). The last error is the manager's, read and reset by GetLastError.
// The store is not owned and must outlive the manager.
#ifndef RECOGNITION_LANGUAGE_ALTERNATIVES_SERVER_MANAGER_H
#define RECOGNITION_LANGUAGE_ALTERNATIVES_SERVER_MANAGER_H

#include <cstdint>
#include <map>
#include <memory>

#include "platform/basalk.h"
#include "platform/tessary/recognition_dictation.h"
#include "recognition/language/alternatives_server_core.h"

class CQxPersistentDataManager;

class CQxAlternativesServerManager : public CQxObject {
 public:
  explicit CQxAlternativesServerManager(CQxPersistentDataManager* store);
  // Closes every handle.
  ~CQxAlternativesServerManager() override;
  CQxAlternativesServerManager(const CQxAlternativesServerManager&) = delete;
  CQxAlternativesServerManager& operator=(const CQxAlternativesServerManager&) = delete;
  CQxString GetObjectType() const override { return "CQxAlternativesServerManager"; }

  // All return nonzero on success; on failure the last error tells why.
  virtual unsigned long GetBestRescoredPath(CQxResultWordPath& out, CQxRecognitionResult& result, uint32_t handle,
                                            const CQxString& owner);
  // count as asked (the server limits it); out's old lists are deleted.
  virtual unsigned long GetAlternatives(CQxWordListList& out, uint32_t handle, CQxRecognitionResult& result,
                                        unsigned long start, unsigned long end, unsigned long count,
                                        const CQxString& owner);
  // *handle is set only on success. A failed open leaves nothing loaded.
  virtual unsigned long Open(uint32_t* handle, const CQxRecognitionDictation& dictation, const CQxString& owner);
  virtual unsigned long Close(uint32_t handle, const CQxString& owner);
  virtual unsigned long CloseAll();
  // The last error; reset to 0.
  virtual uint32_t GetLastError();

  unsigned long GetOpenCount() const;

 private:
  struct ClientStruct;

  unsigned long LoadClientResources(ClientStruct& client, const CQxRecognitionDictation& dictation);
  void UnloadClientResources(ClientStruct& client);
  // The handle's record when the owner opened it; else null and QXALT_HANDLE_NOT_OPEN.
  ClientStruct* Find(uint32_t handle, const CQxString& owner);

  mutable CQxCriticalSection m_lock;
  uint32_t m_last_error = 0;
  std::map<uint32_t, std::unique_ptr<ClientStruct>> m_clients;
  uint32_t m_next_handle = 1;
  CQxPersistentDataManager* m_store;
};

#endif  // RECOGNITION_LANGUAGE_ALTERNATIVES_SERVER_MANAGER_H
