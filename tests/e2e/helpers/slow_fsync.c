/* A slow disk for the end-to-end tests, loaded with LD_PRELOAD: every fsync and fdatasync
 * first sleeps VARNEL_TEST_FSYNC_DELAY_MS milliseconds, unless the file named by
 * VARNEL_TEST_FSYNC_FAST_FILE exists (the disk is fast again). The sleep comes before the
 * real call, so the data still reaches the disk as the program asked. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void slow_down(void)
{
    const char *delay = getenv("VARNEL_TEST_FSYNC_DELAY_MS");
    const char *fast = getenv("VARNEL_TEST_FSYNC_FAST_FILE");
    if (!delay || (fast && access(fast, F_OK) == 0))
        return;
    const long ms = strtol(delay, NULL, 10);
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    const int saved = errno;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    errno = saved;
}

int fsync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    slow_down();
    return real(fd);
}

int fdatasync(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    slow_down();
    return real(fd);
}
