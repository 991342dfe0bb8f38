#pragma once
// The name of a stored entry made of a password manager's title and user name, and taken apart
// again for an export to one. The stored passwords keep one name per entry ("user name/login");
// a manager keeps two. Joined as "Title (User)", e.g. "Mail (alice@example.com)", so the list
// shows both and an export gives them back apart.
//
// The joined form adds only " (" and ")": it holds a zero byte or the store's separator only when
// the title or the user name does, and then the import is refused with the row named, as for any
// other field (store/storable_entry.h). Nothing is cut or changed to fit.
#include <string>
#include <string_view>

namespace svk {

// The stored name of a row with this title and user name (both already trimmed): both joined;
// just one when the other is empty or both are the same; empty when both are.
std::string joinedLogin(std::string_view title, std::string_view user);

struct LoginParts {
    std::string title;
    std::string user;
};

// A name of the joined form "Title (User)" (both parts non-empty; split at the last " (", since a
// title such as "Mail (old)" holds parentheses more often than a user name does) gives them
// apart. Any other name is both title and user name: it is what the user types to log in, and a
// manager shows the title in its list, where an empty one would be an unnamed row.
// joinedLogin(splitLogin(x)) == x for every x.
LoginParts splitLogin(std::string_view login);

}  // namespace svk
