#pragma once

#include <QString>

namespace devices {

// Whether `caminho` is (or has just been made) a folder of the effective user's alone: created with
// mode 0700 when missing (its parents are not created), then opened without following a symbolic
// link and accepted only when it is a real folder owned by the effective user; access that others
// have to it is then taken away (mode 0700). A folder another user created first, a symbolic link
// or anything that is not a folder is refused and left untouched.
//
// Files in shared places (the system's temporary folder) follow this rule: whoever creates a name
// there first owns it, so the files of a folder that fails the check could be read, replaced or
// pointed elsewhere by another user.
bool pastaPrivada(const QString& caminho);

} // namespace devices
