/* A drag source for the real-window scenarios: drops files on the window
 * under the pointer as a file manager does, speaking the XDND protocol
 * directly (xdotool presses buttons but starts no drag between programs).
 *
 *   xdnd_drop FILE...
 *
 * It finds the window with XdndAware under the pointer, owns XdndSelection,
 * sends XdndEnter and XdndPosition offering text/uri-list, waits for
 * XdndStatus, sends XdndDrop and waits for XdndFinished, answering the
 * target's requests for the data (file:// URIs) all along. The target may
 * ask a question inside its drop: the wait for XdndFinished is long enough
 * for the scenario to answer it.
 *
 * Exit status: 0 the drop was taken; 1 a usage or display fault; 2 no
 * window under the pointer takes drops; 3 the target refused the files;
 * 4 the target sent no answer in time. The reason goes to standard error. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

enum { kVersion = 5, kStatusSeconds = 10, kFinishedSeconds = 30, kMaxDepth = 64 };

static Display* dpy;
static Window source;
/* The atoms of the protocol, interned at once. */
enum {
  kAware,
  kProxy,
  kEnter,
  kPosition,
  kStatus,
  kLeave,
  kDrop,
  kFinished,
  kSelection,
  kCopy,
  kUriList,
  kTargets,
  kAtoms
};
static const char* kAtomNames[kAtoms] = {"XdndAware",     "XdndProxy",      "XdndEnter",     "XdndPosition",
                                         "XdndStatus",    "XdndLeave",      "XdndDrop",      "XdndFinished",
                                         "XdndSelection", "XdndActionCopy", "text/uri-list", "TARGETS"};
static Atom atoms[kAtoms];
static char* uris;
static size_t urisLength;

/* The single 32-bit value of type `type` a window's property holds, or
 * `otherwise`. */
static unsigned long Property32(Window w, Atom property, Atom type, unsigned long otherwise) {
  Atom got;
  int format;
  unsigned long count, after, value = otherwise;
  unsigned char* data = NULL;
  if (XGetWindowProperty(dpy, w, property, 0, 1, False, type, &got, &format, &count, &after, &data) == Success &&
      got == type && format == 32 && count == 1)
    value = *(unsigned long*)data;
  if (data) XFree(data);
  return value;
}

/* The XDND version a window takes drops with, or 0 (XdndAware missing). */
static int AwareVersion(Window w) {
  return (int)Property32(w, atoms[kAware], XA_ATOM, 0);
}

/* The window a proxy names for w, or w. */
static Window Proxied(Window w) {
  return (Window)Property32(w, atoms[kProxy], XA_WINDOW, w);
}

/* The outermost window with XdndAware under the root point (x, y), going
 * down from the root through the window manager's frames. */
static Window TargetAt(int x, int y, int* version) {
  Window parent = DefaultRootWindow(dpy);
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    int wx, wy;
    Window child = None;
    if (!XTranslateCoordinates(dpy, DefaultRootWindow(dpy), parent, x, y, &wx, &wy, &child) || child == None)
      return None;
    *version = AwareVersion(Proxied(child));
    if (*version > 0) return child;
    parent = child;
  }
  return None;
}

static void Send(Window target, Atom type, long l1, long l2, long l3, long l4) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.display = dpy;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)source;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, Proxied(target), False, NoEventMask, &e);
  // The server has passed the message on before the next step, and before
  // this program ends: a message still on its way when the next drop starts
  // would reach the target after that drop's first (a late XdndLeave would
  // end it).
  XSync(dpy, False);
}

/* Gives the target the files (or the list of what it may ask for). */
static void AnswerRequest(const XSelectionRequestEvent* r) {
  XEvent answer;
  memset(&answer, 0, sizeof answer);
  answer.xselection.type = SelectionNotify;
  answer.xselection.display = dpy;
  answer.xselection.requestor = r->requestor;
  answer.xselection.selection = r->selection;
  answer.xselection.target = r->target;
  answer.xselection.time = r->time;
  answer.xselection.property = None;
  const Atom property = r->property != None ? r->property : r->target;
  if (r->selection == atoms[kSelection] && r->target == atoms[kUriList]) {
    XChangeProperty(dpy, r->requestor, property, atoms[kUriList], 8, PropModeReplace, (const unsigned char*)uris,
                    (int)urisLength);
    answer.xselection.property = property;
  } else if (r->selection == atoms[kSelection] && r->target == atoms[kTargets]) {
    const Atom targets[] = {atoms[kTargets], atoms[kUriList]};
    XChangeProperty(dpy, r->requestor, property, XA_ATOM, 32, PropModeReplace, (const unsigned char*)targets, 2);
    answer.xselection.property = property;
  }
  XSendEvent(dpy, r->requestor, False, NoEventMask, &answer);
  XFlush(dpy);
}

