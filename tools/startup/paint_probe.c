// One start of a program under an X server without a window manager, timed from the X server's
// side: when its first top-level window is mapped, and when the last paint into its windows
// reached the server before they went quiet (the X Damage extension reports every drawing into
// a window). Then its resident memory, split as the kernel counts it.
//
// Usage: paint-probe QUIET_MS MEMORY_MS PROGRAM
//   QUIET_MS   the content counts as painted once no paint has come for this long
//   MEMORY_MS  memory is read this long after the window was mapped (and after the paint)
// Prints "map_ms paint_ms paints VmRSS_kB RssAnon_kB RssFile_kB RssShmem_kB" on one line.
// With PAINT_PROBE_TRACE set, prints every map and paint on standard error as it comes, and has
// the program print its own trace there (VELMORA_STARTUP_TRACE).
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

enum { kMaxWindows = 64, kGiveUpMs = 30000 };

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return atom;
}

static long WindowPid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), NULL);
    long pid = -1;
    if (r && r->format == 32 && xcb_get_property_value_length(r) == 4)
        pid = *(uint32_t*)xcb_get_property_value(r);
    free(r);
    return pid;
}

// The figure of one line of /proc/PID/status, in kB.
static long StatusKb(pid_t pid, const char* key) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return 0;
    char line[256];
    long value = 0;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, key, n) == 0 && line[n] == ':') {
            value = strtol(line + n + 1, NULL, 10);
            break;
        }
    }
    fclose(f);
    return value;
}

int main(int argc, char* argv[]) {
    if (argc != 4) {
        fprintf(stderr, "usage: paint-probe QUIET_MS MEMORY_MS PROGRAM\n");
        return 2;
    }
    const double quietMs = atof(argv[1]);
    const double memoryMs = atof(argv[2]);
    const bool trace = getenv("PAINT_PROBE_TRACE") != NULL;

    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "paint-probe: no X server\n");
        return 1;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        fprintf(stderr, "paint-probe: the X server has no Damage extension\n");
        return 1;
    }
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    const int fd = xcb_get_file_descriptor(c);
    fcntl(fd, F_SETFD, FD_CLOEXEC);

    const double start = NowMs();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        if (trace) {
            // The programs' own trace by phase, on the same clock and from the same zero.
            char zero[32];
            snprintf(zero, sizeof zero, "%.3f", start);
            setenv("VELMORA_STARTUP_TRACE", zero, 1);
        } else {
            dup2(null, STDERR_FILENO);
        }
        execl(argv[3], argv[3], (char*)NULL);
        _exit(127);
    }

    // Windows of the program that are mapped: only paints into them are counted.
    xcb_window_t ours[kMaxWindows];
    int ourCount = 0;
    double mapped = -1, lastPaint = -1, painted = -1;
    int paints = 0, paintsBySettle = 0;
    bool exited = false;
    for (;;) {
        xcb_generic_event_t* event;
        while ((event = xcb_poll_for_event(c))) {
            const double now = NowMs();
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const xcb_create_notify_event_t* e = (const xcb_create_notify_event_t*)event;
                if (e->parent == root && !e->override_redirect)
                    xcb_damage_create(c, xcb_generate_id(c), e->window,
                                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            } else if (type == XCB_MAP_NOTIFY) {
                const xcb_map_notify_event_t* e = (const xcb_map_notify_event_t*)event;
                if (e->event == root && !e->override_redirect && ourCount < kMaxWindows &&
                    WindowPid(c, e->window, pidAtom) == child) {
                    ours[ourCount++] = e->window;
                    if (mapped < 0)
                        mapped = now;
                    if (trace)
                        fprintf(stderr, "%8.1f map 0x%x\n", now - start, e->window);
                }
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
                const xcb_damage_notify_event_t* e = (const xcb_damage_notify_event_t*)event;
                for (int i = 0; i < ourCount; ++i) {
                    if (ours[i] == e->drawable) {
                        lastPaint = now;
                        ++paints;
                        if (trace)
                            fprintf(stderr, "%8.1f paint 0x%x %dx%d+%d+%d\n", now - start,
                                    e->drawable, e->area.width, e->area.height, e->area.x,
                                    e->area.y);
                        break;
                    }
                }
            }
            free(event);
        }
        if (xcb_connection_has_error(c)) {
            fprintf(stderr, "paint-probe: lost the X server\n");
            break;
        }
        const double now = NowMs();
        if (!exited && waitpid(child, NULL, WNOHANG) == child)
            exited = true;
        if (exited || now - start > kGiveUpMs)
            break;
        if (painted < 0 && mapped >= 0 && lastPaint >= 0 && now - lastPaint >= quietMs) {
            painted = lastPaint;
            paintsBySettle = paints;
        }
        if (painted >= 0 && now - mapped >= memoryMs)
            break;
        struct pollfd p = {.fd = fd, .events = POLLIN};
        poll(&p, 1, 5);
    }

    const long rss = exited ? 0 : StatusKb(child, "VmRSS");
    const long anon = exited ? 0 : StatusKb(child, "RssAnon");
    const long file = exited ? 0 : StatusKb(child, "RssFile");
    const long shmem = exited ? 0 : StatusKb(child, "RssShmem");
    if (!exited) {
        kill(child, SIGTERM);
        waitpid(child, NULL, 0);
    }
    xcb_disconnect(c);
    if (painted < 0) {
        fprintf(stderr, "paint-probe: %s %s\n", argv[3],
                exited       ? "exited early"
                : mapped < 0 ? "mapped no window"
                             : "painted nothing");
        return 1;
    }
    printf("%.1f %.1f %d %ld %ld %ld %ld\n", mapped - start, painted - start, paintsBySettle, rss,
           anon, file, shmem);
    return 0;
}
