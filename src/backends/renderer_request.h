// What LUMIVORTEX_RENDERER asks of the runs that can be drawn on the GPU:
// the X window runs and the Wayland surfaces.
#pragma once

enum class RendererRequest {
    Auto,       // the GPU on a hardware driver, else the processor
    Gpu,        // the GPU wherever it can be set up
    Processor,  // never the GPU
};

// Unset or empty is Auto; another word is taken as Auto with a line saying so.
RendererRequest renderer_request();
