#pragma once
/// Reads an [MS-NRBF] stream into a `Graph`. The input is untrusted: any bytes end in a graph or in
/// an error naming the byte offset and the fault, never in a crash, a hang or an allocation out of
/// proportion to the input (every length or count is checked against the bytes left, and runs of
/// nulls are not stored). Nested records are walked with an explicit stack, never by recursion.

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/nrbf/Graph.h"

namespace engine::nrbf {

struct [[nodiscard]] ReadResult {
    std::optional<Graph> graph;
    std::string error;  ///< why there is no graph: "at byte 57: ..."
};

/// Parses one stream, from its header record to its message end record. Bytes after the message
/// end are ignored, as .NET ignores them. References may point forward or back; every one must
/// name an object of the stream, and so must the header's root id.
ReadResult Read(std::string_view bytes);

}  // namespace engine::nrbf