/* Waits up to the given seconds for a client message of that type to the
 * source, answering data requests meanwhile; 1 with *got filled, 0 on time. */
static int WaitFor(Atom type, int seconds, XClientMessageEvent* got) {
  const time_t end = time(NULL) + seconds;
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == SelectionRequest) AnswerRequest(&e.xselectionrequest);
      if (e.type == ClientMessage && e.xclient.window == source && e.xclient.message_type == type) {
        *got = e.xclient;
        return 1;
      }
    }
    const time_t now = time(NULL);
    if (now >= end) return 0;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(ConnectionNumber(dpy), &fds);
    struct timeval wait = {1, 0};
    select(ConnectionNumber(dpy) + 1, &fds, NULL, NULL, &wait);
  }
}

/* A server time: that of a change to the source's own property. */
static Time ServerTime(void) {
  const unsigned char none = 0;
  XChangeProperty(dpy, source, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &none, 0);
  XEvent e;
  XWindowEvent(dpy, source, PropertyChangeMask, &e);
  return e.xproperty.time;
}

/* "file:///path\r\n" for each file, the path made absolute and its bytes
 * outside the unreserved ones percent-encoded. */
static int BuildUris(int count, char** files) {
  size_t capacity = 1;
  for (int i = 0; i < count; ++i) capacity += 8 + 3 * (PATH_MAX + 1) + 2;
  uris = malloc(capacity);
  if (!uris) return 0;
  char* out = uris;
  for (int i = 0; i < count; ++i) {
    char path[PATH_MAX];
    if (!realpath(files[i], path)) {
      fprintf(stderr, "xdnd_drop: no file %s\n", files[i]);
      return 0;
    }
    out += sprintf(out, "file://");
    for (const unsigned char* c = (const unsigned char*)path; *c; ++c)
      out += strchr("/-_.~", *c) || (*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z')
                 ? sprintf(out, "%c", *c)
                 : sprintf(out, "%%%02X", *c);
    out += sprintf(out, "\r\n");
  }
  urisLength = (size_t)(out - uris);
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: xdnd_drop FILE...   (drops the files where the pointer is)\n");
    return 1;
  }
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "xdnd_drop: no display\n");
    return 1;
  }
  if (!BuildUris(argc - 1, argv + 1)) return 1;
  XInternAtoms(dpy, (char**)kAtomNames, kAtoms, False, atoms);

  XSetWindowAttributes attributes;
  attributes.event_mask = PropertyChangeMask;
  source = XCreateWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                         CWEventMask, &attributes);
  const Time when = ServerTime();
  XSetSelectionOwner(dpy, atoms[kSelection], source, when);
  if (XGetSelectionOwner(dpy, atoms[kSelection]) != source) {
    fprintf(stderr, "xdnd_drop: could not own XdndSelection\n");
    return 1;
  }

  Window root, child;
  int x, y, wx, wy;
  unsigned int buttons;
  XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &x, &y, &wx, &wy, &buttons);
  int version = 0;
  const Window target = TargetAt(x, y, &version);
  if (target == None) {
    fprintf(stderr, "xdnd_drop: no window at %d,%d takes drops\n", x, y);
    return 2;
  }
  if (version > kVersion) version = kVersion;

  Send(target, atoms[kEnter], (long)version << 24, (long)atoms[kUriList], None, None);
  Send(target, atoms[kPosition], 0, ((long)x << 16) | (y & 0xffff), (long)when, (long)atoms[kCopy]);
  XClientMessageEvent status;
  if (!WaitFor(atoms[kStatus], kStatusSeconds, &status)) {
    Send(target, atoms[kLeave], 0, 0, 0, 0);
    fprintf(stderr, "xdnd_drop: window 0x%lx sent no XdndStatus\n", target);
    return 4;
  }
  if (!(status.data.l[1] & 1)) {
    Send(target, atoms[kLeave], 0, 0, 0, 0);
    fprintf(stderr, "xdnd_drop: window 0x%lx refuses the files at %d,%d\n", target, x, y);
    return 3;
  }
  Send(target, atoms[kDrop], 0, (long)when, 0, 0);
  XClientMessageEvent finished;
  if (!WaitFor(atoms[kFinished], kFinishedSeconds, &finished)) {
    fprintf(stderr, "xdnd_drop: window 0x%lx did not finish the drop\n", target);
    return 4;
  }
  if (version >= 5 && !(finished.data.l[1] & 1)) {
    fprintf(stderr, "xdnd_drop: window 0x%lx did not take the drop\n", target);
    return 3;
  }
  XCloseDisplay(dpy);
  return 0;
}
