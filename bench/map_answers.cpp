// map_answers: how long a program's windows keep a window manager waiting.
//
//   map_answers [--seconds S] [--every MS] [--quiet] -- PROGRAM [ARGUMENTS...]
//
// Starts the program on the X display of $DISPLAY and, from the moment its
// first window that answers pings appears (a window of the program or of a
// process it started), sends each such window the window manager's
// _NET_WM_PING every MS milliseconds (default 2), the way a window manager
// asks whether a window still answers. A Qt program answers from its main
// thread's event loop, so the wait of a ping is the time the program's
// main thread kept the loop from running. After S seconds (default 8) from
// the start the program is ended. Printed: when the first window
// appeared, the wait of its first ping, the longest wait and when it began
// (seconds from the program's start), and every wait above 50 ms. A ping
// still unanswered at the end counts as waiting until then; the pings of a
// window that went away do not count. With --quiet the program's own
// output goes to /dev/null.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

double nowSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<uint32_t> property32(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 64), nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The process or one started below it (the program run under a profiler).
bool startedBy(pid_t pid, pid_t ancestor)
{
    for (int depth = 0; pid > 1 && depth < 8; ++depth) {
        if (pid == ancestor)
            return true;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
        FILE *f = std::fopen(path, "r");
        if (!f)
            return false;
        int self = 0, parent = 0;
        char state = 0;
        // pid (name) state ppid: the name holds no ')' in the programs run here.
        const int read = std::fscanf(f, "%d %*[^)]) %c %d", &self, &state, &parent);
        std::fclose(f);
        if (read != 3)
            return false;
        pid = parent;
    }
    return false;
}

struct Ping {
    xcb_window_t window = 0;
    double sent = 0;
    double answered = -1;
};

// Serial numbers of our pings (their time stamp field): far from the
// server times a window manager of its own would send.
constexpr uint32_t kFirstSerial = 0x70000000u;

} // namespace

int main(int argc, char **argv)
{
    double seconds = 8;
    double every = 0.002;
    bool quiet = false;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string a = argv[first];
        if (a == "--seconds" && first + 1 < argc)
            seconds = std::atof(argv[++first]);
        else if (a == "--every" && first + 1 < argc)
            every = std::atof(argv[++first]) / 1000.0;
        else if (a == "--quiet")
            quiet = true;
        else if (a == "--") {
            ++first;
            break;
        } else
            break;
    }
    if (first >= argc || seconds <= 0 || every <= 0) {
        std::fprintf(stderr, "usage: map_answers [--seconds S] [--every MS] [--quiet] -- PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "map_answers: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = internAtom(c, "_NET_WM_PING");
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID");
    // Windows made on the root (a window manager frames them later) and
    // the answers sent back to the root.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const double start = nowSeconds();
    const pid_t child = fork();
    if (child == 0) {
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
                close(null);
            }
        }
        execvp(argv[first], argv + first);
        std::perror("map_answers: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("map_answers: fork");
        return 2;
    }

    std::vector<xcb_window_t> candidates; // made, not yet known to answer
    std::vector<xcb_window_t> pinged;     // answering windows of the program
    std::map<uint32_t, Ping> pings;
    uint32_t serial = kFirstSerial;
    double firstWindow = -1, nextPing = 0;
    bool exited = false;
    while (nowSeconds() - start < seconds && !exited) {
        const double now = nowSeconds();
        // Which new windows are the program's and answer pings.
        for (auto it = candidates.begin(); it != candidates.end();) {
            const std::vector<uint32_t> pid = property32(c, *it, pidAtom, XCB_ATOM_CARDINAL);
            const std::vector<uint32_t> kinds = property32(c, *it, protocols, XCB_ATOM_ATOM);
            if (!pid.empty() && !startedBy(pid_t(pid[0]), child)) {
                it = candidates.erase(it);
            } else if (!pid.empty() && std::find(kinds.begin(), kinds.end(), ping) != kinds.end()) {
                pinged.push_back(*it);
                if (firstWindow < 0)
                    firstWindow = now - start;
                it = candidates.erase(it);
            } else {
                ++it;
            }
        }
        if (!pinged.empty() && now >= nextPing) {
            for (const xcb_window_t window : pinged) {
                xcb_client_message_event_t event{};
                event.response_type = XCB_CLIENT_MESSAGE;
                event.format = 32;
                event.window = window;
                event.type = protocols;
                event.data.data32[0] = ping;
                event.data.data32[1] = serial;
                event.data.data32[2] = window;
                xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
                pings[serial++] = Ping{window, now - start};
            }
            xcb_flush(c);
            nextPing = now + every;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        const double wait = pinged.empty() ? 0.002 : std::max(0.0, nextPing - nowSeconds());
        poll(&fd, 1, int(wait * 1000) + 1);
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const double at = nowSeconds() - start;
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                const auto *made = reinterpret_cast<xcb_create_notify_event_t *>(event);
                if (made->parent == root && !made->override_redirect)
                    candidates.push_back(made->window);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const xcb_window_t gone = reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window;
                pinged.erase(std::remove(pinged.begin(), pinged.end(), gone), pinged.end());
                candidates.erase(std::remove(candidates.begin(), candidates.end(), gone), candidates.end());
                // A window that went is asked nothing more: its pings in
                // flight are no wait of the program.
                std::erase_if(pings, [gone](const auto &p) { return p.second.window == gone && p.second.answered < 0; });
                break;
            }
            case XCB_CLIENT_MESSAGE: {
                const auto *answer = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (answer->type == protocols && answer->data.data32[0] == ping) {
                    auto found = pings.find(answer->data.data32[1]);
                    if (found != pings.end() && found->second.answered < 0)
                        found->second.answered = at;
                }
                break;
            }
            default:
                break;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c))
            break;
        int status = 0;
        exited = waitpid(child, &status, WNOHANG) == child;
    }
    const double end = nowSeconds() - start;
    if (!exited) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    xcb_disconnect(c);

    if (firstWindow < 0) {
        std::printf("no window of the program answered pings within %.1f s\n", seconds);
        return 1;
    }
    double firstWait = -1, longest = 0, longestFrom = 0;
    int answered = 0;
    // A wait begins when the ping goes; pings sent within one wait of the
    // program report it once, from its first ping.
    double reportedUntil = -1;
    std::string gaps;
    for (const auto &[number, p] : pings) {
        const double until = p.answered < 0 ? end : p.answered;
        const double wait = until - p.sent;
        answered += p.answered >= 0;
        if (firstWait < 0)
            firstWait = wait;
        if (wait > longest) {
            longest = wait;
            longestFrom = p.sent;
        }
        if (wait > 0.050 && p.sent > reportedUntil) {
            char line[96];
            std::snprintf(line, sizeof line, "  wait %.0f ms from %.3f s\n", wait * 1000, p.sent);
            gaps += line;
            reportedUntil = until;
        }
    }
    std::printf("first window %.3f s, its first answer %.0f ms later; longest wait %.0f ms from %.3f s; "
                "%d of %zu pings answered%s\n%s",
                firstWindow, firstWait * 1000, longest * 1000, longestFrom, answered, pings.size(),
                exited ? " (the program ended by itself)" : "", gaps.c_str());
    if (std::getenv("MAP_ANSWERS_CLOCK"))
        std::printf("  started at %.6f s of the monotonic clock\n", start);
    return 0;
}
