// The protocol between the word-processor target and the word-processor extension that runs inside the
// word processor: registered window messages sent to the document window, named shared blocks that carry
// texts and answers, and one semaphore that the extension releases when it has answered a request.
//
// Requests that need an answer carry a sequence number (never 0) in wParam; the extension writes its
// answer, then the request's sequence number into "WWAnswerSequence", then releases "commSemaphore".
// So an answer that comes after its request gave up is told apart from the answer of a later request.
// Texts are code page 1252 and closed by a NUL inside their block.
#ifndef FRONTEND_COMMANDS_WIN_WORD_PROTOCOL_H
#define FRONTEND_COMMANDS_WIN_WORD_PROTOCOL_H

#include <cstdint>

// Shared blocks: name and size in bytes.
inline constexpr const char* kQxWWAliveFlag = "WWAliveFlag";  // exists while the front-end runs
inline constexpr std::uint32_t kQxWWAliveFlagSize = 4;
inline constexpr const char* kQxWWReplaceSelBlock = "WWReplaceSel";  // text to insert
inline constexpr std::uint32_t kQxWWReplaceSelSize = 1000;
inline constexpr const char* kQxWWGetTextBlock = "WWGetText";  // the document's text
inline constexpr std::uint32_t kQxWWGetTextSize = 100000;
inline constexpr const char* kQxWWGetPosBlock = "WWGetPos";  // i32 selection start, i32 selection end
inline constexpr std::uint32_t kQxWWGetPosSize = 8;
inline constexpr const char* kQxWWGetTextLenBlock = "WWGetTextLen";  // i32 text length
inline constexpr std::uint32_t kQxWWGetTextLenSize = 4;
inline constexpr const char* kQxWWAnswerSequenceBlock = "WWAnswerSequence";  // u32 sequence of the last answer
inline constexpr std::uint32_t kQxWWAnswerSequenceSize = 4;

// Released once per answer; initial count 0, maximum 1.
inline constexpr const char* kQxWWAnswerSemaphore = "commSemaphore";

// Registered messages (RegisterWindowMessage names).
inline constexpr const char* kQxWWIsRunning = "IsWinWordRunningForAChat";  // answer: the window's own handle
inline constexpr const char* kQxWWSetSel = "WWSetSel";                     // start, end
inline constexpr const char* kQxWWGetSel = "WWGetSel";                     // sequence; answer in "WWGetPos"
inline constexpr const char* kQxWWGetText = "WWGetText";                   // sequence; answer in "WWGetText"
inline constexpr const char* kQxWWGetTextLen = "WWGetTextLen";  // sequence; answer in "WWGetTextLen"
inline constexpr const char* kQxWWReplaceSel = "WWReplaceSel";  // the text in "WWReplaceSel" replaces the selection
inline constexpr const char* kQxWWConfidence = "WWConfidence";  // 0 enabled, 1 disabled
inline constexpr const char* kQxWWAppend = "WWAppend";          // the text in "WWReplaceSel" goes at the end
inline constexpr const char* kQxWWSetStyle = "WWSetStyle";      // style 1-4, 1 set / 0 clear
inline constexpr const char* kQxWWFormatParagraph = "WWFormatParagraph";  // alignment 1-3, 0

#endif  // FRONTEND_COMMANDS_WIN_WORD_PROTOCOL_H
