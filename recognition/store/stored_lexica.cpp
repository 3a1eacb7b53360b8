// The lexica family's accessors, defined from its rows in stored_kinds.h.
#include "recognition/store/stored_lexica.h"

#include "recognition/store/kind_access.h"

#define QX_STORE_FAMILY CQxStoredLexica
QX_STORED_LEXICA(QX_STORE_DEFINE)
