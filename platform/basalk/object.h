// Root class of every class of the system. Slot 0 of its virtual table is the destructor, slot 1
// GetObjectType (the class name). Its class allocation functions live in the kernel DLL, so an object
// created in one module can be deleted in another.
#ifndef PLATFORM_BASALK_OBJECT_H
#define PLATFORM_BASALK_OBJECT_H

#include <cstddef>

class CQxString;

class CQxObject {
 public:
  CQxObject() = default;
  CQxObject(const CQxObject&) = default;
  CQxObject& operator=(const CQxObject&) = default;
  virtual ~CQxObject();
  virtual CQxString GetObjectType() const;

  // The one class allocator of the process; throws std::bad_alloc on exhaustion.
  static void* operator new(std::size_t size);
  static void* operator new[](std::size_t size);
  static void operator delete(void* p) noexcept;
  static void operator delete[](void* p) noexcept;
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}
};

#endif  // PLATFORM_BASALK_OBJECT_H
