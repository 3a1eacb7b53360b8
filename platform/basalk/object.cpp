/*
 * Backs the class allocation of CQxObject with malloc and free, arrays included; a zero size asks
 * for one byte, so a null result can only mean exhaustion.
 */
#include "platform/basalk/object.h"

#include <cstdlib>
#include <new>

#include "platform/basalk/qx_string.h"

CQxObject::~CQxObject() = default;

CQxString CQxObject::GetObjectType() const { return CQxString("CQxObject"); }

void* CQxObject::operator new(std::size_t size) {
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* CQxObject::operator new[](std::size_t size) { return operator new(size); }
void CQxObject::operator delete(void* p) noexcept { std::free(p); }
void CQxObject::operator delete[](void* p) noexcept { std::free(p); }
