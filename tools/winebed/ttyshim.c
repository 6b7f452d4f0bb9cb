/* Loaded into every Wine process of a test bed (LD_PRELOAD).
 *
 * 1. Hides the machine's own serial devices (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*) so that
 *    Wine's mount manager never maps one of them as a COM port: a test can only ever reach the
 *    pseudo-terminals that it links in dosdevices itself.
 *
 * 2. Modem lines for pseudo-terminals. A pseudo-terminal has no modem lines: the kernel refuses
 *    TIOCMGET and friends, so Wine cannot report the carrier, CTS, DSR or ring. When the
 *    environment names a folder in TAMREL_MODEM_DIR, the modem ioctls on a /dev/pts/N
 *    descriptor are answered from the state file $TAMREL_MODEM_DIR/pts-N instead: the TIOCM_*
 *    bits as decimal text. The driving side owns the input lines (CD, CTS, DSR, RI) and writes
 *    the file atomically (temporary file and rename); DTR and RTS set by the program are kept
 *    in the same file. Writers hold an exclusive flock on pts-N.lock while they read, change
 *    and rename, so neither side loses the other's bits. See README.md for the format.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <termios.h>
#include <time.h>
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

/* ---- modem lines of pseudo-terminals ---------------------------------------------------- */

#define INPUT_LINES (TIOCM_CD | TIOCM_CTS | TIOCM_DSR | TIOCM_RI)
#define OUTPUT_LINES (TIOCM_DTR | TIOCM_RTS)

static char modem_dir[PATH_MAX];  /* empty: no emulation */
static pthread_once_t modem_once = PTHREAD_ONCE_INIT;

static void modem_init(void)
{
    const char *dir = getenv("TAMREL_MODEM_DIR");
    if (dir && *dir && strlen(dir) < sizeof modem_dir) strcpy(modem_dir, dir);
}

/* The number N of a /dev/pts/N descriptor (Unix98 pty slaves: majors 136 to 143), or -1. */
static int pts_number(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return -1;
    unsigned maj = major(st.st_rdev), min = minor(st.st_rdev);
    if (maj < 136 || maj > 143) return -1;
    return (int)((maj - 136) * 256 + min);
}

static int raw_open(const char *path, int flags, mode_t mode)
{
    return (int)syscall(SYS_openat, AT_FDCWD, path, flags | O_CLOEXEC, mode);
}

/* The state of pts-N: the decimal number in the file, 0 when the file is missing or holds no
 * number (all lines off). */
static unsigned read_state(int n)
{
    char path[PATH_MAX + 64], text[32];
    snprintf(path, sizeof path, "%s/pts-%d", modem_dir, n);
    int fd = raw_open(path, O_RDONLY, 0);
    if (fd < 0) return 0;
    ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return 0;
    text[got] = 0;
    char *end;
    unsigned long value = strtoul(text, &end, 10);
    if (end == text || value > 0xffffffffUL) return 0;
    return (unsigned)value;
}

/* Changes the output lines (DTR, RTS) of pts-N as TIOCMSET, TIOCMBIS or TIOCMBIC does,
 * keeping the input lines that the driving side set. */
static int update_output_lines(int n, unsigned long request, unsigned bits)
{
    char lock_path[PATH_MAX + 64], tmp_path[PATH_MAX + 64], path[PATH_MAX + 64];
    snprintf(lock_path, sizeof lock_path, "%s/pts-%d.lock", modem_dir, n);
    snprintf(path, sizeof path, "%s/pts-%d", modem_dir, n);
    snprintf(tmp_path, sizeof tmp_path, "%s/pts-%d.tmp.%ld", modem_dir, n, (long)syscall(SYS_gettid));
    int lock = raw_open(lock_path, O_RDWR | O_CREAT, 0666);
    if (lock < 0) return -1;
    int result = -1;
    if (flock(lock, LOCK_EX) == 0) {
        unsigned state = read_state(n), out = state & OUTPUT_LINES;
        if (request == TIOCMSET) out = bits & OUTPUT_LINES;
        else if (request == TIOCMBIS) out |= bits & OUTPUT_LINES;
        else out &= ~bits;
        state = (state & ~OUTPUT_LINES) | out;
        int fd = raw_open(tmp_path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd >= 0) {
            char text[32];
            int len = snprintf(text, sizeof text, "%u\n", state);
            int ok = write(fd, text, len) == len;
            ok = (close(fd) == 0) && ok;
            if (ok && rename(tmp_path, path) == 0) result = 0;
            else unlink(tmp_path);
        }
        flock(lock, LOCK_UN);
    }
    close(lock);
    return result;
}

/* TIOCMIWAIT: wait until one of the input lines in `mask` changes. */
static int wait_for_change(int n, unsigned long mask)
{
    mask &= INPUT_LINES;
    if (!mask) { errno = EINVAL; return -1; }
    unsigned before = read_state(n);
    const struct timespec tick = { 0, 1000000 };
    for (;;) {
        if (nanosleep(&tick, NULL) != 0 && errno == EINTR) return -1;
        if ((read_state(n) ^ before) & mask) return 0;
    }
}

int ioctl(int fd, unsigned long request, ...)
{
    REAL(ioctl);
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);

    if (request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS ||
        request == TIOCMBIC || request == TIOCMIWAIT) {
        pthread_once(&modem_once, modem_init);
        int n = modem_dir[0] ? pts_number(fd) : -1;
        if (n >= 0) {
            switch (request) {
            case TIOCMGET:
                if (!arg) { errno = EFAULT; return -1; }
                *(int *)arg = (int)read_state(n);
                return 0;
            case TIOCMSET:
            case TIOCMBIS:
            case TIOCMBIC:
                if (!arg) { errno = EFAULT; return -1; }
                return update_output_lines(n, request, (unsigned)*(const int *)arg);
            case TIOCMIWAIT:
                return wait_for_change(n, (unsigned long)arg);
            }
        }
    }
    return real_ioctl(fd, request, arg);
}
