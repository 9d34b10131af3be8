// Where a symbol was loaded from, by dladdr.
#include "system/linked_library.h"

#include <dlfcn.h>

bool is_in_executable(const void* address)
{
    Dl_info symbol = {}, self = {};
    if (!dladdr(address, &symbol) || !dladdr((const void*)&is_in_executable, &self))
        return false;
    return symbol.dli_fbase == self.dli_fbase;
}
