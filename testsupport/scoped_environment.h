#pragma once

#include <QByteArray>

namespace testsupport {

// Sets an environment variable for the lifetime of the object, then puts back the value it had
// before (or unsets it when it had none). Nested guards on the same name restore in reverse order.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const QByteArray& value);
    // Unsets the variable for the guard's lifetime.
    explicit ScopedEnvironment(const char* name);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Changes the value again; the destructor still restores the one from before the guard.
    void set(const QByteArray& value);
    void unset();

  private:
    const char* name_;
    QByteArray previous_;
    bool hadValue_;
};

} // namespace testsupport
