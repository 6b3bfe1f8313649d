/*
 * Switches the process's TZ for a scope and puts it back afterwards, and lists zones with the days
 * tests use.
 */
#include "testsupport/time_zone.h"

#include <QtGlobal>

#include <ctime>

namespace testsupport {

ScopedTimeZone::ScopedTimeZone(const char* zone)
    : previous_(qgetenv("TZ")), hadValue_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    // An unset TZ and an empty one mean different things to the C library.
    if (hadValue_)
        qputenv("TZ", previous_);
    else
        qunsetenv("TZ");
    tzset();
}

const std::vector<GapZone>& gapZones() {
    static const std::vector<GapZone> zones = {
        {"Santiago", "America/Santiago", QDate(2026, 9, 6)},
        {"SaoPaulo", "America/Sao_Paulo", QDate(2018, 11, 4)},
        {"UTC", "UTC", QDate(2026, 9, 6)},
    };
    return zones;
}

} // namespace testsupport
