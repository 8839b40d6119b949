#pragma once
// Every menu and mission button reports a named event through this component.
#include <string_view>

#include "platform/core/component.h"

namespace Varnak::Ostrak {

class CustomAnalytics : public platform::Component {
public:
    /// Logs "level_started_<level>_<levelNo>" (both kept exactly, blanks included) to the
    /// analytics service, the log and, while tracing, the trace.
    static void logLevelStarted(std::string_view level, std::string_view levelNo);
};

}  // namespace Varnak::Ostrak
