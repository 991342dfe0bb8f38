// Another client that holds a key combination, for the hot-key tests: grabs one exact
// combination (modifier mask and keycode) on the root window, says "held" or "refused" and keeps
// it until its standard input closes.
//   svk_x11_key_holder hold MASK KEYCODE
// "try" grabs the combination and all four CapsLock/NumLock variants of it at once and exits with
// 0 when every one was free.
//   svk_x11_key_holder try MASK KEYCODE
#include <xcb/xcb.h>

#include <cstdio>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

bool grab(xcb_connection_t* c, xcb_window_t root, unsigned mask, unsigned keycode) {
    xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 0, root, static_cast<uint16_t>(mask),
                                                    static_cast<xcb_keycode_t>(keycode), XCB_GRAB_MODE_ASYNC,
                                                    XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    if (error == nullptr) return true;
    std::free(error);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "hold") != 0 && std::strcmp(argv[1], "try") != 0)) {
        std::fprintf(stderr, "usage: svk_x11_key_holder hold|try MASK KEYCODE\n");
        return 2;
    }
    const unsigned mask = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 0));
    const unsigned keycode = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 0));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 2;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (std::strcmp(argv[1], "try") == 0) {
        constexpr unsigned kLock = XCB_MOD_MASK_LOCK, kNumLock = XCB_MOD_MASK_2;
        bool free = true;
        for (unsigned extra : {0u, kLock, kNumLock, kLock | kNumLock}) free = free && grab(c, root, mask | extra, keycode);
        xcb_disconnect(c);
        return free ? 0 : 1;
    }
    std::printf("%s\n", grab(c, root, mask, keycode) ? "held" : "refused");
    std::fflush(stdout);
    char buffer[64];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    xcb_disconnect(c);
    return 0;
}
