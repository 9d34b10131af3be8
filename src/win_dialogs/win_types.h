// The few Windows-style types that the stand-ins in this folder share.
// Handles are plain integers: an X window id, or a key into a layer's own table.
#pragma once

#include <cstdint>

typedef uintptr_t HWND;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef unsigned int UINT;
typedef int BOOL;
typedef uint32_t DWORD;
typedef void* HANDLE;
typedef void* HINSTANCE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
