/*
 * Builds the stored login from a title and a user name and splits it again; a name splits only
 * when both parts are non-empty and differ, otherwise it serves as both.
 */
#include "store/login_parts.h"

namespace svk {

namespace {

constexpr std::string_view kOpen = " (";
constexpr char kClose = ')';

}  // namespace

std::string joinedLogin(std::string_view title, std::string_view user) {
    if (title.empty() || title == user) return std::string(user);
    if (user.empty()) return std::string(title);
    std::string out;
    out.reserve(title.size() + user.size() + kOpen.size() + 1);
    out.append(title).append(kOpen).append(user).push_back(kClose);
    return out;
}

LoginParts splitLogin(std::string_view login) {
    if (login.size() > kOpen.size() + 2 && login.back() == kClose) {
        // Searches back from the character before ")": "Mail (old) (bob)" splits into "Mail (old)"
        // and "bob", while "x (y) ()" fails the non-empty user test and stays whole.
        const std::size_t open = login.rfind(kOpen, login.size() - 2);
        if (open != std::string_view::npos && open > 0 && open + kOpen.size() < login.size() - 1) {
            LoginParts parts{std::string(login.substr(0, open)),
                             std::string(login.substr(open + kOpen.size(), login.size() - 1 - open - kOpen.size()))};
            // "X (X)" is not what joinedLogin makes of a title equal to its user name.
            if (parts.title != parts.user) return parts;
        }
    }
    return {std::string(login), std::string(login)};
}

}  // namespace svk
