// Holds a global key grab the way another application would, so a test can see how
// Varnel reacts to a hot key that is already taken.
//   grab_key KEY [MODIFIER...]    KEY: one letter or digit; MODIFIER: ctrl alt shift super
// Prints "grabbed" once the server has accepted the grab, then waits until killed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

int main(int argc, char **argv)
{
    if (argc < 2 || std::strlen(argv[1]) != 1) {
        std::fprintf(stderr, "usage: %s KEY [ctrl|alt|shift|super]...\n", argv[0]);
        return 2;
    }
    uint16_t modifiers = 0;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "ctrl"))
            modifiers |= XCB_MOD_MASK_CONTROL;
        else if (!std::strcmp(argv[i], "alt"))
            modifiers |= XCB_MOD_MASK_1;
        else if (!std::strcmp(argv[i], "shift"))
            modifiers |= XCB_MOD_MASK_SHIFT;
        else if (!std::strcmp(argv[i], "super"))
            modifiers |= XCB_MOD_MASK_4;
        else {
            std::fprintf(stderr, "unknown modifier %s\n", argv[i]);
            return 2;
        }
    }

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    // Letters and digits have keysyms equal to their ASCII codes.
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, static_cast<xcb_keysym_t>(argv[1][0]));
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        std::fprintf(stderr, "no keycode for %s\n", argv[1]);
        return 1;
    }
    xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, root, modifiers, codes[0],
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
        std::fprintf(stderr, "grab refused (error %d)\n", error->error_code);
        std::free(error);
        return 1;
    }
    std::free(codes);
    xcb_key_symbols_free(symbols);

    std::printf("grabbed\n");
    std::fflush(stdout);
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_disconnect(connection);
    return 0;
}
