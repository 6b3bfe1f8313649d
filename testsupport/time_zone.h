#pragma once

#include <QByteArray>
#include <QDate>

#include <vector>

namespace testsupport {

// Sets the process's time zone (TZ, then tzset) for the lifetime of the object and puts back the
// one from before. Qt's local time follows at once: it asks the C library for every conversion.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    QByteArray previous_;
    bool hadValue_;
};

// A zone and a day whose midnight it skips (its daylight-saving change at 00:00), with UTC as the
// control, where nothing is skipped.
struct GapZone {
    const char* label; // for test names
    const char* zone;
    QDate gapDay;
};
const std::vector<GapZone>& gapZones();

} // namespace testsupport
