// The language data family's accessors, defined from its rows in stored_kinds.h.
#include "recognition/store/stored_language_data.h"

#include "recognition/store/kind_access.h"

#define QX_STORE_FAMILY CQxStoredLanguageData
QX_STORED_LANGUAGE_DATA(QX_STORE_DEFINE)
