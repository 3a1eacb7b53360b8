// The catalog family's accessors, defined from its rows in stored_kinds.h.
#include "recognition/store/stored_catalog.h"

#include "recognition/store/kind_access.h"

#define QX_STORE_FAMILY CQxStoredCatalog
QX_STORED_CATALOG(QX_STORE_DEFINE)
