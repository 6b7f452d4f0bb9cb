/* Loaded into every Wine process of a test bed (LD_PRELOAD).
 *
 * 1. Hides the machine's own serial devices (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*) so that
 *    Wine's mount manager never maps one of them as a COM port: a test can only ever reach the
 *    pseudo-terminals that it links in dosdevices itself.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int is_real_serial(const char *path)
{
    if (!path) return 0;
    return !strncmp(path, "/dev/ttyS", 9) || !strncmp(path, "/dev/ttyUSB", 11) ||
           !strncmp(path, "/dev/ttyACM", 11) || !strncmp(path, "/dev/ttyAMA", 11);
}

#define REAL(name) static __typeof__(name) *real_##name; \
    if (!real_##name) real_##name = (__typeof__(name) *)dlsym(RTLD_NEXT, #name)

int access(const char *path, int mode)
{
    REAL(access);
    if (is_real_serial(path)) { errno = ENOENT; return -1; }
    return real_access(path, mode);
}

int open(const char *path, int flags, ...)
{
    REAL(open);
    mode_t mode = 0;
    if (flags & O_CREAT) { va_list ap; va_start(ap, flags); mode = va_arg(ap, mode_t); va_end(ap); }
    if (is_real_serial(path)) { errno = ENOENT; return -1; }
    return real_open(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    REAL(open64);
    mode_t mode = 0;
    if (flags & O_CREAT) { va_list ap; va_start(ap, flags); mode = va_arg(ap, mode_t); va_end(ap); }
    if (is_real_serial(path)) { errno = ENOENT; return -1; }
    return real_open64(path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...)
{
    REAL(openat);
    mode_t mode = 0;
    if (flags & O_CREAT) { va_list ap; va_start(ap, flags); mode = va_arg(ap, mode_t); va_end(ap); }
    if (is_real_serial(path)) { errno = ENOENT; return -1; }
    return real_openat(dirfd, path, flags, mode);
}
