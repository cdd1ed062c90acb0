#ifndef MORDIVAL_COMMON_INTERN_STRING_H
#define MORDIVAL_COMMON_INTERN_STRING_H

// Names that live for the whole process. Package, component, architecture and
// dependency names are interned once so that equal names are equal pointers:
// comparing and hashing them is a pointer operation.

#include <cstddef>
#include <string>

// n bytes from the process-wide pool (4-byte aligned, never released).
void* pool_alloc(std::size_t n);

// The pooled copy of text; equal texts give the same pointer, valid for the
// life of the process. A null pointer gives null.
const char* intern_string(const char* text);
inline const char* intern_string(const std::string& text) { return intern_string(text.c_str()); }

#endif
