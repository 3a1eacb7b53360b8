/*
 * Defines only the destructor; loading and saving are inline in the header.
 */
#include "recognition/models/initial_ngram_container.h"

CQxInitialNgramContainer::~CQxInitialNgramContainer() = default;
