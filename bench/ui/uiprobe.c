/* Measures a desktop editor from outside, through the X server, the same way for any
 * program: the time from its start until its window is mapped and has stopped drawing
 * (start to idle), the time from each synthetic key press until the window's next damage
 * (key press to repaint), and the process's peak memory (VmHWM) at the end.
 *
 *   uiprobe NAME-PART KEYS -- PROGRAM ARGS...
 *
 * NAME-PART: a text in the window title to wait for. KEYS: how many key presses to time.
 * Prints one line of key=value figures. Needs XTest and Damage (any X server, Xvfb too). */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static int TitleHas(Display *d, Window w, const char *part)
{
    char *name = NULL;
    int found = 0;
    if (XFetchName(d, w, &name) && name) {
        found = strstr(name, part) != NULL;
        XFree(name);
    }
    if (!found) {
        Atom net = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char *data = NULL;
        if (XGetWindowProperty(d, w, net, 0, 1024, False, utf8, &type, &format, &n, &after, &data)
                == Success
            && data) {
            found = strstr((char *)data, part) != NULL;
            XFree(data);
        }
    }
    return found;
}

static Window Find(Display *d, Window root, const char *part)
{
    Window r, p, *kids = NULL;
    unsigned int n = 0;
    Window hit = 0;
    if (!XQueryTree(d, root, &r, &p, &kids, &n))
        return 0;
    for (unsigned int i = 0; i < n && !hit; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable
            && TitleHas(d, kids[i], part))
            hit = kids[i];
        else
            hit = Find(d, kids[i], part);
    }
    if (kids)
        XFree(kids);
    return hit;
}

static int IgnoreErrors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

/* A caret blinking is no drawing of the program's: stretches 4 pixels wide or less are not
 * counted. */
static int Counts(const XEvent *e)
{
    const XDamageNotifyEvent *n = (const XDamageNotifyEvent *)e;
    return n->area.width > 4;
}

/* Waits for damage on any window until quiet seconds pass without one or until the
 * deadline; returns the time of the last damage seen (0 when none). */
static double WaitQuiet(Display *d, int damageBase, double quiet, double deadline)
{
    double last = 0, since = Now();
    int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == damageBase + XDamageNotify) {
                if (Counts(&e)) {
                    last = Now();
                    since = last;
                }
                XDamageSubtract(d, ((XDamageNotifyEvent *)&e)->damage, None, None);
            }
        }
        double t = Now();
        if (t - since >= quiet || t >= deadline)
            return last;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        struct timeval tv = { 0, 5000 };
        select(fd + 1, &set, NULL, NULL, &tv);
    }
}

static void DamageTree(Display *d, Window w)
{
    XWindowAttributes a;
    if (XGetWindowAttributes(d, w, &a) && a.class == InputOutput)
        XDamageCreate(d, w, XDamageReportNonEmpty);
    Window r, p, *kids = NULL;
    unsigned int n = 0;
    if (XQueryTree(d, w, &r, &p, &kids, &n)) {
        for (unsigned int i = 0; i < n; ++i)
            DamageTree(d, kids[i]);
        if (kids)
            XFree(kids);
    }
}

static long PeakKb(pid_t pid)
{
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *f = fopen(path, "r");
    long kb = -1;
    while (f && fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = atol(line + 6);
    if (f)
        fclose(f);
    return kb;
}

/* CPU time of the process so far, in ms. */
static double CpuMs(pid_t pid)
{
    char path[64], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    if (!f)
        return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    const char *p = strrchr(buf, ')');
    unsigned long ut = 0, st = 0;
    /* after ")": state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime */
    if (!p || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st) != 2)
        return -1;
    return (ut + st) * 1000.0 / sysconf(_SC_CLK_TCK);
}

/* The moment the process stopped working: the end of its last 100 ms slice with more than
 * 5 ms of CPU, once 1.5 s without such a slice have passed. A blinking caret costs next to
 * nothing; loading, styling and laying out do not, and a short pause (a start timer)
 * between them does not end the start. */
static double CpuIdleAt(pid_t pid, double start, double deadline)
{
    double lastBusy = start;
    double c0 = CpuMs(pid);
    for (;;) {
        usleep(100000);
        double t = Now(), c1 = CpuMs(pid);
        if (c1 < 0)
            return t;
        if (c1 - c0 > 5)
            lastBusy = t;
        c0 = c1;
        if (t - lastBusy >= 1.5 || t >= deadline)
            return lastBusy;
    }
}

static int Compare(const void *a, const void *b)
{
    double x = *(const double *)a, y = *(const double *)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char **argv)
{
    if (argc < 5 || strcmp(argv[3], "--") != 0) {
        fprintf(stderr, "usage: uiprobe NAME-PART KEYS -- PROGRAM ARGS...\n");
        return 2;
    }
    const char *part = argv[1];
    int keys = atoi(argv[2]);
    Display *d = XOpenDisplay(NULL);
    int damageBase, damageError, ev, er, maj, min;
    if (!d || !XDamageQueryExtension(d, &damageBase, &damageError)
        || !XTestQueryExtension(d, &ev, &er, &maj, &min)) {
        fprintf(stderr, "uiprobe: no X display with Damage and XTest\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    double start = Now();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    Window w = 0;
    while (!w && Now() - start < 30) {
        w = Find(d, DefaultRootWindow(d), part);
        if (!w)
            usleep(2000);
    }
    if (!w) {
        fprintf(stderr, "uiprobe: no window with \"%s\"\n", part);
        kill(pid, SIGKILL);
        return 1;
    }
    double mapped = Now() - start;
    DamageTree(d, DefaultRootWindow(d));
    XSync(d, False);
    double idle = CpuIdleAt(pid, start, start + 60) - start;

    /* Typing: each press and release, then the time to the first damage after it. */
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XRaiseWindow(d, w);
    XSync(d, False);
    WaitQuiet(d, damageBase, 0.3, Now() + 5);
    KeyCode letter = XKeysymToKeycode(d, XK_x);
    double *lat = calloc(keys > 0 ? keys : 1, sizeof(double));
    int got = 0;
    for (int i = 0; i < keys; ++i) {
        double sent = Now();
        XTestFakeKeyEvent(d, letter, True, CurrentTime);
        XTestFakeKeyEvent(d, letter, False, CurrentTime);
        XSync(d, False);
        double seen = 0;
        while (!seen && Now() - sent < 2) {
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == damageBase + XDamageNotify) {
                    if (!seen && Counts(&e))
                        seen = Now();
                    XDamageSubtract(d, ((XDamageNotifyEvent *)&e)->damage, None, None);
                }
            }
            if (!seen)
                usleep(200);
        }
        if (seen)
            lat[got++] = (seen - sent) * 1000;
        WaitQuiet(d, damageBase, 0.05, Now() + 1); /* let the frame finish */
    }
    qsort(lat, got, sizeof(double), Compare);
    long peak = PeakKb(pid);
    kill(pid, SIGKILL); /* no close questions: the figures are taken */
    waitpid(pid, NULL, 0);
    printf("mapped_ms=%.0f idle_ms=%.0f keys=%d key_min_ms=%.2f key_median_ms=%.2f "
           "key_p90_ms=%.2f key_max_ms=%.2f peak_kb=%ld\n",
        mapped * 1000, idle * 1000, got, got ? lat[0] : -1, got ? lat[got / 2] : -1,
        got ? lat[got * 9 / 10] : -1, got ? lat[got - 1] : -1, peak);
    return 0;
}
