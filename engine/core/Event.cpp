/*
 * Writes a raised event's name to the trace as kind "event".
 */
#include "engine/core/Event.h"

#include "engine/core/Trace.h"

namespace engine::detail {

void TraceRaise(std::string_view name) {
    Trace::Named("event", name);
}

}  // namespace engine::detail
