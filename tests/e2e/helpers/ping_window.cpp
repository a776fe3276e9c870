// Measures from outside how quickly a program's event loop answers: sends the window
// manager's _NET_WM_PING to a window, one at a time, and prints each round trip in
// milliseconds on its own line, until STOP_FILE exists; then prints "max MS" and "count N".
// A toolkit answers the ping from the thread that runs its event loop, so a round trip
// is as long as that thread's longest stall while the ping waited.
//   ping_window WINDOW_ID INTERVAL_MS STOP_FILE [TIMEOUT_MS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s WINDOW_ID INTERVAL_MS STOP_FILE [TIMEOUT_MS]\n", argv[0]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const auto interval = std::chrono::milliseconds(std::atoi(argv[2]));
    const char *stopFile = argv[3];
    const auto timeout = std::chrono::milliseconds(argc > 4 ? std::atoi(argv[4]) : 10000);

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(connection, "_NET_WM_PING");
    // The answer goes to the root window with a notify mask and the substructure redirect;
    // the window manager holds the redirect, anybody may listen for the notifies.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);

    double longest = 0;
    int count = 0;
    for (uint32_t stamp = 1; access(stopFile, F_OK) != 0; ++stamp) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = stamp;
        message.data.data32[2] = window;
        const Clock::time_point sent = Clock::now();
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection);

        bool answered = false;
        while (!answered && Clock::now() - sent < timeout) {
            xcb_generic_event_t *event = xcb_poll_for_event(connection);
            if (!event) {
                if (xcb_connection_has_error(connection)) {
                    std::fprintf(stderr, "the display went away\n");
                    return 1;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *reply = reinterpret_cast<xcb_client_message_event_t *>(event);
                answered = reply->type == protocols && reply->data.data32[0] == ping &&
                           reply->data.data32[1] == stamp;
            }
            std::free(event);
        }
        if (!answered) {
            std::fprintf(stderr, "no answer to ping %u within %lld ms\n", stamp,
                         static_cast<long long>(timeout.count()));
            return 1;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        longest = std::max(longest, ms);
        ++count;
        std::printf("%.2f\n", ms);
        std::fflush(stdout);
        std::this_thread::sleep_for(interval);
    }
    std::printf("max %.2f\ncount %d\n", longest, count);
    return 0;
}
