/*
 * Records an environment variable's value and whether it was set, then restores both on
 * destruction.
 */
#include "testsupport/scoped_environment.h"

#include <QtGlobal>

namespace testsupport {

// Only the pointer to the name is kept, so its text must outlive the guard, as a literal does.
ScopedEnvironment::ScopedEnvironment(const char* name, const QByteArray& value)
    : name_(name), previous_(qgetenv(name)), hadValue_(qEnvironmentVariableIsSet(name)) {
    set(value);
}

ScopedEnvironment::ScopedEnvironment(const char* name)
    : name_(name), previous_(qgetenv(name)), hadValue_(qEnvironmentVariableIsSet(name)) {
    unset();
}

ScopedEnvironment::~ScopedEnvironment() {
    if (hadValue_)
        qputenv(name_, previous_);
    else
        qunsetenv(name_);
}

void ScopedEnvironment::set(const QByteArray& value) {
    qputenv(name_, value);
}

void ScopedEnvironment::unset() {
    qunsetenv(name_);
}

} // namespace testsupport
