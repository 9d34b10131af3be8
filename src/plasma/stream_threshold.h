// When a frame's pixels go past the caches on their way to memory.
#pragma once

// Another process (the X server, the compositor) reads each frame next, on
// another core: a frame left in our caches only makes our next writes fetch
// those lines back for ownership. Measured at 1920x1080, streaming roughly
// halved the raw kernel's time into a compositor's buffers and did not slow
// the X paths. Frames below this stay cached: a preview is a few hundred KiB.
const long long STREAM_FRAME_BYTES = 1LL << 20;
