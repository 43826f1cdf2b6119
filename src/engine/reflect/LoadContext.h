#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::reflect {

using Json = nlohmann::json;

// What a field reader needs while content loads: where it is (for the one
// log line a bad value gets) and a place to defer work until every object
// of the file exists (references by path).
class LoadContext {
public:
    virtual ~LoadContext() = default;

    // Logs "<file>: <object path>: <message>".
    void Error(std::string_view message);
    size_t ErrorCount() const { return m_Errors; }

    void Defer(std::function<void()> fixup) { m_Deferred.push_back(std::move(fixup)); }
    void RunDeferred();

    std::string file;
    std::string objectPath;

private:
    std::vector<std::function<void()>> m_Deferred;
    size_t m_Errors = 0;
};

// What a field writer needs when a live object is written back out (copies
// of live objects, state dumps).
class SaveContext {
public:
    virtual ~SaveContext() = default;
};

} // namespace engine::reflect
