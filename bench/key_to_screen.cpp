// Times a typed key from outside the program: presses a key through XTEST and measures the
// time until the X server first reports damage on a window, the moment the program has
// put the key's effect on screen. Works the same on any X client, so the figures of two
// editors taken in one run can be set side by side.
//   key_to_screen WINDOW [--presses N] [--keys KEY,KEY...] [--warmup N] [--timeout-ms MS]
//                        [--quiet-ms MS]
// The window must have the keyboard focus. KEY is a letter or digit, "space", "Return",
// "BackSpace" or a keysym in hex (0xff0d); the keys are pressed in turn (x,BackSpace types
// and takes back, so the text keeps its length). Before each press the window must have
// been quiet for --quiet-ms, so the previous key's late redraws are not counted; presses
// follow each other closer than a caret's blink, so a blink never passes for a key.
// Prints every time, then the median and the worst in milliseconds; exits 1 when a press
// brought no damage within the timeout (the line names how many).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

using Clock = std::chrono::steady_clock;

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

struct Options {
    xcb_window_t window = 0;
    int presses = 30;
    int warmup = 4;
    int timeoutMs = 2000;
    int quietMs = 40;
    std::vector<xcb_keysym_t> keys{'x'};
};

std::optional<xcb_keysym_t> keysymNamed(std::string_view name)
{
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return xcb_keysym_t(name[0]);
    if (name == "space")
        return 0x20;
    if (name == "Return")
        return 0xff0d;
    if (name == "BackSpace")
        return 0xff08;
    if (name.starts_with("0x")) {
        char *end = nullptr;
        const std::string text(name);
        const unsigned long value = std::strtoul(text.c_str(), &end, 16);
        if (end && *end == '\0')
            return xcb_keysym_t(value);
    }
    return std::nullopt;
}

std::optional<Options> parse(int argc, char **argv)
{
    if (argc < 2)
        return std::nullopt;
    Options o;
    o.window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const char *value = argv[i + 1];
        if (flag == "--presses") {
            o.presses = std::atoi(value);
        } else if (flag == "--warmup") {
            o.warmup = std::atoi(value);
        } else if (flag == "--timeout-ms") {
            o.timeoutMs = std::atoi(value);
        } else if (flag == "--quiet-ms") {
            o.quietMs = std::atoi(value);
        } else if (flag == "--keys") {
            o.keys.clear();
            std::string_view rest = value;
            while (!rest.empty()) {
                const size_t comma = rest.find(',');
                const std::optional<xcb_keysym_t> sym = keysymNamed(rest.substr(0, comma));
                if (!sym)
                    return std::nullopt;
                o.keys.push_back(*sym);
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        } else {
            return std::nullopt;
        }
    }
    if (o.window == 0 || o.presses < 1 || o.keys.empty() || (argc % 2) != 0)
        return std::nullopt;
    return o;
}

// The window's damage, reported once each time it goes from repaired to damaged.
class DamageWatch {
public:
    DamageWatch(xcb_connection_t *connection, xcb_window_t window, uint8_t firstEvent)
        : m_connection(connection), m_damage(xcb_generate_id(connection)), m_firstEvent(firstEvent)
    {
        xcb_damage_create(connection, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(connection);
    }
    ~DamageWatch()
    {
        xcb_damage_destroy(m_connection, m_damage);
        xcb_flush(m_connection);
    }
    DamageWatch(const DamageWatch &) = delete;
    DamageWatch &operator=(const DamageWatch &) = delete;

    // The moment the next damage report was read, or none by the deadline.
    std::optional<Clock::time_point> next(Clock::time_point deadline)
    {
        for (;;) {
            while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
                const Clock::time_point at = Clock::now();
                if ((event->response_type & 0x7f) == m_firstEvent + XCB_DAMAGE_NOTIFY) {
                    // Repaired, so that the next drawing reports again.
                    xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
                    xcb_flush(m_connection);
                    return at;
                }
            }
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, int(left));
        }
    }

    // Waits until no damage came for `quiet`, at most `limit`.
    void settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
    {
        const Clock::time_point end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (!next(std::min(end, Clock::now() + quiet)))
                return;
        }
    }

private:
    xcb_connection_t *m_connection;
    xcb_damage_damage_t m_damage;
    uint8_t m_firstEvent;
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[size_t(p * double(values.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char **argv)
{
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s WINDOW [--presses N] [--keys KEY,KEY...] [--warmup N] [--timeout-ms MS] "
                     "[--quiet-ms MS]\n",
                     argv[0]);
        return 2;
    }
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(xcb_connect(nullptr, nullptr),
                                                                             &xcb_disconnect);
    xcb_connection_t *connection = owner.get();
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t *damageExtension = xcb_get_extension_data(connection, &xcb_damage_id);
    const xcb_query_extension_reply_t *testExtension = xcb_get_extension_data(connection, &xcb_test_id);
    if (!damageExtension || !damageExtension->present || !testExtension || !testExtension->present) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    // The damage extension answers nothing before its version is asked.
    Reply<xcb_damage_query_version_reply_t> version{
        xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr)};
    if (!version) {
        std::fprintf(stderr, "DAMAGE does not answer\n");
        return 1;
    }
    Reply<xcb_get_window_attributes_reply_t> attributes{xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, options->window), nullptr)};
    if (!attributes) {
        std::fprintf(stderr, "no such window\n");
        return 1;
    }

    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(connection), &xcb_key_symbols_free);
    std::vector<xcb_keycode_t> codes;
    for (xcb_keysym_t sym : options->keys) {
        Reply<xcb_keycode_t> found{xcb_key_symbols_get_keycode(symbols.get(), sym)};
        if (!found || *found == XCB_NO_SYMBOL) {
            std::fprintf(stderr, "no key for keysym 0x%x\n", sym);
            return 1;
        }
        codes.push_back(*found);
    }

    DamageWatch damage(connection, options->window, damageExtension->first_event);
    const std::chrono::milliseconds quiet(options->quietMs);
    const std::chrono::milliseconds timeout(options->timeoutMs);
    std::vector<double> times;
    int missed = 0;
    for (int i = 0; i < options->warmup + options->presses; ++i) {
        damage.settle(quiet, std::chrono::seconds(2));
        const xcb_keycode_t code = codes[size_t(i) % codes.size()];
        const Clock::time_point pressed = Clock::now();
        xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
        const std::optional<Clock::time_point> shown = damage.next(pressed + timeout);
        if (i < options->warmup)
            continue;
        if (!shown) {
            ++missed;
            continue;
        }
        times.push_back(std::chrono::duration<double, std::milli>(*shown - pressed).count());
    }
    damage.settle(quiet, std::chrono::seconds(2));

    std::printf("times_ms");
    for (double t : times)
        std::printf(" %.2f", t);
    std::printf("\n");
    if (times.empty()) {
        std::printf("presses %d missed %d\n", options->presses, missed);
    } else {
        std::printf("presses %d missed %d median_ms %.2f p90_ms %.2f worst_ms %.2f\n", options->presses,
                    missed, percentile(times, 0.5), percentile(times, 0.9),
                    *std::max_element(times.begin(), times.end()));
    }
    return missed > 0 ? 1 : 0;
}
