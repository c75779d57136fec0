#pragma once
// Writes small binary glTF files for the model tests: the JSON is written by the test, the binary
// chunk is filled through Accessor(), which adds a buffer view and an accessor for the data given.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_support {

class GlbBuilder {
public:
    static constexpr int FLOAT = 5126, UNSIGNED_BYTE = 5121, UNSIGNED_SHORT = 5123, UNSIGNED_INT = 5125;

    nlohmann::json json = {{"asset", {{"version", "2.0"}}}};

    /// Appends the values (stored as `componentType`) and returns the new accessor's index. `type` is
    /// "SCALAR", "VEC3", ...
    template <class T>
    int Accessor(const std::vector<T>& values, int componentType, const std::string& type,
                 bool normalized = false) {
        while (_bin.size() % 4 != 0) _bin.push_back(0);
        const std::size_t offset = _bin.size();
        _bin.resize(offset + values.size() * sizeof(T));
        std::memcpy(_bin.data() + offset, values.data(), values.size() * sizeof(T));
        const int components = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4;
        json["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
        nlohmann::json accessor = {{"bufferView", json["bufferViews"].size() - 1},
                                   {"componentType", componentType},
                                   {"count", values.size() / components},
                                   {"type", type}};
        if (normalized)
            accessor["normalized"] = true;
        json["accessors"].push_back(accessor);
        return static_cast<int>(json["accessors"].size()) - 1;
    }

    /// Writes the file: header, JSON chunk, binary chunk.
    void Write(const std::string& path) {
        json["buffers"] = nlohmann::json::array({{{"byteLength", _bin.size()}}});
        std::string text = json.dump();
        while (text.size() % 4 != 0) text.push_back(' ');
        std::vector<std::uint8_t> bin = _bin;
        while (bin.size() % 4 != 0) bin.push_back(0);
        std::ofstream out(path, std::ios::binary);
        const auto total = static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size());
        Put(out, 0x46546C67u);  // "glTF"
        Put(out, 2u);
        Put(out, total);
        Put(out, static_cast<std::uint32_t>(text.size()));
        Put(out, 0x4E4F534Au);  // "JSON"
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        Put(out, static_cast<std::uint32_t>(bin.size()));
        Put(out, 0x004E4942u);  // "BIN"
        out.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    }

private:
    static void Put(std::ofstream& out, std::uint32_t value) {
        out.write(reinterpret_cast<const char*>(&value), sizeof value);  // little-endian machines only
    }

    std::vector<std::uint8_t> _bin;
};

}  // namespace testing_support
