/*
 * Defines the destructor, which frees none of the linked words or nodes.
 */
#include "platform/tessary/result_word.h"

CQxResultWord::~CQxResultWord() = default;
