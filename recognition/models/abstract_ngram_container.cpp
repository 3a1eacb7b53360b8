/*
 * Defines the defaulted destructor out of line, in one translation unit.
 */
#include "recognition/models/abstract_ngram_container.h"

CQxAbstractNgramContainer::~CQxAbstractNgramContainer() = default;
