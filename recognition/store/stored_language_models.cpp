// The language models family's accessors, defined from its rows in stored_kinds.h.
#include "recognition/store/stored_language_models.h"

#include "recognition/store/kind_access.h"

#define QX_STORE_FAMILY CQxStoredLanguageModels
QX_STORED_LANGUAGE_MODELS(QX_STORE_DEFINE)
