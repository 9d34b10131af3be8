// Stand-in for the shell's dropped-file handle: the files of one drop, in order.
#pragma once

#include "win_dialogs/win_types.h"

typedef struct DroppedFiles* HDROP;

// With index 0xFFFFFFFF: the number of files. Otherwise copies the full path
// of that file (at most size - 1 characters) and returns the number copied,
// or the length needed when buffer is null; 0 for an index out of range.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
