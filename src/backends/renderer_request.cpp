// LUMIVORTEX_RENDERER read.
#include "backends/renderer_request.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Reads the environment afresh at each call, so an unknown word prints its line every time.
RendererRequest renderer_request()
{
    const char* value = getenv("LUMIVORTEX_RENDERER");
    if (!value || !*value || strcmp(value, "auto") == 0)
        return RendererRequest::Auto;
    // Matching is exact and case-sensitive: "GPU" fails every comparison, gets the warning and
    // ends as Auto.
    if (strcmp(value, "gpu") == 0)
        return RendererRequest::Gpu;
    if (strcmp(value, "cpu") == 0)
        return RendererRequest::Processor;
    fprintf(stderr, "%s: LUMIVORTEX_RENDERER=%s is not auto, gpu or cpu; taken as auto\n",
            program_invocation_short_name, value);
    return RendererRequest::Auto;
}
