/*
 * Pairs a name with a text, integer or floating-point value, with one constructor for each kind of
 * argument callers pass.
 */
#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace Ondrel::Platform {

// One named parameter of an analytics event: text or a number.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;

    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    // The text must not be null, since a std::string is built from it.
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    // Without this overload a plain int would be ambiguous between int64_t and double.
    AnalyticsParameter(std::string n, int v) : name(std::move(n)), value(int64_t{v}) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}

    // The held type counts too: an integer 3 and a double 3.0 are not equal.
    bool operator==(const AnalyticsParameter&) const = default;
};

}  // namespace Ondrel::Platform
