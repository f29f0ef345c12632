#pragma once
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Member-by-name reading for the game's records: a member that is absent leaves the field as
// it is, a member the record does not know is never looked at, and a member present with the
// wrong type (or a number outside the field's range) is reported and leaves the field alone.
namespace JsonFields {

using Json = nlohmann::json;
using Errors = std::vector<std::string>;

inline std::string Describe(const char* name, const char* expected, const Json& v) {
    return std::string("member \"") + name + "\" is " + v.type_name() + ", expected " + expected;
}

inline bool ToInt32(const Json& v, int32_t& out) {
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    return false;
}

inline void Int32(const Json& obj, const char* name, int32_t& out, Errors& errors) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    if (!ToInt32(*it, out)) errors.push_back(Describe(name, "a 32-bit integer", *it));
}

template <class Enum>
void EnumCode(const Json& obj, const char* name, Enum& out, Errors& errors) {
    int32_t code = static_cast<int32_t>(out);
    auto before = errors.size();
    Int32(obj, name, code, errors);
    if (errors.size() == before) out = static_cast<Enum>(code);
}

inline void String(const Json& obj, const char* name, std::string& out, Errors& errors) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    if (it->is_string()) out = it->get<std::string>();
    else errors.push_back(Describe(name, "a string", *it));
}

inline void Bool(const Json& obj, const char* name, bool& out, Errors& errors) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    if (it->is_boolean()) out = it->get<bool>();
    else errors.push_back(Describe(name, "true or false", *it));
}

inline void Double(const Json& obj, const char* name, double& out, Errors& errors) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    if (it->is_number()) out = it->get<double>();
    else errors.push_back(Describe(name, "a number", *it));
}

// Parses text as JSON without throwing; error filled on failure.
inline bool Parse(const std::string& text, Json& out, std::string& error) {
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        error = text.find_first_not_of(" \t\r\n") == std::string::npos ? "the document is empty"
                                                                        : "the document is not valid JSON";
        return false;
    }
    return true;
}

inline std::string Join(const Errors& errors) {
    std::string s;
    for (auto& e : errors) {
        if (!s.empty()) s += "; ";
        s += e;
    }
    return s;
}

}  // namespace JsonFields
