// When a frame's pixels go past the caches on their way to memory.
#pragma once

// Frames of at least this many bytes do not fit the caches of today's
// processors; smaller ones are better left in them, where the copy to the
// window finds them again.
const long long STREAM_FRAME_BYTES = 16LL << 20;
