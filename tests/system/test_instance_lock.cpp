// The single-instance lock: held per user, freed when its holder dies.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "system/instance_lock.h"

namespace {

// Runs `body` in a child process and returns its exit status.
template <typename F>
int in_child(F body)
{
    // The child leaves through _exit, so the test program's own exit work is not run a second
    // time. A child killed by a signal gives -1, which fails a check for 0.
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* PROGRAM = "lumivortex";
const char* NAME = "Lumivortex Mutex Test";

TEST(InstanceLock, AnotherProcessSeesItHeldUntilTheHolderDies)
{
    // The pipes set the order: the byte to the parent shows the lock is taken before another
    // process tries it.
    int to_child[2], to_parent[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(to_parent), 0);
    pid_t holder = fork();
    if (holder == 0) {
        int fd;
        char c = acquire_instance_lock(PROGRAM, NAME, &fd) == LockTaken ? 'y' : 'n';
        (void)!write(to_parent[1], &c, 1);
        (void)!read(to_child[0], &c, 1);  // hold until killed
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(to_parent[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    EXPECT_EQ(in_child([] {
                  int fd;
                  return acquire_instance_lock(PROGRAM, NAME, &fd) == LockHeldElsewhere ? 0 : 1;
              }),
              0);

    // However the holder ends, the name is free again.
    kill(holder, SIGKILL);
    // kill() only sends the signal; reaping the holder makes sure it is gone before the next
    // attempt.
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(in_child([] {
                  int fd;
                  return acquire_instance_lock(PROGRAM, NAME, &fd) == LockTaken ? 0 : 1;
              }),
              0);
}

TEST(InstanceLock, LockFolderIsPrivate)
{
    char dir[512];
    ASSERT_TRUE(instance_lock_directory(PROGRAM, dir, sizeof dir));
    struct stat st;
    // lstat does not follow a symlink, so a link in the folder's place fails the S_ISDIR check.
    ASSERT_EQ(lstat(dir, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    // 022 masks the write bits of group and others: 0700 passes, 0770 leaves 020 and fails.
    EXPECT_EQ(st.st_mode & 022, 0u);
}

TEST(InstanceLock, RefusesAPlantedSymlink)
{
    char dir[512];
    ASSERT_TRUE(instance_lock_directory(PROGRAM, dir, sizeof dir));
    std::string link = std::string(dir) + "/Lumivortex_Symlink_Test.lock";
    // A link left by an earlier run would make symlink() fail.
    unlink(link.c_str());
    ASSERT_EQ(symlink("/tmp/somewhere-else", link.c_str()), 0);
    int fd;
    EXPECT_EQ(acquire_instance_lock(PROGRAM, "Lumivortex Symlink Test", &fd), LockUnavailable);
    unlink(link.c_str());
}

}  // namespace
