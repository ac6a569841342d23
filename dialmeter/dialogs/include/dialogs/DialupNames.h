#pragma once

#include <string>
#include <vector>

namespace winglue {
class Reg;
}

namespace dialogs {

// The dial-up connection names: the sub-keys of RemoteAccess\Profile under the current user, in
// the order the registry lists them, blanks around each removed. Empty when the key is missing.
std::vector<std::string> dialupConnectionNames(winglue::Reg& reg);

} // namespace dialogs
