// A per-user lock with a name, held by at most one live process: a lock file
// under flock(2), which the kernel frees when the holder ends, however it ends.
#pragma once

enum InstanceLockState {
    LockTaken,          // ours now
    LockHeldElsewhere,  // another live process holds it
    LockUnavailable,    // the lock file cannot be opened
};

// Takes the lock `name` of `program` without waiting. Unless it is
// unavailable, `fd` gets the lock file's descriptor, which stays open for the
// rest of the process.
InstanceLockState acquire_instance_lock(const char* program, const char* name, int* fd);
// Lets go of a lock taken before; false when `fd` holds none.
bool release_instance_lock(int fd);

// Where the lock files of `program` live: $XDG_RUNTIME_DIR, else a private
// per-user folder /tmp/<program>-<uid>. Exposed for tests.
bool instance_lock_directory(const char* program, char* out, int size);
