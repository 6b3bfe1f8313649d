#pragma once

#include <QString>

// Where the package puts its files, found at run time so that the same build works from its own tree
// and from an installation under any root (/usr, or a scratch root unpacked with dpkg -x).
namespace install {

// Absolute path of the loaded file (program or shared object) that holds `address`; empty when it
// cannot be told.
QString loadedFile(const void* address);

// The package's private library folder (the weighing-check library and the ERP extension for
// SQLite: <prefix>/lib/<multi-arch>/pesagem) when the file holding `address` runs from an
// installation, i.e. lies in <prefix>/bin or in that folder itself and outside the build tree;
// empty otherwise (the build tree, or a copy somewhere else).
QString installedLibraryFolder(const void* address);

} // namespace install
