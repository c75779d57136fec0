#pragma once
/// Reads an [MS-NRBF] stream into a `Graph`. The input is untrusted: any bytes end in a graph or in
/// an error naming the byte offset and the fault, never in a crash, a hang or an allocation out of
/// proportion to the input (every length or count is checked against the bytes left, runs of nulls
/// are not stored, and the graph's whole memory is kept within a budget set by the input's size).
/// Nested records are walked with an explicit stack, never by recursion. Names and texts from the
/// stream appear in errors only as short, escaped excerpts.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/nrbf/Graph.h"

namespace engine::nrbf {

struct [[nodiscard]] ReadResult {
    std::optional<Graph> graph;
    std::string error;  ///< why there is no graph: "at byte 57: ..."
};

/// What one stream may cost the reader; a stream that needs more is refused.
struct Limits {
    /// How many objects may stand open inside one another (a class written inside an array inside
    /// a class ...). References do not nest: only objects written in place do.
    std::size_t maxNesting = 64;
    /// The graph's memory (and the reader's own along the way), in bytes per byte of input, on top
    /// of `MEMORY_ALLOWANCE`.
    std::size_t memoryPerInputByte = 16;
};

/// Memory any stream may use beyond its share per byte, so that small streams are not refused.
inline constexpr std::size_t MEMORY_ALLOWANCE = 64 * 1024;

/// Parses one stream, from its header record to its message end record. Bytes after the message
/// end are ignored, as .NET ignores them. References may point forward or back; every one must
/// name an object of the stream, and so must the header's root id.
ReadResult Read(std::string_view bytes, const Limits& limits = {});

}  // namespace engine::nrbf
