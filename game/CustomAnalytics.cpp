/*
 * Builds one event name from a level and a number and sends it to the analytics service, with
 * copies in the log and, while tracing is on, in the trace.
 */
#include "game/CustomAnalytics.h"

#include <string>

#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"
#include "platform/services/analytics.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<CustomAnalytics> type("CustomAnalytics", [](auto& t) {
    t.template base<platform::Component>();
});
}  // namespace

void CustomAnalytics::logLevelStarted(std::string_view level, std::string_view levelNo) {
    const std::string lvl(level), no(levelNo);
    platform::Log::Line("level  " + lvl);
    // An empty number still leaves the underscore before it: "Mission1" with "" becomes
    // "level_started_Mission1_".
    const std::string event = "level_started_" + lvl + "_" + no;
    platform::Analytics::LogEvent(event);
    if (platform::Trace::enabled()) platform::Trace::Event({{"kind", "analytics"}, {"name", event}});
    platform::Log::Line("Analytics: level_started" + lvl + "_" + no);
    platform::Log::Line("Analytics: logLevelStarted:" + lvl + ":" + no);
}

}  // namespace Varnak::Ostrak
