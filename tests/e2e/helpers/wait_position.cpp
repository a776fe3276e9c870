// Waits until a window's left edge reaches an x position on the root window, polling the
// server every millisecond, and prints the wall-clock time of that moment in
// nanoseconds. Used to time slides from outside the program.
//   wait_position WINDOW_ID X [TIMEOUT_MS]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

long long nowNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WINDOW_ID X [TIMEOUT_MS]\n", argv[0]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int target = std::atoi(argv[2]);
    const long long timeout = (argc > 3 ? std::atoll(argv[3]) : 5000) * 1000000LL;

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const long long start = nowNanoseconds();
    while (nowNanoseconds() - start < timeout) {
        xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
        if (!reply) {
            std::fprintf(stderr, "no such window\n");
            return 1;
        }
        const int x = reply->dst_x;
        std::free(reply);
        if (x == target) {
            std::printf("%lld\n", nowNanoseconds());
            return 0;
        }
        usleep(1000);
    }
    std::fprintf(stderr, "timed out\n");
    return 1;
}
